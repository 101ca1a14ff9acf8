/*
 * Reads the coupon calls' figures from SQLite. kOfferColumns builds one row per offer from its
 * listing picture, end and deal sales, and offerFrom maps that row, so coupons and offer share one
 * column order. stores, redemptionCount and redemptions read code_uses rows joined to the offer's
 * codes and filtered by store. The last three methods insert sample rows keyed by offer or code.
 */
#include "CouponStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace demo {

namespace {

// The columns of an offer, on `offers f`.
constexpr const char* kOfferColumns =
    "SELECT f.id, f.name, COALESCE(l.icon, ''), e.ends_at, "
    "(SELECT COUNT(*) FROM codes c WHERE c.offer_id = f.id), "
    "(SELECT COALESCE(SUM(u.count), 0) FROM codes c JOIN code_uses u ON u.code_id = c.id "
    " WHERE c.offer_id = f.id), "
    "COALESCE(d.bought, 0) "
    "FROM offers f LEFT JOIN coupon_listings l ON l.offer_id = f.id "
    "LEFT JOIN offer_ends e ON e.offer_id = f.id LEFT JOIN deal_listings d ON d.offer_id = f.id ";

// Reads the row in kOfferColumns' order. Column 3 comes from a LEFT JOIN, so an offer with no
// offer_ends row keeps endsAt empty; icon and bought are already coalesced to '' and 0 in SQL.
CouponStore::Offer offerFrom(SQLite::Statement& q) {
    CouponStore::Offer o;
    o.id = q.getColumn(0).getInt64();
    o.name = q.getColumn(1).getString();
    o.icon = q.getColumn(2).getString();
    if (!q.getColumn(3).isNull()) o.endsAt = q.getColumn(3).getInt64();
    o.claimed = q.getColumn(4).getInt64();
    // used sums the count field of every use, so one row with count 2 adds 2, while claimed counts
    // codes whether they were used or not.
    o.used = q.getColumn(5).getInt64();
    o.bought = q.getColumn(6).getInt64();
    return o;
}

}  // namespace

// Only the supplier's 'youhui' offers, in id order; bought is 0 for a coupon with no deal_listings
// row.
std::vector<CouponStore::Offer> CouponStore::coupons(std::int64_t supplierId) {
    SQLite::Statement q(
        db_, std::string(kOfferColumns) + "WHERE f.supplier_id = ? AND f.kind = 'youhui' ORDER BY f.id");
    q.bind(1, supplierId);
    std::vector<Offer> out;
    while (q.executeStep()) out.push_back(offerFrom(q));
    return out;
}

// The kind filter means a coupon id asked for as a deal, or another supplier's offer, yields
// nullopt rather than a row.
std::optional<CouponStore::Offer> CouponStore::offer(std::int64_t supplierId, const char* kind,
                                                     std::int64_t offerId) {
    SQLite::Statement q(db_,
                        std::string(kOfferColumns) + "WHERE f.supplier_id = ? AND f.kind = ? AND f.id = ?");
    q.bind(1, supplierId);
    q.bind(2, kind);
    q.bind(3, offerId);
    if (!q.executeStep()) return std::nullopt;
    return offerFrom(q);
}

// Every valid store is listed, even one with no uses: the correlated subquery sums u.count of the
// offer's codes at that store, and COALESCE turns the empty sum into 0.
std::vector<CouponStore::Store> CouponStore::stores(std::int64_t offerId) {
    SQLite::Statement q(db_,
                        "SELECT l.id, l.name, "
                        "(SELECT COALESCE(SUM(u.count), 0) FROM codes c JOIN code_uses u ON u.code_id = c.id "
                        " WHERE c.offer_id = o.offer_id AND u.location_id = l.id) "
                        "FROM offer_locations o JOIN locations l ON l.id = o.location_id "
                        "WHERE o.offer_id = ? ORDER BY l.id");
    q.bind(1, offerId);
    std::vector<Store> out;
    while (q.executeStep()) {
        out.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getString(), q.getColumn(2).getInt64()});
    }
    return out;
}

// Counts use rows, not their count field, so it matches the number of rows redemptions pages
// through; a row with count 2 adds 1 here.
std::int64_t CouponStore::redemptionCount(std::int64_t offerId, std::int64_t locationId) {
    SQLite::Statement q(db_,
                        "SELECT COUNT(*) FROM code_uses u JOIN codes c ON c.id = u.code_id "
                        "WHERE c.offer_id = ? AND u.location_id = ?");
    q.bind(1, offerId);
    q.bind(2, locationId);
    q.executeStep();
    return q.getColumn(0).getInt64();
}

std::vector<CouponStore::Redemption> CouponStore::redemptions(std::int64_t offerId, std::int64_t locationId,
                                                              std::int64_t page, int pageSize) {
    // Each use row becomes one redemption. The left joins keep uses whose code has no serial or no
    // customer (name ''). Uses with the same used_at are ordered by the newer use id, so the pages
    // stay stable.
    SQLite::Statement q(db_,
                        "SELECT c.code, s.sn, u.used_at, COALESCE(p.name, '') "
                        "FROM code_uses u JOIN codes c ON c.id = u.code_id "
                        "LEFT JOIN code_serials s ON s.code_id = c.id "
                        "LEFT JOIN customers p ON p.id = c.customer_id "
                        "WHERE c.offer_id = ? AND u.location_id = ? "
                        "ORDER BY u.used_at DESC, u.id DESC LIMIT ? OFFSET ?");
    q.bind(1, offerId);
    q.bind(2, locationId);
    q.bind(3, pageSize);
    // Pages start at 1: page 3 with pageSize 10 skips 20 rows.
    q.bind(4, static_cast<std::int64_t>((page - 1) * pageSize));
    std::vector<Redemption> out;
    while (q.executeStep()) {
        Redemption r;
        r.code = q.getColumn(0).getString();
        // A serial row holding '' is kept as an empty string, which differs from having no serial
        // row at all.
        if (!q.getColumn(1).isNull()) r.serial = q.getColumn(1).getString();
        r.usedAt = q.getColumn(2).getInt64();
        r.customer = q.getColumn(3).getString();
        out.push_back(std::move(r));
    }
    return out;
}

void CouponStore::addCouponListing(std::int64_t offerId, const std::string& icon) {
    SQLite::Statement q(db_, "INSERT INTO coupon_listings (offer_id, icon) VALUES (?, ?)");
    q.bind(1, offerId);
    q.bind(2, icon);
    q.exec();
}

void CouponStore::setEnd(std::int64_t offerId, std::int64_t endsAt) {
    // INSERT OR REPLACE lets a later call move an offer's end. addCouponListing and addSerial use
    // a plain INSERT, so the primary key rejects a second call for the same key.
    SQLite::Statement q(db_, "INSERT OR REPLACE INTO offer_ends (offer_id, ends_at) VALUES (?, ?)");
    q.bind(1, offerId);
    q.bind(2, endsAt);
    q.exec();
}

void CouponStore::addSerial(std::int64_t codeId, const std::string& serial) {
    SQLite::Statement q(db_, "INSERT INTO code_serials (code_id, sn) VALUES (?, ?)");
    q.bind(1, codeId);
    q.bind(2, serial);
    q.exec();
}

}  // namespace demo
