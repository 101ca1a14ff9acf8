// The coupon calls of the demo server: the coupon list, the stores of a coupon or a deal,
// and the redemptions at a store, all counted from the uses the verification calls record.
#include <set>

#include "DemoServerFixture.h"
#include "coupon/CouponModule.h"
#include "shop/ShopModule.h"

namespace demo_test {
namespace {

// Fixture for the coupon and deal calls: each helper builds a form, sends it through the fixture's
// post and returns the parsed JSON reply.
class CouponServer : public DemoServerTest {
protected:
    // The base SetUp has to run first so that the server exists. The ASSERT stops the test when
    // sign-in does not give status 1, because the last test shows these calls are refused without
    // a session.
    void SetUp() override {
        DemoServerTest::SetUp();
        ASSERT_EQ(signIn().value("status", 0), 1);
    }
    // Form values are strings, so the page number is passed as text and defaults to the first
    // page.
    json coupons(const std::string& page = "1") { return post({{"ctl", "biz_youhuio"}, {"page", page}}); }
    // The ctl picks the kind of offer ("biz_youhuio" for a coupon, "biz_dealo" for a deal), and
    // "locations" asks for the stores of the offer given as data_id.
    json stores(const std::string& ctl, const std::string& id) {
        return post({{"ctl", ctl}, {"act", "locations"}, {"data_id", id}});
    }
    // The act and the id key follow from ctl. For example, redemptions("biz_youhuio", kCash,
    // "101") posts act=youhuis&youhui_id=…&location_id=101&page=1, while "biz_dealo" posts
    // act=deals with a deal_id instead.
    json redemptions(const std::string& ctl, const std::string& id, const std::string& location,
                     const std::string& page = "1") {
        const bool deal = ctl == "biz_dealo";
        return post({{"ctl", ctl},
                     {"act", deal ? "deals" : "youhuis"},
                     {deal ? "deal_id" : "youhui_id", id},
                     {"location_id", location},
                     {"page", page}});
    }
    // The store row of the store, from the offer's store list.
    json storeRow(const std::string& ctl, const std::string& id, const std::string& location) {
        const json list = stores(ctl, id);
        for (const auto& row : list["locations"]) {
            // A JSON string equals a std::string only when the reply carries location_id as a
            // string, so a numeric id would never match.
            if (row["location_id"] == location) return row;
        }
        // Gives JSON null when the store is not in the offer's list.
        return nullptr;
    }
    // The verification-tab call whose recorded use later shows up in the coupon counts and the
    // store's redemptions.
    json useYouhui(const std::string& serial, const std::string& location) {
        return post({{"ctl", "biz_youhuiv"},
                     {"act", "use_youhui"},
                     {"location_id", location},
                     {"youhui_sn", serial}});
    }
    static const std::string kCash;
};

// Kept as a string because ids appear as strings in both the form fields and the replies.
const std::string CouponServer::kCash = std::to_string(demo::sample::kCashCoupon);

TEST_F(CouponServer, CouponsComeInPagesWithTheirCountsAndPictures) {
    const json first = coupons();
    // Page 1 holds 10 coupons and page 2 holds 1, so the 11 coupons make page_total 2.
    EXPECT_EQ(first["page"], (json{{"page", 1}, {"page_total", 2}}));
    ASSERT_EQ(first["item"].size(), 10u);
    EXPECT_EQ(coupons("2")["item"].size(), 1u);
    // A page number far past the last page gives an empty item array, not a refusal.
    EXPECT_EQ(coupons("922337203685477580")["item"], json::array());
    const json& cash = first["item"][0];
    EXPECT_EQ(cash["id"], kCash);
    EXPECT_EQ(cash["name"], "满100减20优惠劵");
    EXPECT_EQ(cash["use_count"], "18");   // one from the shop's sample, 17 more here
    EXPECT_EQ(cash["user_count"], "19");  // and two codes not used yet
    for (const auto& row : first["item"]) {
        // Every field arrives as a JSON string, the counts included.
        for (const char* key : {"id", "name", "f_end_time", "user_count", "use_count", "icon"}) {
            EXPECT_TRUE(row[key].is_string()) << key << " of " << row.dump();
        }
        // Each end time is exactly ten characters long.
        EXPECT_EQ(row["f_end_time"].get<std::string>().size(), 10u) << row.dump();
    }
    const std::string icon = cash["icon"];
    // The icon is a full URL. Its part from "/images/" on is fetched from this server, which shows
    // the link resolves here. Without "/images/", find would return npos and substr would throw
    // std::out_of_range.
    const std::string path = icon.substr(icon.find("/images/"));
    httplib::Client client("127.0.0.1", server_->port());
    auto picture = client.Get(path.c_str());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    // A body over 1000 bytes rules out an empty or short error reply.
    EXPECT_GT(picture->body.size(), 1000u);
}

TEST_F(CouponServer, StoresAndRedemptionsOfACouponAndOfADeal) {
    // header is the key of the offer's summary, count the key of its total inside it, rows the key
    // of the redemption list, and stores the expected number of stores.
    struct Case {
        const char* ctl;
        std::string id;
        const char* header;
        const char* count;
        const char* rows;
        std::size_t stores;
    } cases[] = {
        {"biz_youhuio", kCash, "youhui", "use_count", "youhuis", 3},
        {"biz_dealo", std::to_string(demo::sample::kDinnerDeal), "deal_info", "buy_count", "deals", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ctl);
        const json list = stores(c.ctl, c.id);
        ASSERT_EQ(list.value("status", 0), 1) << list.dump();
        EXPECT_TRUE(list[c.header]["name"].is_string());
        EXPECT_TRUE(list[c.header][c.count].is_string());
        ASSERT_EQ(list["locations"].size(), c.stores);
        for (const auto& row : list["locations"]) {
            EXPECT_EQ(row["id"], row["location_id"]) << "both keys name the store";
            // A store's count is the number of its redemptions (each one use here).
            const json page = redemptions(c.ctl, c.id, row["id"]);
            EXPECT_EQ(page[c.header], list[c.header]) << "every page repeats the header";
            // Pages 2 to page_total are fetched and their rows added, so a store whose redemptions
            // span several pages is counted in full.
            std::int64_t total = page["page"]["page_total"];
            std::size_t rows = page[c.rows].size();
            for (std::int64_t p = 2; p <= total; ++p)
                rows += redemptions(c.ctl, c.id, row["id"], std::to_string(p))[c.rows].size();
            // Only coupon stores have their use_count checked against the rows; deal stores are
            // not compared.
            if (std::string(c.ctl) == "biz_youhuio") {
                EXPECT_EQ(row["use_count"], std::to_string(rows));
            }
        }
    }
    // The cash coupon at the main store: two pages, newest first, each serial case.
    const json page1 = redemptions("biz_youhuio", kCash, "101");
    EXPECT_EQ(page1["page"], (json{{"page", 1}, {"page_total", 2}}));
    std::set<std::string> serials;
    // Starts above the confirm times here. The string comparison then checks that times never
    // rise, across both pages.
    std::string last = "9999";
    for (const std::string page : {"1", "2"}) {
        const json reply = redemptions("biz_youhuio", kCash, "101", page);
        for (const auto& row : reply["youhuis"]) {
            // Sorts each row into one of three serial cases: no sn key, an empty sn, or a real
            // serial. The check below requires all three across the two pages.
            serials.insert(!row.contains("sn") ? "none" : row["sn"] == "" ? "empty" : "serial");
            EXPECT_LE(row["f_confirm_time"].get<std::string>(), last);
            last = row["f_confirm_time"];
            EXPECT_FALSE(row["user_name"].get<std::string>().empty());
        }
    }
    EXPECT_EQ(serials, (std::set<std::string>{"none", "empty", "serial"}));
    // A deal's rows carry the password as their serial.
    const json party = redemptions("biz_dealo", std::to_string(demo::sample::kPartyDeal), "101");
    ASSERT_FALSE(party["deals"].empty());
    for (const auto& row : party["deals"]) {
        // Deal rows repeat youhui_sn as sn.
        EXPECT_EQ(row["sn"], row["youhui_sn"]);
    }
}

TEST_F(CouponServer, ACouponUsedOnTheVerificationTabIsARedemptionAtItsStore) {
    // Item 0 is the cash coupon (see the first test). Counts come as strings and are converted to
    // int.
    const auto count = [&](const std::string& key) {
        return std::stoi(coupons()["item"][0][key].get<std::string>());
    };
    const int used = count("use_count");
    // Read before the use so the store's count can be compared once the use is recorded.
    const std::string atStore = storeRow("biz_youhuio", kCash, "102")["use_count"];
    ASSERT_EQ(useYouhui(kYouhuiFree, "102").value("status", 0), 1);
    EXPECT_EQ(count("use_count"), used + 1);
    // The store's own count rises by one too: a "5" before the use must read "6" after it.
    EXPECT_EQ(storeRow("biz_youhuio", kCash, "102")["use_count"], std::to_string(std::stoi(atStore) + 1));
    const json first = redemptions("biz_youhuio", kCash, "102")["youhuis"][0];
    EXPECT_EQ(first["youhui_sn"], kYouhuiFree) << "the newest first";
    EXPECT_EQ(first["user_name"], "李娜");
    // Coupon redemptions carry no sn key, unlike deal rows.
    EXPECT_FALSE(first.contains("sn"));

    // A group-buy use likewise, under the deal.
    const std::string dinner = std::to_string(demo::sample::kDinnerDeal);
    ASSERT_EQ(useCoupon(kThreeLeft, "2", "103").value("status", 0), 1);
    // After this use, the deal's row for store 103 reports a use_count of "2".
    EXPECT_EQ(storeRow("biz_dealo", dinner, "103")["use_count"], "2");
    EXPECT_EQ(redemptions("biz_dealo", dinner, "103")["deals"][0]["sn"], kThreeLeft);
}

TEST_F(CouponServer, WhatTheShopHasNotIsRefused) {
    const std::string deal = std::to_string(demo::sample::kDinnerDeal);
    struct Case {
        const char* what;
        json reply;
        const char* info;
    } cases[] = {
        {"a deal asked for as a coupon", stores("biz_youhuio", deal), "优惠劵不存在"},
        {"a coupon asked for as a deal", stores("biz_dealo", kCash), "团购不存在"},
        {"no id", post({{"ctl", "biz_youhuio"}, {"act", "locations"}}), "优惠劵不存在"},
        {"an id that is no number", stores("biz_youhuio", "4 OR 1=1"), "优惠劵不存在"},
        {"a store where the coupon is not valid",
         redemptions("biz_youhuio", std::to_string(demo::sample::kRenminCoupon), "101"), "门店不存在"},
        {"no store", post({{"ctl", "biz_youhuio"}, {"act", "youhuis"}, {"youhui_id", kCash}}), "门店不存在"},
        {"an unknown deal", redemptions("biz_dealo", "99999", "101"), "团购不存在"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The default of -1 keeps a reply that lacks status from passing as a refusal with status
        // 0.
        EXPECT_EQ(c.reply.value("status", -1), 0) << c.reply.dump();
        EXPECT_EQ(c.reply.value("info", ""), c.info);
        // A refusal carries no list under any of the three list keys.
        EXPECT_FALSE(c.reply.contains("locations") || c.reply.contains("youhuis") ||
                     c.reply.contains("deals"));
    }
    // With the session id cleared, the following posts go unsigned, and each call must then be
    // refused, the bare ctl without an act included.
    sessId_.clear();
    for (const auto& [ctl, act] :
         std::vector<std::pair<std::string, std::string>>{{"biz_youhuio", ""},
                                                          {"biz_youhuio", "locations"},
                                                          {"biz_youhuio", "youhuis"},
                                                          {"biz_dealo", "locations"},
                                                          {"biz_dealo", "deals"}}) {
        SCOPED_TRACE(ctl + "/" + act);
        net::Form f{{"ctl", ctl}};
        // An empty act is left out, so the form holds only ctl.
        if (!act.empty()) f["act"] = act;
        EXPECT_EQ(post(f).value("status", -1), 0);
    }
}

}  // namespace
}  // namespace demo_test
