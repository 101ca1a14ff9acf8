#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "ManageShop.h"
#include "ManageSteps.h"
#include "ReplyFuzz.h"
#include "shell/MainController.h"
#include "ui/NavigationController.h"

// Where the reply-fuzz cases of the management tab's screens start from: the tab's
// navigation, its top screen, the menu, and a list opened from it or pulled down.
namespace manage_reply_steps {

inline constexpr int kTab = 2;

inline ui::NavigationController* tab(ReplyFuzzApp& app) {
    auto main = app.mainController();
    return main ? dynamic_cast<ui::NavigationController*>(main->childViewControllers().at(kTab).get())
                : nullptr;
}

template <class T>
std::shared_ptr<T> top(ReplyFuzzApp& app) {
    auto nav = tab(app);
    return nav ? std::dynamic_pointer_cast<T>(nav->topViewController()) : nullptr;
}

// Signed in with the management shop answering, on the management menu.
inline void arrangeMenu(ReplyFuzzApp& app) {
    app.keep<ManageShop>().install(app.server);
    app.answerNoStores();
    app.presetSignedIn();
    app.launch();
    app.settle();
    app.showTab(kTab);
}

// The list of the menu's entry: opened from the menu, or pulled down when it shows already.
template <class List>
void openOrReload(ReplyFuzzApp& app, const char* entry) {
    if (auto list = top<List>(app)) {
        manage_steps::pullDown(app.driver, app.server, *list->tableView.lock());
        return;
    }
    if (auto nav = tab(app)) nav->popToRootViewControllerAnimated(false);
    app.settle();
    app.driver.tap(entry);
}

// Taps the row showing `text` and lets the pushed screen load.
inline void tapRow(ReplyFuzzApp& app, const char* text) {
    app.driver.tap(text);
    app.settle();
    app.driver.advance(base::Millis{400});
    app.settle();
}

}  // namespace manage_reply_steps
