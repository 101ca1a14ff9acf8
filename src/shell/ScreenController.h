#pragma once

#include <memory>

#include "ui/ViewController.h"

namespace kit {
class ProgressHUD;
}
namespace ui {
class TableView;
}

// The conventions every screen of the application follows: the standard navigation bar
// style, the progress overlay shown while a request runs, and the sign-in gate.
class ScreenController : public ui::ViewController {
public:
    // On iOS 7 and later: the view stays below an opaque bar whose title is white
    // "HelveticaNeue-Bold" 18. Earlier systems keep the bar as it is.
    void applyStandardBarStyle();
    // Shows the screen's progress overlay, made over the screen's view the first time.
    void showHUD();
    // Hides the overlay when there is one.
    void hideHUD();
    // Presents a new sign-in screen in its own navigation controller, without animation;
    // does nothing while a sign-in screen is already presented.
    void presentLoginScreen();

    // The table of a list screen: the layout file's (`outlet`), or a new one filling the view
    // when the file has none. The screen becomes its delegate and data source; it has no
    // separators and the list background (RGB 240, 240, 240); the view and the table take
    // the frame under the navigation bar (the application frame's x and width, its height
    // less 44).
    std::shared_ptr<ui::TableView> setUpListTable(std::weak_ptr<ui::TableView>& outlet);

    std::shared_ptr<kit::ProgressHUD> progressHUD() const { return _progressHUD; }

protected:
    std::shared_ptr<kit::ProgressHUD> _progressHUD;
};
