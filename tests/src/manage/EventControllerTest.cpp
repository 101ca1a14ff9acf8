/*
 * Tests the event list and one event's sign-up list in the management screens, driving them
 * through a UI driver and a fake server. The checks cover request parameters, how a row shows its
 * decision, the confirmation alerts, one decision at a time, reloads, and malformed replies. The
 * Events fixture opens the screens, finds sign-up cells by id, presses their buttons, reads back
 * the decisions the server received and sorts a row's visible state into one word. Most tests open
 * the sign-ups, act by taps or direct controller calls, call settle() so replies arrive, then
 * compare server requests and row looks. Where timing matters, server replies are replaced, and a
 * ReplyGate holds a reply until the test opens it.
 */
#include <atomic>

#include "EventShop.h"
#include "ManageFixture.h"
#include "manage/EnventDetailCell.h"
#include "manage/EnventDetailController.h"
#include "manage/EventCell.h"
#include "manage/EventController.h"
#include "support/ReplyGate.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"

namespace {

using nlohmann::json;

class Events : public ManageFixture {
protected:
    // Taps the tab item, lets replies settle and moves the driver clock on before reading the top
    // controller. Callers treat a null result as failure, so the app must already be launched.
    std::shared_ptr<EventController> openEvents() {
        EXPECT_TRUE(driver.tap("活动"));
        settle();
        driver.advance(base::Millis{400});
        return top<EventController>();
    }
    // The sign-ups of event 15, opened from its row of the event list.
    std::shared_ptr<EnventDetailController> openSignUps() {
        // The app is launched here, unlike openEvents, so each test can call this first.
        launchOnTab();
        if (!openEvents()) return nullptr;
        EXPECT_TRUE(driver.tap("周末亲子烘焙课"));
        settle();
        driver.advance(base::Millis{400});
        return top<EnventDetailController>();
    }
    // The controller's table view must still exist; the weak pointer is dereferenced without a
    // check.
    static ui::TableView& table(EnventDetailController& list) { return *list.tableView.lock(); }
    // Scans the cells the table currently holds and returns the first sign-up cell with this id,
    // or null. Cells of any other type fail the cast and are skipped.
    std::shared_ptr<EnventDetailCell> cellOf(EnventDetailController& list, std::int64_t id) {
        for (const auto& c : cellsOf(table(list))) {
            auto cell = std::dynamic_pointer_cast<EnventDetailCell>(c);
            if (cell && cell->id == id) return cell;
        }
        return nullptr;
    }
    // Taps the approve ("通过") or refuse ("拒绝") button of the sign-up's row.
    bool press(EnventDetailController& list, std::int64_t id, const std::string& button) {
        auto cell = cellOf(list, id);
        // Any label other than "通过" selects the refuse button. A missing row or button gives false
        // without tapping, so callers can assert on the result.
        auto b = cell ? (button == "通过" ? cell->through : cell->refuse).lock() : nullptr;
        return b && driver.tap(*b);
    }
    // The decisions the server received, in order: "approval 7", "refuse 10".
    std::vector<std::string> decisionsSent() const {
        // Only biz_evento approval and refuse requests count, each formatted as act plus data_id,
        // in the order the server got them.
        std::vector<std::string> out;
        for (const auto& r : server.requests()) {
            if (r.ctl() == "biz_evento" && (r.act() == "approval" || r.act() == "refuse"))
                out.push_back(r.act() + " " + r.param("data_id"));
        }
        return out;
    }
    std::size_t pageOneLoads() const {
        std::size_t n = 0;
        // The comparison adds 0 or 1 per request, so this counts the events requests that asked
        // for page 1. Tests read it before and after a decision to see whether a reload followed.
        for (const auto& r : server.requestsFor("biz_evento", "events")) n += r.param("page") == "1";
        return n;
    }
    // What a sign-up row shows: "buttons", "tick", "已拒绝" or "nothing".
    static std::string look(const EnventDetailCell& cell) {
        // Both buttons visible makes "buttons", while any one visible rules out "tick" and "已拒绝".
        // A tick shown beside a button, or a status with other text, falls through to "mixed", so
        // leftovers from a reused cell fail the comparison.
        const bool buttons = !cell.through.lock()->isHidden() && !cell.refuse.lock()->isHidden();
        const bool anyButton = !cell.through.lock()->isHidden() || !cell.refuse.lock()->isHidden();
        const bool tick = !cell.tickImage->isHidden();
        auto status = cell.status.lock();
        // A visible status only counts as refused when its text is exactly "已拒绝".
        const bool refused = !status->isHidden() && status->text() == "已拒绝";
        if (buttons && !tick && status->isHidden()) return "buttons";
        if (tick && !anyButton && status->isHidden()) return "tick";
        if (refused && !anyButton && !tick) return "已拒绝";
        if (!anyButton && !tick && status->isHidden()) return "nothing";
        return "mixed";
    }
};

TEST_F(Events, TheEventListOpensAnEventsSignUpsWhoseRowsShowTheirDecision) {
    launchOnTab();
    auto list = openEvents();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "活动列表");
    const auto first = server.requestsFor("biz_evento", "");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].param("page"), "1");
    // The shop's event list holds two events, and its first row is the one whose sign-ups are
    // opened below.
    ASSERT_EQ(list->dealsList.size(), 2u);
    auto row = std::dynamic_pointer_cast<EventCell>(cellsOf(*list->tableView.lock()).at(0));
    ASSERT_TRUE(row);
    EXPECT_EQ(text(row->name), "周末亲子烘焙课");
    EXPECT_EQ(text(row->total_count), "40");
    EXPECT_EQ(text(row->submit_count), "12");
    EXPECT_EQ(text(row->f_event_end_time), "2015-04-01 18:00");
    EXPECT_EQ(row->frame().height(), EventController::kRowHeight);
    savePicture("manage-events.png");

    ASSERT_TRUE(driver.tap("周末亲子烘焙课"));
    settle();
    driver.advance(base::Millis{400});
    auto signUps = top<EnventDetailController>();
    ASSERT_TRUE(signUps);
    EXPECT_EQ(signUps->title(), "活动报名列表");
    // The data_id comes from the tapped row, and the sign-ups request below must carry the same
    // "15".
    EXPECT_EQ(signUps->data_id, std::optional<std::string>("15"));
    const auto asked = server.requestsFor("biz_evento", "events");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].param("data_id"), "15");
    EXPECT_EQ(asked[0].param("page"), "1");
    EXPECT_EQ(text(signUps->name), "周末亲子烘焙课");
    EXPECT_EQ(text(signUps->submit_count), "12");
    EXPECT_EQ(text(signUps->f_event_end_time), "2015-04-01 18:00");
    EXPECT_GE(table(*signUps).frame().y(), signUps->titleView.lock()->frame().maxY())
        << "the list is below the header";

    // The shop's rows: undecided, approved and refused in turn from sign-up 7 up.
    const struct {
        std::int64_t id;
        const char* look;
    } rows[] = {{7, "buttons"}, {8, "tick"}, {9, "已拒绝"}, {10, "buttons"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        auto cell = cellOf(*signUps, r.id);
        ASSERT_TRUE(cell);
        EXPECT_EQ(look(*cell), r.look);
        EXPECT_EQ(cell->frame().height(), EnventDetailCell::kHeight);
    }
    // A static frame computation for a 375-wide table, checked independently of any cell.
    EXPECT_EQ(EnventDetailCell::tickFrame(375), gfx::Rect(303, 27, 19, 20));
    savePicture("manage-event-signups.png");

    // Page 2 follows on a pull-up.
    pullUp(table(*signUps));
    settle();
    EXPECT_EQ(signUps->dealsList.size(), 12u);
    // The pull-up must ask for the next page of the same event, so both page and data_id are
    // checked on the latest request.
    EXPECT_EQ(server.requestsFor("biz_evento", "events").back().param("page"), "2");
    EXPECT_EQ(server.requestsFor("biz_evento", "events").back().param("data_id"), "15");
}

TEST_F(Events, AReusedRowShowsOnlyItsOwnDecisionWhateverTheStateBefore) {
    // Each decision after each other one, on one cell; a decision of no known kind offers nothing.
    events.setSignUps({EventShop::signUpRow(1, "a", 0)});
    auto list = openSignUps();
    ASSERT_TRUE(list);
    auto cell = cellOf(*list, 1);
    ASSERT_TRUE(cell);
    const struct {
        int is_verify;
        const char* look;
    } states[] = {{0, "buttons"}, {1, "tick"}, {2, "已拒绝"}, {7, "nothing"}, {-1, "nothing"}};
    // All 25 ordered pairs are applied to the same cell, so the look must depend only on the last
    // is_verify set. Values 7 and -1 stand for any unknown kind and must show nothing.
    for (const auto& before : states) {
        for (const auto& now : states) {
            SCOPED_TRACE(std::to_string(before.is_verify) + " then " + std::to_string(now.is_verify));
            EnventDetail signUp;
            signUp.id = 1;
            signUp.is_verify = before.is_verify;
            cell->setCellContent(signUp);
            signUp.is_verify = now.is_verify;
            cell->setCellContent(signUp);
            EXPECT_EQ(look(*cell), now.look);
        }
    }
}

TEST_F(Events, ADecisionGoesThroughItsAlertAndCancelSendsNothing) {
    const struct {
        const char* button;
        const char* message;
        const char* answer;
        std::int64_t id;
        const char* sent;  // "" for nothing
        const char* info;
        const char* lookAfter;
    } cases[] = {
        {"通过", "确定通过审核？", "取消", 7, "", "<no alert>", "buttons"},
        {"拒绝", "确定拒绝审核？", "取消", 7, "", "<no alert>", "buttons"},
        {"通过", "确定通过审核？", "确定", 7, "approval 7", "审核通过", "tick"},
        {"拒绝", "确定拒绝审核？", "确定", 10, "refuse 10", "已拒绝该报名", "已拒绝"},
    };
    // The cases share one list and run in order. The two cancels leave 7 undecided so the third
    // case can approve it, and the refusal uses 10 because 7 is approved by then.
    auto list = openSignUps();
    ASSERT_TRUE(list);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.answer);
        // Clearing per case makes decisionsSent and pageOneLoads count only this case's requests.
        server.clearRequests();
        ASSERT_TRUE(press(*list, c.id, c.button));
        const auto alert = driver.alert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "温馨提示");
        EXPECT_EQ(alert->message, c.message);
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确定"}));
        ASSERT_TRUE(driver.tapAlertButton(c.answer));
        settle();
        EXPECT_EQ(decisionsSent(), std::string(c.sent).empty() ? std::vector<std::string>{}
                                                               : std::vector<std::string>{c.sent});
        // takeAlert gives "<no alert>" when nothing followed, which is what a cancel must leave.
        EXPECT_EQ(takeAlert(), c.info);
        EXPECT_EQ(pageOneLoads(), std::string(c.sent).empty() ? 0u : 1u) << "a success loads page 1 again";
        auto cell = cellOf(*list, c.id);
        ASSERT_TRUE(cell);
        EXPECT_EQ(look(*cell), c.lookAfter);
        if (std::string(c.lookAfter) == "tick") savePicture("manage-event-approved.png");
    }
}

TEST_F(Events, StackedAlertsDecideOnlyWhatEachWasOpenedFor) {
    auto list = openSignUps();
    ASSERT_TRUE(list);
    // As the rows' buttons would, faster than a finger: approve 7, refuse 10, then approve 13,
    // which takes the place of the approval of 7.
    list->though(7);
    auto staleApproval = list->_alertThough;
    list->refuse(10);
    list->though(13);
    EXPECT_EQ(driver.alertCount(), 2u) << "the replaced approval is closed";
    // A reload between the taps and the answers changes nothing of what they decide.
    events.setSignUps({EventShop::signUpRow(13, "x", 0), EventShop::signUpRow(10, "y", 0)});
    list->setupRefresh();
    settle();
    ASSERT_EQ(list->dealsList.size(), 2u);

    auto alert = driver.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "确定拒绝审核？");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    settle();
    alert = driver.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "确定通过审核？");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    settle();
    // Each confirmation sends the id it was opened for, in the order the alerts were answered.
    EXPECT_EQ(decisionsSent(), (std::vector<std::string>{"refuse 10", "approval 13"}));
    EXPECT_EQ(events.decisionOf(10), 2);
    EXPECT_EQ(events.decisionOf(13), 1);
    // The answer to a confirmation that is no longer current sends nothing.
    list->alertViewClickedButtonAtIndex(staleApproval.get(), 1);
    settle();
    EXPECT_EQ(decisionsSent().size(), 2u);
}

TEST_F(Events, OneDecisionIsInFlightAtATime) {
    auto list = openSignUps();
    ASSERT_TRUE(list);
    support::ReplyGate gate;
    // The approval reply blocks on the gate, so the decision stays under way until gate.open().
    server.replyWith("biz_evento", "approval", [held = gate.held()](const support::Request&) {
        held.wait();
        return support::Response::json({{"ctl", "biz_evento"},
                                        {"act", "approval"},
                                        {"is_auth", 1},
                                        {"status", 1},
                                        {"info", "审核通过"}});
    });
    list->though(7);
    list->though(10);  // replaces the first: one approval alert is left
    list->refuse(16);
    const std::size_t before = server.requestCount();
    // Only the approval of 10 is left, since though(10) replaced the approval of 7.
    ASSERT_TRUE(driver.tapAlertButton("确定"));  // approval of 10
    // Waiting for the request makes sure the server holds the approval before isDeciding is
    // checked.
    ASSERT_TRUE(server.waitForRequests(before + 1));
    ASSERT_EQ(decisionsSent().size(), 1u);
    EXPECT_TRUE(list->isDeciding());
    // While it is under way, the refusal's "确定" and the rows' buttons send nothing.
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    driver.advance(base::Millis{400});
    // The tap itself succeeds; what is checked is that no confirmation opens.
    EXPECT_TRUE(press(*list, 7, "拒绝"));
    EXPECT_FALSE(driver.alert()) << "no confirmation while a decision is under way";
    gate.open();
    settle();
    // The refusal of 16 answered during the approval is dropped, not queued for later.
    EXPECT_EQ(decisionsSent(), (std::vector<std::string>{"approval 10"}));
    EXPECT_FALSE(list->isDeciding());
    EXPECT_EQ(takeAlert(), "审核通过");
    // Then a decision goes again.
    ASSERT_TRUE(press(*list, 7, "拒绝"));
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    settle();
    EXPECT_EQ(decisionsSent().back(), "refuse 7");
}

TEST_F(Events, TheReloadAfterADecisionAsksForPageOneEvenWhileAPullDownRuns) {
    auto list = openSignUps();
    ASSERT_TRUE(list);
    // The pull-down's page 1 is held back until the decision's reload has been answered.
    support::ReplyGate gate;
    // The handler blocks on the gate while the test thread keeps going, so the counter is atomic.
    std::atomic<int> pages{0};
    server.replyWith("biz_evento", "events", [&pages, held = gate.held()](const support::Request&) {
        // The post-increment makes the first events request (the pull-down's) see 0 and wait,
        // answering is_verify 0. The second, the decision's reload, answers at once with is_verify
        // 1.
        const bool pulledDown = pages++ == 0;
        if (pulledDown) held.wait();
        return support::Response::json(
            {{"ctl", "biz_evento"},
             {"act", "events"},
             {"is_auth", 1},
             {"page", {{"page", 1}, {"page_total", 1}}},
             {"item", json::array({EventShop::signUpRow(7, "孙悦", pulledDown ? 0 : 1)})}});
    });
    manage_steps::pullDown(driver, server, table(*list));
    ASSERT_TRUE(kit::RefreshHeader::of(table(*list))->isRefreshing());
    // Starts the approval of 7 while the pull-down's page 1 is still held at the gate.
    list->loadThoughNetData(7);
    ASSERT_TRUE(driver.runUntil([&] { return list->dealsList.size() == 1; }));
    // Two requests mean the reload asked for page 1 again instead of waiting on the pull-down
    // already under way.
    EXPECT_EQ(pages.load(), 2) << "page 1 asked for again while the pull-down's was under way";
    EXPECT_EQ(look(*cellOf(*list, 7)), "tick");
    EXPECT_FALSE(kit::RefreshHeader::of(table(*list))->isRefreshing());
    gate.open();
    settle();
    // The held reply, undecided for 7, comes after the reload's ticked one and must not overwrite
    // it.
    EXPECT_EQ(look(*cellOf(*list, 7)), "tick") << "the pull-down's late page is not taken";
    EXPECT_EQ(takeAlert(), "审核通过");
}

TEST_F(Events, TheSignUpIdIsSentAtItsFullWidth) {
    // Ids past 32 bits, 2^53+1 (a double cannot hold it exactly) and INT64_MAX. data_id must match
    // each id's full decimal form, so any narrowing or rounding would show.
    const std::int64_t ids[] = {2147483648, 4294967297, 9007199254740993, INT64_MAX};
    std::vector<json> rows;
    for (std::int64_t id : ids) rows.push_back(EventShop::signUpRow(id, std::to_string(id), 0));
    events.setSignUps(rows);
    auto list = openSignUps();
    ASSERT_TRUE(list);
    for (std::int64_t id : ids) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(press(*list, id, "通过"));
        ASSERT_TRUE(driver.tapAlertButton("确定"));
        settle();
        EXPECT_EQ(decisionsSent().back(), "approval " + std::to_string(id));
        EXPECT_EQ(events.decisionOf(id), 1);
        EXPECT_EQ(takeAlert(), "审核通过");
    }
}

TEST_F(Events, ADecisionThatIsNotTakenShowsWhatTheServerSaysAndReloadsNothing) {
    const struct {
        const char* what;
        support::Response reply;
        const char* alert;
        // When true, the "没有操作验证权限" banner must be shown.
        bool banner;
    } cases[] = {
        {"refused",
         support::Response::json({{"ctl", "biz_evento"},
                                  {"act", "approval"},
                                  {"is_auth", 1},
                                  {"status", 0},
                                  {"info", "该报名已审核"}}),
         "该报名已审核", false},
        {"no permission",
         support::Response::json(
             {{"ctl", "biz_evento"}, {"act", "approval"}, {"status", 1}, {"info", "审核通过"}}),
         "<no alert>", true},
        {"failed", support::Response::error(500), "服务器访问失败", false},
        {"not an object", support::Response::raw("[1]", "application/json"), "服务器访问失败", false},
    };
    auto list = openSignUps();
    ASSERT_TRUE(list);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the next approval reply is replaced, so each case's press gets its own reply.
        server.replyOnceRaw("biz_evento", "approval", c.reply);
        const std::size_t loads = pageOneLoads();
        ASSERT_TRUE(press(*list, 7, "通过"));
        ASSERT_TRUE(driver.tapAlertButton("确定"));
        settle();
        EXPECT_EQ(takeAlert(), c.alert);
        EXPECT_EQ(pageOneLoads(), loads) << "nothing is reloaded";
        EXPECT_EQ(driver.isShown("没有操作验证权限"), c.banner);
        driver.advance(base::Millis{1500});
        // Whatever the reply, the shop records no decision for 7, and the row and controller
        // return to their undecided state.
        EXPECT_EQ(events.decisionOf(7), 0);
        EXPECT_EQ(look(*cellOf(*list, 7)), "buttons");
        EXPECT_FALSE(list->isDeciding());
    }
}

TEST_F(Events, ADecisionIsKnownByItsRequestWhateverActItEchoes) {
    auto list = openSignUps();
    ASSERT_TRUE(list);
    // The discarded value marks the case where the reply carries no act key at all.
    const json absent = json::value_t::discarded;
    for (const json& act : {json("events"), absent}) {
        SCOPED_TRACE(act.dump());
        json granted{{"ctl", "biz_evento"}, {"is_auth", 1}, {"status", 1}, {"info", "审核通过"}};
        if (!act.is_discarded()) granted["act"] = act;
        server.replyOnce("biz_evento", "approval", granted);
        const std::size_t loads = pageOneLoads();
        ASSERT_TRUE(press(*list, 7, "通过"));
        ASSERT_TRUE(driver.tapAlertButton("确定"));
        settle();
        EXPECT_EQ(takeAlert(), "审核通过");
        // The reply counts as a decision because it answers the approval request, so one page-1
        // reload follows.
        EXPECT_EQ(pageOneLoads(), loads + 1) << "the decided row is asked for again";
        EXPECT_FALSE(list->isDeciding());
        driver.advance(base::Millis{500});
    }
}

TEST_F(Events, OddListRepliesNeverCrashAndAPageWithoutTheEventEmptiesTheHeader) {
    auto list = openSignUps();
    ASSERT_TRUE(list);
    const json page1 = {{"page", 1}, {"page_total", 1}};
    // update() replaces top-level keys of the base reply with those given, so a case can drop or
    // override fields such as event_info or item.
    const auto reply = [&](json more) {
        json r = {{"ctl", "biz_evento"}, {"act", "events"}, {"is_auth", 1}, {"page", page1}};
        r.update(more);
        return r;
    };
    const struct {
        const char* what;
        json reply;
        std::size_t rows;
        // A null header means the header text is not checked for that case.
        const char* header;
    } cases[] = {
        {"no event_info", reply({{"item", json::array({EventShop::signUpRow(7, "a", 0)})}}), 1, ""},
        {"event_info of the wrong type", reply({{"event_info", "x"}, {"item", json::array()}}), 0, ""},
        {"header values of other types",
         reply(
             {{"event_info", {{"name", 42}, {"submit_count", json::array()}, {"f_event_end_time", nullptr}}},
              {"item", json::array()}}),
         0, "42"},
        {"rows not objects",
         reply({{"event_info", {{"name", "n"}}}, {"item", json::array({1, "x", nullptr})}}), 0, "n"},
        {"wrong types in a row",
         reply(
             {{"item",
               json::array(
                   {{{"id", "abc"}, {"user_name", 5}, {"is_verify", "1"}, {"f_create_time", {{"a", 1}}}}})}}),
         1, ""},
        {"huge values",
         reply({{"event_info", {{"name", std::string(5000, 'x')}}},
                {"item",
                 json::array(
                     {{{"id", 1e300}, {"is_verify", -1e300}, {"user_name", std::string(5000, 'y')}}})}}),
         1, nullptr},
        {"another act echoed",
         {{"ctl", "biz_evento"}, {"act", "refuse"}, {"is_auth", 1}, {"item", json::array()}},
         1,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.replyOnce("biz_evento", "events", c.reply);
        pullDown(table(*list));
        EXPECT_EQ(list->dealsList.size(), c.rows);
        if (c.header) {
            EXPECT_EQ(text(list->name), c.header);
        }
        // Laying out the table makes the cells draw whatever odd values were just loaded.
        table(*list).layoutIfNeeded();
    }
}

}  // namespace
