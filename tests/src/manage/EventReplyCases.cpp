// The reply-fuzz cases of the event screens: the event list, an event's sign-ups, and the
// approval and refusal of a sign-up, with the management shop and its events answering
// everything else.
#include "EventShop.h"
#include "ManageReplySteps.h"
#include "ManageSteps.h"
#include "manage/EnventDetailCell.h"
#include "manage/EnventDetailController.h"
#include "manage/EventController.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace {

using nlohmann::json;
namespace steps = manage_steps;

using manage_reply_steps::kTab;

// Signed in with the management shop and its events answering, on the management menu.
void arrangeMenu(ReplyFuzzApp& app) {
    // The shared arrangement runs first; then EventShop takes over the biz_evento acts on the same
    // server.
    manage_reply_steps::arrangeMenu(app);
    app.keep<EventShop>().install(app.server);
}

void openEvents(ReplyFuzzApp& app) {
    manage_reply_steps::openOrReload<EventController>(app, "活动");
}

// The sign-ups of the shop's event, from its row of the event list.
void openSignUps(ReplyFuzzApp& app) {
    // If the sign-up screen is already on top, a pull-down reloads it instead of pushing a second
    // copy.
    if (auto list = app.top<EnventDetailController>(kTab)) {
        steps::pullDown(app.driver, app.server, *list->tableView.lock());
        return;
    }
    openEvents(app);
    app.settle();
    app.driver.advance(base::Millis{400});
    // The row is found by the event's name, the one EventShop lists as event "15".
    app.driver.tap("周末亲子烘焙课");
}

void arrangeSignUps(ReplyFuzzApp& app) {
    arrangeMenu(app);
    openSignUps(app);
    app.settle();
    app.driver.advance(base::Millis{400});
}

// Confirms the approve ("通过") or refuse ("拒绝") button of the newest sign-up, undecided.
std::function<void(ReplyFuzzApp&)> decide(const char* button) {
    // If the sign-up screen is not on top, this opens it once and gives up quietly when it still
    // isn't there.
    return [button](ReplyFuzzApp& app) {
        auto list = app.top<EnventDetailController>(kTab);
        if (!list) {
            openSignUps(app);
            app.settle();
            app.driver.advance(base::Millis{400});
            list = app.top<EnventDetailController>(kTab);
        }
        if (!list) return;
        for (const auto& c : steps::cellsOf(*list->tableView.lock())) {
            auto cell = std::dynamic_pointer_cast<EnventDetailCell>(c);
            // Only the cell with id 7 is used. In the shop's rows it is undecided, since (7 - 7) %
            // 3 is 0.
            if (!cell || cell->id != EventShop::kFirstSignUp) continue;
            // Any button text other than "通过" picks the refuse button.
            auto b = (std::string(button) == "通过" ? cell->through : cell->refuse).lock();
            // "确定" is tapped only when the tap on the button went through; either way the loop
            // ends at the first matching cell.
            if (b && app.driver.tap(*b)) app.driver.tapAlertButton("确定");
            return;
        }
    };
}

std::function<bool(ReplyFuzzApp&)> decided(const char* info) {
    return [info](ReplyFuzzApp& app) {
        const auto alert = app.driver.alert();
        auto list = app.top<EnventDetailController>(kTab);
        // Success needs the sign-up screen on top with no decision still in flight, and an alert
        // that shows exactly the expected info text.
        return list && !list->isDeciding() && alert && alert->message == info;
    };
}

json decision(const char* act, const char* info) {
    // A decision reply echoes ctl and act and carries status 1, the accepted case, with the info
    // text to show.
    return {{"ctl", "biz_evento"}, {"act", act}, {"is_auth", 1}, {"status", 1}, {"info", info}};
}

// Each case pairs the request it expects (ctl and, where given, act) with a scripted reply, a step
// that arranges the screens, a step that sends the request and a check of the result.
const ReplyCases cases({
    {
        .name = "EventList",
        .ctl = "biz_evento",
        .reply = {{"ctl", "biz_evento"},
                  {"is_auth", 1},
                  {"page", {{"page", 1}, {"page_total", 1}}},
                  {"item", json::array({{{"id", "15"},
                                         {"name", "周末亲子烘焙课"},
                                         {"total_count", "40"},
                                         {"submit_count", "12"},
                                         {"icon", "http://127.0.0.1:1/e.png"},
                                         {"f_event_end_time", "2015-04-01 18:00"}}})}},
        .arrange = arrangeMenu,
        .send = openEvents,
        .succeeded =
            [](ReplyFuzzApp& app) {
                auto list = app.top<EventController>(kTab);
                // The single row must keep the id "15" given in the reply, and its name must be on
                // screen.
                return list && list->dealsList.size() == 1 && list->dealsList[0].id == "15" &&
                       app.driver.isShown("周末亲子烘焙课");
            },
    },
    {
        .name = "EventSignUps",
        .ctl = "biz_evento",
        .act = "events",
        .reply =
            {{"ctl", "biz_evento"},
             {"act", "events"},
             {"is_auth", 1},
             {"event_info",
              {{"name", "周末亲子烘焙课"}, {"submit_count", "2"}, {"f_event_end_time", "2015-04-01 18:00"}}},
             {"page", {{"page", 1}, {"page_total", 1}}},
             {"item", json::array({EventShop::signUpRow(7, "孙悦", 0), EventShop::signUpRow(8, "周杰", 2)})}},
        .arrange = arrangeMenu,
        .send = openSignUps,
        .succeeded =
            [](ReplyFuzzApp& app) {
                auto list = app.top<EnventDetailController>(kTab);
                auto count = list ? list->submit_count.lock() : nullptr;
                // The count label takes "2" from event_info, not from the number of rows. "已拒绝" is
                // expected from the second row, whose is_verify is 2.
                return list && list->dealsList.size() == 2 && count && count->text() == "2" &&
                       app.driver.isShown("孙悦") && app.driver.isShown("已拒绝");
            },
    },
    {
        .name = "EventApproval",
        .ctl = "biz_evento",
        .act = "approval",
        .reply = decision("approval", "审核通过"),
        .arrange = arrangeSignUps,
        .send = decide("通过"),
        .succeeded = decided("审核通过"),
    },
    {
        .name = "EventRefusal",
        .ctl = "biz_evento",
        .act = "refuse",
        .reply = decision("refuse", "已拒绝该报名"),
        .arrange = arrangeSignUps,
        .send = decide("拒绝"),
        .succeeded = decided("已拒绝该报名"),
    },
});

}  // namespace
