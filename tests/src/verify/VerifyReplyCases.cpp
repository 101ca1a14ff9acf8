// The reply-fuzz cases of the verification tab: for each mode its store list, its check
// and its use, with the demo shop answering everything else.
#include "ReplyFuzz.h"

#include "DemoShop.h"
#include "shell/MainController.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "verify/VerifysController.h"

namespace {

using nlohmann::json;

// One verification mode of the tab. `index` is both the row in the mode menu that chooseMode taps
// and the value `currentVerify()` reports. `ctl`, `checkAct` and `useAct` are the request names
// each case replies to.
struct Mode {
    int index;
    const char* name;
    const char* ctl;
    const char* checkAct;
    const char* useAct;
    const char* code;       // usable at every store of the demo shop
    const char* checkInfo;  // the good check reply's text
};

// The order must follow the `rows` arrays in chooseMode (tugou, youhui, activity), because `index`
// picks the row to tap.
constexpr Mode kModes[] = {
    {0, "GroupBuy", DemoShop::kDeal, "check_coupon", "use_coupon", "123456789012", "双人超值套餐：该团购劵还可使用3次"},
    {1, "Coupon", DemoShop::kYouhui, "check_youhui", "use_youhui", "222200000001", "满100减20优惠劵：该优惠劵可以使用"},
    {2, "Event", DemoShop::kEvent, "check_event", "use_event", "333300000001", "周末亲子烘焙课：该活动报名可以验证"},
};

// Gives null when there is no main controller yet. Otherwise it takes the first tab's navigation
// controller and casts its root view to the verify screen; `at(0)` throws if the main controller
// has no children.
std::shared_ptr<VerifysController> screen(ReplyFuzzApp& app) {
    auto main = app.mainController();
    if (!main) return nullptr;
    auto tab = std::dynamic_pointer_cast<ui::NavigationController>(main->childViewControllers().at(0));
    return tab ? std::dynamic_pointer_cast<VerifysController>(tab->viewControllers().front()) : nullptr;
}

// The mode menu's row of the mode; the store list it asks for is answered.
void chooseMode(ReplyFuzzApp& app, int mode) {
    auto verify = screen(app);
    // The right bar button opens the mode menu; its rows exist only after it is open.
    app.driver.tap(*verify->navigationItem()->rightBarButtonItem()->customView());
    ui::Button* rows[] = {verify->tugouBtn.get(), verify->youhuiBtn.get(), verify->activityBtn.get()};
    app.driver.tap(*rows[mode]);
    app.settle();
}

// Clears the field first so a code left over from an earlier send does not prefix this one. The
// loop of at most 14 delete taps stops as soon as the field is empty. Each digit then maps to a
// pad tag: '0' goes to 9 and '1' to '9' go to 0 to 8, so '5' taps tag 4.
void enterCode(ReplyFuzzApp& app, const std::string& code) {
    auto verify = screen(app);
    for (int i = 0; i < 14 && !verify->_textFiled->text().empty(); ++i) app.driver.tap(*verify->_delBtn);
    for (char c : code) {
        const int tag = c == '0' ? 9 : c - '1';
        for (const auto& key : verify->_numberBg->subviews()) {
            if (key->tag() == tag) app.driver.tap(*key);
        }
    }
}

void tapVerify(ReplyFuzzApp& app) {
    // `viewWithTag` may find nothing, in which case no tap happens.
    if (auto key = screen(app)->_numberBg->viewWithTag(VerifysController::kVerifyKeyTag)) app.driver.tap(*key);
}

// Signed in, the demo shop answering, the tab in the mode with its stores.
void arrangeMode(ReplyFuzzApp& app, const Mode& mode) {
    // The demo shop is installed before launch so every request that is not the fuzzed one gets an
    // answer.
    app.keep<DemoShop>().install(app.server);
    app.launchSignedIn();
    // Group-buy is the mode after launch, so only the other modes go through the menu, which also
    // fetches their store list.
    if (mode.index != 0) chooseMode(app, mode.index);
}

// The tab in the mode again (a sign-in in between goes back to group-buy mode).
void backToMode(ReplyFuzzApp& app, const Mode& mode) {
    // Reselecting only on a mismatch avoids sending an extra store-list request.
    if (screen(app)->currentVerify() != mode.index) chooseMode(app, mode.index);
}

void check(ReplyFuzzApp& app, const Mode& mode) {
    backToMode(app, mode);
    // A list the server refused leaves no store to verify at: the clerk asks for it again.
    if (screen(app)->location_id().empty()) chooseMode(app, mode.index);
    enterCode(app, mode.code);
    tapVerify(app);
}

bool popUpShown(ReplyFuzzApp& app) {
    auto pop = screen(app)->popView.lock();
    return pop && app.driver.isVisible(*pop);
}

// Taps the first cancel-titled view inside the pop-up. Views with the same title elsewhere on
// screen are ignored.
void closePopUp(ReplyFuzzApp& app) {
    if (!popUpShown(app)) return;
    for (const auto& view : app.driver.findAll("取消")) {
        if (view->isDescendantOfView(screen(app)->popView.lock().get())) {
            app.driver.tap(*view);
            break;
        }
    }
}

// Compares only the alert's message, not its title.
bool alertSays(ReplyFuzzApp& app, const std::string& message) {
    const auto alert = app.driver.alert();
    return alert && alert->message == message;
}

json signedIn(json reply) {
    reply["biz_user_status"] = 1;
    return reply;
}

// Adds three cases per mode (Stores, Check, Use), which gives nine in mode order.
std::vector<ReplyCase> verifyCases() {
    std::vector<ReplyCase> cases;
    for (const Mode& mode : kModes) {
        // `m` points into the static `kModes` array, so the lambdas that capture it stay valid
        // after the loop ends.
        const Mode* m = &mode;
        cases.push_back({
            .name = std::string("Verify") + mode.name + "Stores",
            .ctl = mode.ctl,
            .reply = signedIn({{"ctl", mode.ctl},
                               {"is_auth", 1},
                               {"location_list",
                                {{{"id", 101}, {"name", "巷口小馆（总店）"}}, {{"id", 102}, {"name", "巷口小馆（人民路店）"}}}}}),
            .arrange =
                [m](ReplyFuzzApp& app) {
                    arrangeMode(app, *m);
                    // Moves to the next mode, for example 2 becomes (2+1)%3 = 0, so that send's
                    // chooseMode really switches mode and asks for the store list again.
                    chooseMode(app, (m->index + 1) % 3);
                },
            .send = [m](ReplyFuzzApp& app) { chooseMode(app, m->index); },
            .succeeded =
                [m](ReplyFuzzApp& app) {
                    // Both stores listed, one of them chosen (the one chosen before stays).
                    auto verify = screen(app);
                    // Success needs the right mode, exactly two stores, and one store whose id
                    // string equals `location_id` and whose name is the button's title, for
                    // example id 101 matching "101".
                    if (verify->currentVerify() != m->index || verify->dealList.size() != 2) return false;
                    for (const auto& store : verify->dealList) {
                        if (std::to_string(store.id) == verify->location_id() &&
                            verify->_storesbtn->currentTitle() == store.name) {
                            return true;
                        }
                    }
                    return false;
                },
        });
        // In group-buy mode the good check reply also carries `data.count` 3, which the pop-up
        // shows in `maxNumLabel`; the other modes get only `info`.
        cases.push_back({
            .name = std::string("Verify") + mode.name + "Check",
            .ctl = mode.ctl,
            .act = mode.checkAct,
            .reply = mode.index == 0 ? signedIn({{"ctl", mode.ctl},
                                                 {"act", mode.checkAct},
                                                 {"status", 1},
                                                 {"info", mode.checkInfo},
                                                 {"data", {{"count", 3}}}})
                                     : signedIn({{"ctl", mode.ctl},
                                                 {"act", mode.checkAct},
                                                 {"status", 1},
                                                 {"info", mode.checkInfo}}),
            .arrange = [m](ReplyFuzzApp& app) { arrangeMode(app, *m); },
            .send = [m](ReplyFuzzApp& app) { check(app, *m); },
            .succeeded =
                [m](ReplyFuzzApp& app) {
                    // Modes other than group-buy answer a check with a confirm alert instead of
                    // the pop-up, and its message is the reply's info text.
                    if (m->index != 0) {
                        const auto alert = app.driver.alert();
                        return alert && alert->title == "确认使用" && alert->message == m->checkInfo;
                    }
                    auto verify = screen(app);
                    auto info = verify->infoText.lock();
                    return popUpShown(app) && info && info->text() == m->checkInfo &&
                           verify->maxNumLabel.lock()->text() == "3";
                },
            .close = closePopUp,
        });
        // The group-buy use message reports one use taken out of the three that the check reply
        // announced.
        const std::string used = mode.index == 0 ? "验证成功，本次使用1次，还可使用2次" : "验证成功";
        cases.push_back({
            .name = std::string("Verify") + mode.name + "Use",
            .ctl = mode.ctl,
            .act = mode.useAct,
            .reply = signedIn({{"ctl", mode.ctl}, {"act", mode.useAct}, {"status", 1}, {"info", used}}),
            .arrange = [m](ReplyFuzzApp& app) { arrangeMode(app, *m); },
            .send =
                [m](ReplyFuzzApp& app) {
                    // The use request only goes out after a successful check. Send settles, waits
                    // 500 ms for the pop-up or alert, then confirms with its button.
                    check(app, *m);
                    app.settle();
                    app.driver.advance(base::Millis{500});
                    if (m->index == 0) {
                        app.driver.tap("使用");
                    } else {
                        app.driver.tapAlertButton("确定");
                    }
                },
            .succeeded = [used](ReplyFuzzApp& app) { return alertSays(app, used); },
            .close = closePopUp,
        });
    }
    return cases;
}

// Built during static initialization from the nine cases above.
const ReplyCases cases(verifyCases());

}  // namespace
