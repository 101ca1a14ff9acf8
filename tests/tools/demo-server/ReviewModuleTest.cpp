// The reviews module: lists of reviewed items with figures that agree with their reviews,
// pages of reviews under a summary computed from them, the bad ones alone, pictures served
// by the server, and the merchant's reply stored in the data file.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stb_image.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "DemoServerFixture.h"
#include "reviews/ReviewStore.h"
#include "shop/ShopModule.h"

namespace {

using namespace demo_test;

// Checks the four review modules, for deals, coupons, events and stores, through one table of
// their ctl and review-page act, each with a sample item that has reviews. The fixture signs in
// first. page asks for one page of an item's reviews, and is_bad selects only the bad ones. reply
// posts the merchant's answer, and storedReply reads it back from the data file through
// ReviewStore. The tests compare each list's average with the item's review page, check the star
// summary on every page, fetch the review pictures and read their size, and check that a stored
// reply outlives a restart.
struct Module {
    const char* ctl;
    // The act that returns one item's review page. The list itself is asked for with the ctl
    // alone.
    const char* pageAct;
    std::int64_t item;  // an item of the sample shop with reviews
};
// Tests pick entries by index: kModules[0] is the dinner deal and kModules[1] the cash coupon.
const Module kModules[] = {{"biz_dealr", "dealr_dp_list", demo::sample::kDinnerDeal},
                           {"biz_youhuir", "youhuir_dp_list", demo::sample::kCashCoupon},
                           {"biz_eventr", "eventr_dp_list", demo::sample::kBakingEvent},
                           {"biz_storer", "storer_dp_list", demo::sample::kMainStore}};

class ReviewModuleTest : public DemoServerTest {
protected:
    void SetUp() override {
        DemoServerTest::SetUp();
        ASSERT_EQ(signIn().value("status", 0), 1);
    }
    // bad goes out as is_bad, where 1 asks for the bad reviews only, and item goes out as data_id.
    json page(const Module& m, std::int64_t item, const std::string& bad = "0",
              const std::string& page = "1") {
        return post({{"ctl", m.ctl},
                     {"act", m.pageAct},
                     {"is_bad", bad},
                     {"data_id", std::to_string(item)},
                     {"page", page}});
    }
    json reply(const std::string& ctl, const std::string& reviewId, const std::string& text) {
        return post({{"ctl", ctl}, {"act", "do_reply_dp"}, {"data_id", reviewId}, {"reply_content", text}});
    }
    std::optional<std::string> storedReply(std::int64_t reviewId) {
        // The file is opened read-only, so the check cannot change what it reads.
        SQLite::Database file(options_.db.string(), SQLite::OPEN_READONLY);
        return demo::ReviewStore(file).replyOf(reviewId);
    }
};

TEST_F(ReviewModuleTest, EachListsFiguresAgreeWithTheReviewsOfItsItems) {
    // For each module, the row fields that must come as strings.
    const std::map<std::string, std::vector<std::string>> textKeys = {
        {"biz_dealr", {"sub_name", "dp_count"}},
        {"biz_youhuir", {"name", "user_count", "total_num"}},
        {"biz_eventr", {"name", "submit_count", "total_count"}},
        {"biz_storer", {"name", "ref_avg_price", "good_rate"}}};
    for (const Module& m : kModules) {
        SCOPED_TRACE(m.ctl);
        const json list = post({{"ctl", m.ctl}, {"page", "1"}});
        EXPECT_EQ(list.value("is_auth", 0), 1);
        EXPECT_EQ(list["page"], (json{{"page", 1}, {"page_total", 1}}));
        ASSERT_TRUE(list["item"].is_array());
        ASSERT_GE(list["item"].size(), 2u);
        for (const json& row : list["item"]) {
            for (const auto& key : textKeys.at(m.ctl)) EXPECT_TRUE(row[key].is_string()) << key;
            const json summary = page(m, row["id"].get<std::int64_t>());
            // buy_dp_avg comes as a string and avg_point as a number. They must agree within
            // 0.051, so 4.3 against 4.35 passes.
            const double average = std::stod(summary["buy_dp_avg"].get<std::string>());
            EXPECT_NEAR(row["avg_point"].get<double>(), average, 0.051) << row.dump();
            if (std::string(m.ctl) == "biz_dealr") {
                // For deals, dp_count is also the page summary's review count, written as a
                // string.
                EXPECT_EQ(row["dp_count"], std::to_string(summary["buy_dp_sum"].get<int>()));
                EXPECT_TRUE(row["current_price"].is_number());
            }
        }
    }
    // A later page than there is holds no rows.
    const json beyond = post({{"ctl", "biz_dealr"}, {"page", "2"}});
    EXPECT_EQ(beyond["item"], json::array());
    EXPECT_EQ(beyond["page"]["page"], 2);
}

TEST_F(ReviewModuleTest, AnEventsSignUpsAndPlacesLeftAreThoseOfTheEventList) {
    const json eventList = post({{"ctl", "biz_evento"}, {"page", "1"}});
    const json reviewList = post({{"ctl", "biz_eventr"}, {"page", "1"}});
    std::map<std::string, json> events, reviewed;
    for (const json& row : eventList["item"]) events[row["name"]] = row;
    for (const json& row : reviewList["item"]) reviewed[row["name"]] = row;
    ASSERT_GE(reviewed.size(), 2u);
    // Each event on the review list must also be on the event list, with the same sign-up count.
    // Its total_count must be the places left, floored at 0.
    for (const auto& [name, row] : reviewed) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(events.count(name));
        const json& event = events[name];
        EXPECT_EQ(row["submit_count"], event["submit_count"]) << "sign-ups";
        // The review list shows the places still free (还剩余 … 名额).
        EXPECT_EQ(row["total_count"], std::to_string(std::max(0, std::stoi(event["total_count"].get<std::string>()) -
                                                                     std::stoi(event["submit_count"].get<std::string>()))));
    }
    EXPECT_EQ(reviewed.at("周末亲子烘焙课")["submit_count"], "36");
    EXPECT_EQ(reviewed.at("周末亲子烘焙课")["total_count"], "4") << "40 places, 36 taken";
}

TEST_F(ReviewModuleTest, ReviewPagesCarryTheSummaryOfAllScoresOnEveryPage) {
    const Module& dinner = kModules[0];
    const json first = page(dinner, dinner.item);
    EXPECT_EQ(first.value("biz_user_status", 0), 1);
    EXPECT_EQ(first.value("is_auth", 0), 1);
    EXPECT_EQ(first["page"], (json{{"page", 1}, {"page_total", 3}}));
    ASSERT_EQ(first["item"].size(), 10u);
    // There are 24 reviews: ten per page over three pages, with four on the last. Each star's
    // width is its share of the 24 in percent, so 6 reviews of one star would give 25, and the
    // widths add up to 100.
    const int sum = first["buy_dp_sum"];
    EXPECT_EQ(sum, 24);
    int counted = 0;
    double widths = 0;
    for (int n = 1; n <= 5; ++n) {
        counted += first["star_" + std::to_string(n)].get<int>();
        widths += first["star_dp_width_" + std::to_string(n)].get<double>();
        EXPECT_DOUBLE_EQ(first["star_dp_width_" + std::to_string(n)].get<double>(),
                         first["star_" + std::to_string(n)].get<int>() * 100.0 / sum);
    }
    EXPECT_EQ(counted, sum);
    EXPECT_NEAR(widths, 100, 1e-9);

    // The last page holds the remaining 4 rows and repeats page one's summary fields unchanged.
    const json last = page(dinner, dinner.item, "0", "3");
    EXPECT_EQ(last["item"].size(), 4u);
    for (const char* key : {"buy_dp_avg", "buy_dp_sum", "star_1", "star_5", "star_dp_width_3"}) {
        EXPECT_EQ(last[key], first[key]) << key;
    }

    // Rows: scores in half steps, pictures 0, 1, 3 or 6, replies given, empty or absent.
    std::set<std::size_t> pictureCounts;
    bool noKey = false, answered = false, unanswered = false;
    for (const char* p : {"1", "2", "3"}) {
        const json reply = page(dinner, dinner.item, "0", p);
        for (const json& row : reply["item"]) {
            const double point = row["point"];
            // Twice the score is a whole number, so the score is a multiple of 0.5, like 3.5.
            EXPECT_EQ(point * 2, std::floor(point * 2));
            EXPECT_TRUE(point >= 0 && point <= 5);
            ASSERT_TRUE(row["images"].is_array());
            pictureCounts.insert(row["images"].size());
            // Over the three pages, a missing reply key, an empty reply and a given reply must
            // each appear at least once.
            if (!row.contains("reply_content")) {
                noKey = true;
            } else if (row["reply_content"] == "") {
                unanswered = true;
            } else {
                answered = true;
            }
        }
    }
    EXPECT_EQ(pictureCounts, (std::set<std::size_t>{0, 1, 3, 6}));
    EXPECT_TRUE(noKey && answered && unanswered);
}

TEST_F(ReviewModuleTest, BadReviewsAreThoseBelowThreeAndAnItemMayHaveNone) {
    const Module& dinner = kModules[0];
    const json bad = page(dinner, dinner.item, "1");
    ASSERT_FALSE(bad["item"].empty());
    // Every row on the bad filter scores below 3.
    for (const json& row : bad["item"]) EXPECT_LT(row["point"].get<double>(), 3);
    EXPECT_EQ(bad["buy_dp_sum"], 24) << "the summary is the item's, whatever the filter";

    const json none = page(dinner, demo::sample::kPartyDeal, "1");
    EXPECT_EQ(none["item"], json::array()) << "an empty list, not a missing one";
    EXPECT_EQ(none["page"]["page_total"], 0);

    // An item of another kind or shop has no reviews here (not an error).
    const json other = page(dinner, demo::sample::kCashCoupon);
    EXPECT_EQ(other.value("status", 0), 1);
    EXPECT_EQ(other["item"], json::array());
    EXPECT_EQ(other["buy_dp_sum"], 0);
}

TEST_F(ReviewModuleTest, ReviewPicturesArePhotographsTheServerServesAndOneIsMissing) {
    httplib::Client client("127.0.0.1", server_->port());
    // The set fetches a picture shared by several rows only once. URLs come from three pages of
    // every module.
    std::set<std::string> urls;
    for (const Module& m : kModules) {
        for (const char* p : {"1", "2", "3"}) {
            const json reply = page(m, m.item, "0", p);
            for (const json& row : reply["item"]) {
                for (const json& url : row["images"]) urls.insert(url);
            }
        }
    }
    int served = 0, missing = 0;
    for (const std::string& url : urls) {
        const std::string prefix = "http://127.0.0.1:" + std::to_string(server_->port()) + "/images/";
        ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
        auto got = client.Get(url.substr(url.find("/images/")));
        ASSERT_TRUE(got);
        // Exactly one URL may answer 404. Every other must be a JPEG of 1080 by 810, read from its
        // header by stbi_info_from_memory.
        if (got->status == 404) {
            ++missing;
            continue;
        }
        ASSERT_EQ(got->status, 200) << url;
        EXPECT_EQ(got->get_header_value("Content-Type"), "image/jpeg");
        int w = 0, h = 0, channels = 0;
        ASSERT_TRUE(stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(got->body.data()),
                                          static_cast<int>(got->body.size()), &w, &h, &channels));
        EXPECT_EQ(w, 1080);
        EXPECT_EQ(h, 810);
        ++served;
    }
    EXPECT_GE(served, 6);
    EXPECT_EQ(missing, 1);
}

TEST_F(ReviewModuleTest, AReplyIsStoredAndShownAfterTheReloadAndBadOnesAreRefused) {
    const Module& coupon = kModules[1];
    // The coupon item's first review gets the reply, and both the next page call and the data file
    // must show it.
    const json rows = page(coupon, coupon.item)["item"];
    ASSERT_FALSE(rows.empty());
    const std::int64_t reviewId = rows[0]["id"];
    const std::string id = std::to_string(reviewId);

    const json saved = reply("biz_youhuir", id, "感谢您的支持，欢迎再来！");
    EXPECT_EQ(saved.value("status", 0), 1);
    EXPECT_EQ(saved.value("biz_user_status", 0), 1);
    EXPECT_EQ(saved.value("act", ""), "do_reply_dp");
    EXPECT_EQ(page(coupon, coupon.item)["item"][0]["reply_content"], "感谢您的支持，欢迎再来！");
    EXPECT_EQ(storedReply(reviewId), "感谢您的支持，欢迎再来！");

    struct Refusal {
        const char* name;
        std::string ctl, id, text, info;
    } refusals[] = {
        {"empty text", "biz_youhuir", id, "", "回复内容不能为空"},
        {"unknown review", "biz_youhuir", "999999", "好的", "评价不存在"},
        {"no id", "biz_youhuir", "", "好的", "评价不存在"},
        {"a review of another kind", "biz_dealr", id, "好的", "评价不存在"},
        {"too long", "biz_youhuir", id, std::string(501 * 3, 'x'), "回复内容不能超过500字"},
    };
    // Each refusal must leave the stored reply as it was. The too-long text is 501 * 3 = 1503 x
    // characters. biz_dealr with a coupon review id is refused as an unknown review.
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        const json refused = reply(r.ctl, r.id, r.text);
        EXPECT_EQ(refused.value("status", 1), 0);
        EXPECT_EQ(refused.value("info", ""), r.info);
        EXPECT_EQ(storedReply(reviewId), "感谢您的支持，欢迎再来！");
    }
    // Blanks are a text; a reply survives a restart.
    EXPECT_EQ(reply("biz_youhuir", id, "   ").value("status", 0), 1);
    // The value is read after restart(), so the blank reply must have reached the data file.
    restart();
    EXPECT_EQ(storedReply(reviewId), "   ");
}

TEST_F(ReviewModuleTest, WithoutASessionEveryCallAsksForASignIn) {
    // Both the session id and upwd_ are cleared. Each module's review page then answers
    // biz_user_status 0 with no item list, and a reply gets the same answer.
    sessId_.clear();
    upwd_.clear();
    for (const Module& m : kModules) {
        const json answer = page(m, m.item);
        EXPECT_EQ(answer.value("biz_user_status", 1), 0) << m.ctl;
        EXPECT_FALSE(answer.contains("item"));
    }
    EXPECT_EQ(reply("biz_dealr", "1", "x").value("biz_user_status", 1), 0);
}

}  // namespace
