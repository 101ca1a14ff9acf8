#pragma once

namespace ui {

class NavigationController;
class ViewController;

// What a navigation controller's delegate may answer, one small interface per call. Both
// are told for every screen the controller shows: pushes, pops and the first screen.

class NavigationControllerWillShowViewController {
public:
    virtual ~NavigationControllerWillShowViewController() = default;
    virtual void navigationControllerWillShowViewController(NavigationController* navigationController,
                                                            ViewController* viewController, bool animated) = 0;
};

class NavigationControllerDidShowViewController {
public:
    virtual ~NavigationControllerDidShowViewController() = default;
    virtual void navigationControllerDidShowViewController(NavigationController* navigationController,
                                                           ViewController* viewController, bool animated) = 0;
};

}  // namespace ui
