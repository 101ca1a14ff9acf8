#pragma once

#include <memory>

#include "ui/ViewController.h"

namespace kit {
class ProgressHUD;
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

    std::shared_ptr<kit::ProgressHUD> progressHUD() const { return _progressHUD; }

protected:
    std::shared_ptr<kit::ProgressHUD> _progressHUD;
};
