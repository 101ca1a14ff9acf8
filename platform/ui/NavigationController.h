#pragma once

#include <memory>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/ViewController.h"

namespace ui {

class NavigationBar;

// A stack of screens under a navigation bar. Its view holds the top screen's view with the
// bar above it (others may insert views into it too). Pushes and pops take 350 ms on the
// main loop's clock when animated; appearance calls come will before and did after, and the
// delegate hears of every screen shown (the first one when the controller first appears).
//
// Bar geometry: on iOS 7 profiles the bar is 44 high at y 20 and its background covers y 0
// to 64; a screen lies under it unless its edges leave out the top or the bar is opaque
// (not translucent) and the screen does not extend under opaque bars, in which case it
// starts at y 64. On iOS 6 the bar is 44 high at the top and screens start at y 44.
class NavigationController : public ViewController {
public:
    explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);
    ~NavigationController() override;

    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // The popped screen, or null when only the root is left.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                     bool animated);
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, bool animated);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
    std::shared_ptr<ViewController> topViewController() const;
    // The top screen, or the screen it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    std::shared_ptr<NavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // Kept weakly; answers the NavigationController* delegate interfaces it implements.
    std::shared_ptr<Object> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<Object>& delegate) { delegate_ = delegate; }

    bool isTransitioning() const { return transitioning_; }
    // Where the top screen's view goes for a screen (the content frame below or under the bar).
    gfx::Rect contentFrameFor(const ViewController& controller);

    // The container view with the bar and the top screen's view.
    void loadView() override;
    // Shows the top screen's navigation item and title on the bar again.
    void updateNavigationBar();

protected:
    void prepareToAppear(bool animated) override;
    void finishAppearing(bool animated) override;

private:
    class ContainerView;
    void layoutContainer();
    void tellWillShow(ViewController& controller, bool animated);
    void tellDidShow(ViewController& controller, bool animated);
    // Replaces the shown screen `from` by the top screen; `forward`: a push.
    void transition(const std::shared_ptr<ViewController>& from, bool forward, bool animated,
                    std::vector<std::shared_ptr<ViewController>> leaving);
    void finishTransitionNow();

    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    std::weak_ptr<Object> delegate_;
    bool transitioning_ = false;
    bool shownOnce_ = false;
    std::function<void()> finishTransition_;
    std::uint64_t transitionSerial_ = 0;
    bool firstShowPending_ = false;
};

}  // namespace ui
