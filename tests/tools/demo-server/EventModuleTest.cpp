// The event calls of the demo server: the events, an event's sign-ups, and the decisions.
#include <thread>

#include "DemoServerFixture.h"
#include "shop/ShopModule.h"

namespace demo_test {
namespace {

// Drives the demo server's event calls after a sign-in and checks the replies against the sample
// shop's events and their sign-ups. The helpers build the forms. events lists a page of events.
// signUps lists a page of one event's sign-ups. decide sends an approval or a refusal for one
// sign-up. decisions walks the sign-up pages to map each sign-up id to its decision, and
// firstUndecided picks from that map. storedDecision reads the same value straight from the
// database file, so a test can compare what the lists say with what was stored.
class EventServer : public DemoServerTest {
protected:
    // Every test needs a signed-in session, so a failed sign-in stops the test here instead of
    // letting each later call fail on its own.
    void SetUp() override {
        DemoServerTest::SetUp();
        ASSERT_EQ(signIn().value("status", 0), 1);
    }
    // With no act, biz_evento lists events. The page goes out as a string, so tests can send pages
    // far past any real count.
    json events(const std::string& page = "1") { return post({{"ctl", "biz_evento"}, {"page", page}}); }
    json signUps(const std::string& event, const std::string& page = "1") {
        return post({{"ctl", "biz_evento"}, {"act", "events"}, {"data_id", event}, {"page", page}});
    }
    // act names the decision, approval or refuse in these tests, and data_id carries the sign-up
    // id, not the event id.
    json decide(const std::string& act, const std::string& signUp) {
        return post({{"ctl", "biz_evento"}, {"act", act}, {"data_id", signUp}});
    }
    // Every sign-up of the event, page after page: its id and decision.
    std::map<std::int64_t, int> decisions(std::int64_t event) {
        // Reading stops at the page the reply names as its last, or after ten pages, whichever
        // comes first. An event with page_total 0 stops after page 1. An id seen on two pages
        // keeps its last decision.
        std::map<std::int64_t, int> out;
        for (int page = 1; page <= 10; ++page) {
            const json reply = signUps(std::to_string(event), std::to_string(page));
            for (const auto& row : reply["item"])
                out[row["id"].get<std::int64_t>()] = row["is_verify"].get<int>();
            if (page >= reply["page"]["page_total"].get<int>()) break;
        }
        return out;
    }
    // The map is ordered by id, so this returns the lowest undecided id. After that sign-up is
    // decided, the next call returns a different one. When every sign-up is decided it returns
    // "none".
    std::string firstUndecided(std::int64_t event) {
        for (const auto& [id, decision] : decisions(event)) {
            if (decision == 0) return std::to_string(id);
        }
        return "none";
    }
    // The file is opened apart from the server, so the result is what was stored. -1 means no row
    // has that id. stoll throws on text that is not a number, so only ids taken from the lists are
    // passed here.
    int storedDecision(const std::string& signUp) {
        SQLite::Database db(options_.db.string());
        SQLite::Statement q(db, "SELECT is_verify FROM event_signups WHERE id = ?");
        q.bind(1, static_cast<std::int64_t>(std::stoll(signUp)));
        return q.executeStep() ? q.getColumn(0).getInt() : -1;
    }
};

TEST_F(EventServer, EventsAndTheirSignUpsComeInPagesInEveryStateWithPictures) {
    const json list = events();
    EXPECT_EQ(list["page"], (json{{"page", 1}, {"page_total", 1}}));
    ASSERT_EQ(list["item"].size(), 3u);
    std::map<std::string, json> byName;
    for (const auto& row : list["item"]) {
        // Each of these fields must come as a JSON string, not a number.
        for (const char* key : {"id", "name", "total_count", "submit_count", "icon", "f_event_end_time"}) {
            EXPECT_TRUE(row[key].is_string()) << key << " of " << row.dump();
        }
        byName[row["name"]] = row;
    }
    EXPECT_EQ(byName.at("周末亲子烘焙课")["submit_count"], "36");
    EXPECT_EQ(byName.at("周末亲子烘焙课")["total_count"], "40");
    EXPECT_EQ(byName.at("滨江店开业品鉴会")["submit_count"], "12");
    EXPECT_EQ(byName.at("夏季新品试吃会")["submit_count"], "0");
    EXPECT_EQ(list["item"][0]["name"], "周末亲子烘焙课") << "the soonest to end first";
    httplib::Client client("127.0.0.1", server_->port());
    const std::string icon = list["item"][0]["icon"];
    // The icon is a full URL, and cutting it at /images/ leaves the path the local client asks
    // for.
    auto picture = client.Get(icon.substr(icon.find("/images/")).c_str());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);

    // The baking class: four pages, twelve sign-ups in each state, the header on every page.
    const std::string baking = std::to_string(demo::sample::kBakingEvent);
    std::map<int, int> perState;
    // perState sums over all four pages, so a row that is missing from a page, or repeated across
    // pages, changes a count.
    for (const std::string page : {"1", "2", "3", "4"}) {
        SCOPED_TRACE(page);
        const json reply = signUps(baking, page);
        EXPECT_EQ(reply["page"], (json{{"page", std::stoi(page)}, {"page_total", 4}}));
        EXPECT_EQ(reply["event_info"],
                  (json{{"name", "周末亲子烘焙课"},
                        {"submit_count", "36"},
                        {"f_event_end_time", byName.at("周末亲子烘焙课")["f_event_end_time"]}}));
        for (const auto& row : reply["item"]) {
            EXPECT_TRUE(row["id"].is_number_integer());
            EXPECT_TRUE(row["user_name"].is_string());
            EXPECT_TRUE(row["f_create_time"].is_string());
            ++perState[row["is_verify"].get<int>()];
        }
    }
    EXPECT_EQ(perState, (std::map<int, int>{{0, 12}, {1, 12}, {2, 12}}));
    const json first = signUps(baking);
    std::set<int> onFirstPage;
    for (const auto& row : first["item"]) onFirstPage.insert(row["is_verify"].get<int>());
    EXPECT_EQ(onFirstPage, (std::set<int>{0, 1, 2})) << "every state on the first page";

    // An event with no sign-ups gives an empty array and page_total 0, not page_total 1.
    const json none = signUps(byName.at("夏季新品试吃会")["id"]);
    EXPECT_EQ(none["item"], json::array());
    EXPECT_EQ(none["page"]["page_total"], 0);

    // A page past the end, however far, has no rows (and no arithmetic overflows on the way).
    for (const char* far : {"5", "922337203685477580", "999999999999999999"}) {
        SCOPED_TRACE(far);
        EXPECT_EQ(events(far)["item"], json::array());
        EXPECT_EQ(signUps(baking, far)["item"], json::array());
    }
}

// In the lists and in the table, decisions read as 0 for undecided, 1 for approved and 2 for
// refused.
TEST_F(EventServer, ADecisionIsMadeOnceAndTheListsSaySoAfterwards) {
    const std::int64_t tasting = demo::sample::kTastingEvent;
    const std::string approved = firstUndecided(tasting);
    const json yes = decide("approval", approved);
    EXPECT_EQ(yes.value("status", 0), 1);
    EXPECT_EQ(yes.value("is_auth", 0), 1);
    EXPECT_EQ(yes.value("info", ""), "审核通过");
    // This is asked after the approval, so it names a different sign-up from approved.
    const std::string refused = firstUndecided(tasting);
    EXPECT_EQ(decide("refuse", refused).value("status", 0), 1);

    const auto after = decisions(tasting);
    EXPECT_EQ(after.at(std::stoll(approved)), 1);
    EXPECT_EQ(after.at(std::stoll(refused)), 2);
    EXPECT_EQ(storedDecision(approved), 1);
    EXPECT_EQ(storedDecision(refused), 2);
    EXPECT_EQ(signUps(std::to_string(tasting))["event_info"]["submit_count"], "12") << "every sign-up counts";

    // A decided sign-up stays as it was decided, whichever decision comes next.
    for (const auto& [act, id] :
         {std::pair{"refuse", approved}, {"approval", approved}, {"approval", refused}}) {
        SCOPED_TRACE(std::string(act) + " " + id);
        const json again = decide(act, id);
        EXPECT_EQ(again.value("status", -1), 0);
        EXPECT_EQ(again.value("info", ""), "该报名已审核");
    }
    EXPECT_EQ(storedDecision(approved), 1);
    EXPECT_EQ(storedDecision(refused), 2);

    // Decisions sent at once on one sign-up: one of them takes it.
    const std::string contested = firstUndecided(tasting);
    // Six threads alternate approval (even i) and refusal (odd i) on the same sign-up. Exactly one
    // reply may have status 1, whichever decision wins. The counter is atomic because the threads
    // increment it at the same time.
    std::atomic<int> taken{0};
    std::vector<std::thread> clerks;
    for (int i = 0; i < 6; ++i) {
        clerks.emplace_back([&, i] {
            if (decide(i % 2 ? "refuse" : "approval", contested).value("status", 0) == 1) ++taken;
        });
    }
    for (auto& t : clerks) t.join();
    EXPECT_EQ(taken.load(), 1);
}

TEST_F(EventServer, WhatIsNotASignUpOfTheShopIsRefusedAndChangesNothing) {
    const std::string undecided = firstUndecided(demo::sample::kBakingEvent);
    // The ids include an empty one, text, an SQL fragment, a negative, an unknown number and a
    // number beyond 64 bits. Each is tried both as a sign-up to decide and as an event to list.
    for (const std::string id : {"", "abc", "1 OR 1=1", "-1", "999999", "99999999999999999999"}) {
        SCOPED_TRACE(id);
        const json reply = decide("approval", id);
        EXPECT_EQ(reply.value("status", -1), 0);
        EXPECT_EQ(reply.value("info", ""), "报名不存在");
        const json list = signUps(id);
        EXPECT_EQ(list.value("info", ""), "活动不存在");
        EXPECT_EQ(list["item"], json::array());
    }
    // The second shop's account sees neither the events nor the sign-ups of the first.
    ASSERT_EQ(signIn("demo2", "demo1234").value("status", 0), 1);
    EXPECT_EQ(events()["item"], json::array());
    EXPECT_EQ(decide("refuse", undecided).value("info", ""), "报名不存在");
    // The other shop's refusal left the first shop's sign-up undecided.
    EXPECT_EQ(storedDecision(undecided), 0);
    // Without a session nothing is answered.
    sessId_.clear();
    // With the session id cleared, every act answers biz_user_status 0, and so does the form with
    // no act at all.
    for (const std::string act : {"", "events", "approval", "refuse"}) {
        net::Form f{{"ctl", "biz_evento"}, {"data_id", undecided}};
        if (!act.empty()) f["act"] = act;
        EXPECT_EQ(post(f).value("biz_user_status", -1), 0) << act;
    }
    // Checked again after the approval and refusal that were sent without a session.
    EXPECT_EQ(storedDecision(undecided), 0);
}

}  // namespace
}  // namespace demo_test
