#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "ManageShop.h"
#include "ManageSteps.h"
#include "ReplyFuzz.h"
#include "shell/MainController.h"
#include "ui/NavigationController.h"

// Where the reply-fuzz cases of the management tab's screens start from: the menu, and a
// list opened from it or pulled down.
namespace manage_reply_steps {

inline constexpr int kTab = 2;

// Signed in with the management shop answering, on the management menu.
inline void arrangeMenu(ReplyFuzzApp& app) {
    app.keep<ManageShop>().install(app.server);
    app.answerNoStores();
    app.launchSignedIn();
    app.showTab(kTab);
}

// The list of the menu's entry: opened from the menu, or pulled down when it shows already.
template <class List>
void openOrReload(ReplyFuzzApp& app, const char* entry) {
    if (auto list = app.top<List>(kTab)) {
        manage_steps::pullDown(app.driver, app.server, *list->tableView.lock());
        return;
    }
    if (auto nav = app.tab(kTab)) nav->popToRootViewControllerAnimated(false);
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
