#pragma once

#include <memory>

#include "core/HttpDelegate.h"
#include "core/NetHttpManager.h"
#include "ui/ViewController.h"

namespace kit {
class ProgressHUD;
}
namespace ui {
class TableView;
}

// The conventions every screen of the application follows: the standard navigation bar
// style, the progress overlay shown while a request runs, and the sign-in gate. A reply
// to any of the screen's requests that carries `biz_user_status` 0 brings up the sign-in
// screen through the gate.
class ScreenController : public ui::ViewController, public HttpSignInGate {
public:
    // On iOS 7 and later: the view stays below an opaque bar whose title is white
    // "HelveticaNeue-Bold" 18. Earlier systems keep the bar as it is.
    void applyStandardBarStyle();
    // Shows the screen's progress overlay, made over the screen's view the first time.
    void showHUD();
    // Hides the overlay when there is one.
    void hideHUD();
    // Shows the overlay for the request of that number: from now on only its answer hides
    // the overlay (hideHUDFor), so the answer to an older request leaves it showing.
    void showHUDFor(NetHttpManager::RequestNumber request);
    // In requestDone: hides the overlay when `client` is answering the request that showed
    // it last.
    void hideHUDFor(const NetHttpManager& client);
    // Presents a new sign-in screen in its own navigation controller, without animation;
    // does nothing while a sign-in screen is already presented.
    void presentLoginScreen();
    // The gate for a reply that says the sign-in has ended.
    void signInNeeded() override { presentLoginScreen(); }

    // Whether the screen is what the clerk sees: the top of its navigation stack, on the
    // tab the dock shows, with nothing presented over the window's root. A reply for a
    // screen that is not pushes nothing.
    bool isShownOnTop() const;

    // The table of a list screen: the layout file's (`outlet`), or a new one filling the view
    // when the file has none. The screen becomes its delegate and data source; it has no
    // separators and the list background (RGB 240, 240, 240); the view and the table take
    // the frame under the navigation bar (the application frame's x and width, its height
    // less 44).
    std::shared_ptr<ui::TableView> setUpListTable(std::weak_ptr<ui::TableView>& outlet);

    std::shared_ptr<kit::ProgressHUD> progressHUD() const { return _progressHUD; }

protected:
    std::shared_ptr<kit::ProgressHUD> _progressHUD;

private:
    // The request that showed the overlay last (0: the overlay answers none in particular).
    NetHttpManager::RequestNumber hudRequest_ = 0;
};
