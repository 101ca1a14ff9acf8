// The coupon module's tables and its sample data (see README.md).
#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>
#include <string>

#include "CouponModule.h"
#include "CouponStore.h"
#include "shop/ShopModule.h"
#include "shop/ShopStore.h"

namespace demo {

namespace {

// A coupon's picture; the end of a coupon or a deal; the serial printed on a coupon code
// (which may be empty), and an index for the uses at one store.
constexpr std::string_view kStep1 = R"sql(
CREATE TABLE coupon_listings (
  offer_id INTEGER PRIMARY KEY REFERENCES offers(id),
  icon     TEXT NOT NULL
);
CREATE TABLE offer_ends (
  offer_id INTEGER PRIMARY KEY REFERENCES offers(id),
  ends_at  INTEGER NOT NULL
);
CREATE TABLE code_serials (
  code_id INTEGER PRIMARY KEY REFERENCES codes(id),
  sn      TEXT NOT NULL
);
CREATE INDEX code_uses_by_location ON code_uses(location_id, used_at);
)sql";

constexpr std::int64_t kDay = 86400;

class SampleCoupons {
public:
    SampleCoupons(SQLite::Database& db, std::int64_t now) : db_(db), now_(now), store_(db) {}

    std::int64_t addOffer(std::int64_t id, const char* name, std::initializer_list<std::int64_t> stores) {
        SQLite::Statement offer(
            db_, "INSERT INTO offers (id, supplier_id, kind, name) VALUES (?, ?, 'youhui', ?)");
        offer.bind(1, id);
        offer.bind(2, sample::kShop);
        offer.bind(3, name);
        offer.exec();
        SQLite::Statement valid(db_, "INSERT INTO offer_locations (offer_id, location_id) VALUES (?, ?)");
        for (std::int64_t store : stores) {
            valid.bind(1, id);
            valid.bind(2, store);
            valid.exec();
            valid.reset();
        }
        return id;
    }

    // A code of the coupon used once at the store `hoursAgo` hours ago, with its printed
    // serial when `serial` is set.
    void used(std::int64_t offerId, const std::string& code, std::int64_t customer, std::int64_t store,
              std::int64_t hoursAgo, const std::optional<std::string>& serial = std::nullopt) {
        SQLite::Statement insert(
            db_, "INSERT INTO codes (offer_id, code, uses_total, customer_id) VALUES (?, ?, 1, ?)");
        insert.bind(1, offerId);
        insert.bind(2, code);
        insert.bind(3, customer);
        insert.exec();
        const std::int64_t codeId = db_.getLastInsertRowid();
        ShopStore(db_).addCodeUse(codeId, store, 1, now_ - hoursAgo * 3600);
        if (serial) store_.addSerial(codeId, *serial);
    }

private:
    SQLite::Database& db_;
    std::int64_t now_;
    CouponStore store_;
};

}  // namespace

std::vector<std::string_view> CouponModule::schemaSteps() const {
    return {kStep1};
}

void CouponModule::seed(SQLite::Database& db, const DemoSeed& seed) const {
    using namespace sample;
    if (!ShopStore(db).hasSampleShop()) return;
    const std::int64_t now = seed.now;
    CouponStore store(db);
    SampleCoupons coupons(db, now);

    // The cash coupon: 14 uses at the main store (two pages), a few at the others. Its
    // serials show each case: printed, printed empty, none.
    for (int i = 0; i < 14; ++i) {
        const std::string number = std::to_string(10 + i);
        const std::optional<std::string> serial = i % 3 == 0 ? std::optional<std::string>("YH201503" + number)
                                                  : i % 3 == 1 ? std::optional<std::string>("")
                                                               : std::nullopt;
        coupons.used(kCashCoupon, "2222000100" + number, 1 + i % 5, kMainStore, 30 + i * 20, serial);
    }
    coupons.used(kCashCoupon, "222200010101", 2, kRenminStore, 50, "YH20150401");
    coupons.used(kCashCoupon, "222200010102", 3, kRenminStore, 75);
    coupons.used(kCashCoupon, "222200010103", 4, kBinjiangStore, 100, "");
    coupons.used(kRenminCoupon, "222200010201", 5, kRenminStore, 40);
    coupons.used(kRenminCoupon, "222200010202", 1, kRenminStore, 90, "YH20150501");
    store.addCouponListing(kCashCoupon, "coupon.jpg");
    store.addCouponListing(kRenminCoupon, "discount.jpg");

    // Nine more, so the list has two pages; each valid at two stores with uses at both.
    const char* const names[] = {"满200减50优惠劵", "下午茶9折优惠劵", "新客立减10元劵",
                                 "周末8.8折优惠劵", "满300减80优惠劵", "生日专享优惠劵",
                                 "滨江店满减劵",    "人民路店饮品劵",  "会员专享7折劵"};
    const char* const pictures[] = {"coupon.jpg",   "discount.jpg", "coupon.jpg",
                                    "discount.jpg", "coupon.jpg",   "discount.jpg",
                                    "coupon.jpg",   "discount.jpg", "coupon.jpg"};
    for (int i = 0; i < 9; ++i) {
        const std::int64_t id = kFirstMoreCoupon + i;
        const std::int64_t first = i % 2 ? kRenminStore : kMainStore;
        coupons.addOffer(id, names[i], {first, kBinjiangStore});
        store.addCouponListing(id, pictures[i]);
        const std::string prefix = "22220" + std::to_string(id);  // 8 digits
        coupons.used(id, prefix + "0001", 1 + i % 5, first, 10 + i, "");
        coupons.used(id, prefix + "0002", 2 + i % 4, kBinjiangStore, 20 + i);
        coupons.used(id, prefix + "0003", 3 + i % 3, kBinjiangStore, 30 + i, "YH20150601");
        SQLite::Statement unused(
            db, "INSERT INTO codes (offer_id, code, uses_total, customer_id) VALUES (?, ?, 1, ?)");
        unused.bind(1, id);
        unused.bind(2, prefix + "0004");
        unused.bind(3, 4);
        unused.exec();
    }

    // Every coupon and deal of the shop ends some weeks from now.
    SQLite::Statement offers(db,
                             "SELECT id FROM offers WHERE supplier_id = ? AND kind IN ('deal', 'youhui')");
    offers.bind(1, kShop);
    while (offers.executeStep()) {
        const std::int64_t id = offers.getColumn(0).getInt64();
        store.setEnd(id, now + (30 + id % 7 * 15) * kDay);
    }
}

}  // namespace demo
