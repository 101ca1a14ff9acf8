#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Object.h"

namespace ui {

class NavigationController;
class NavigationItem;
class View;

// Which edges a controller's view extends under the bars (iOS 7 profiles).
namespace RectEdge {
constexpr unsigned None = 0;
constexpr unsigned Top = 1 << 0;
constexpr unsigned Left = 1 << 1;
constexpr unsigned Bottom = 1 << 2;
constexpr unsigned Right = 1 << 3;
constexpr unsigned All = Top | Left | Bottom | Right;
}  // namespace RectEdge

// One screen. Its view is made on first access: from the layout file named after the class
// (nibName()) when the bundle has one, else a plain view of the screen's size; viewDidLoad
// runs once after that. Appearance calls follow the view into and out of the window (tab
// swaps, pushes, pops, modal presentation and dismissal), will-appear before and
// did-appear after any transition animation.
class ViewController : public Object {
public:
    enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

    ViewController();
    ~ViewController() override;

    // --- View
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(const std::shared_ptr<View>& view);
    // Makes the view: loads the layout file nibName() with this controller as owner when it
    // exists (the view is the top-level view bound to the "view" outlet, or the first
    // top-level view), else a plain white-less view of the screen's size.
    virtual void loadView();
    // The layout file's name; the class name by default.
    virtual std::string nibName() const { return className(); }
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void didReceiveMemoryWarning() {}

    const std::string& title() const { return title_; }
    // A screen shown by a navigation controller updates the bar's title.
    void setTitle(const std::string& title);
    // Made on first access.
    std::shared_ptr<NavigationItem> navigationItem();

    // --- Containment
    ViewController* parentViewController() const { return parent_; }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    // Calls willMoveToParentViewController(this) on the child (not did: the container calls
    // didMoveToParentViewController when it has placed the child's view).
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    // Calls didMoveToParentViewController(nullptr).
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
    virtual void didMoveToParentViewController(ViewController* /*parent*/) {}
    // The nearest navigation controller among this controller and its parents.
    std::shared_ptr<NavigationController> navigationController() const;

    // --- Modal presentation. One presentation at a time per window: presenting while this
    // screen's context already presents another, or while a presentation or dismissal is
    // animating, is ignored with a logged warning, as the platform does. Presenting from an
    // appearance call (viewWillAppear of the first screen at launch) takes place as soon as
    // the appearance calls under way are done.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = nullptr);
    // Dismisses the screen this controller presents, or else the presented screen that this
    // controller is (or is inside).
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = nullptr);
    std::shared_ptr<ViewController> presentingViewController() const;
    std::shared_ptr<ViewController> presentedViewController() const;

    // --- Bars
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool on) { hidesBottomBarWhenPushed_ = on; }
    // iOS 7 layout: the edges under the bars (default all), whether opaque bars count
    // (default false), and status bar capture of modal screens (default false). A screen
    // whose edges leave out the top, or whose bar is opaque without
    // extendedLayoutIncludesOpaqueBars, lies below its navigation bar.
    unsigned edgesForExtendedLayout() const { return edges_; }
    void setEdgesForExtendedLayout(unsigned edges) { edges_ = edges; }
    bool extendedLayoutIncludesOpaqueBars() const { return includesOpaqueBars_; }
    void setExtendedLayoutIncludesOpaqueBars(bool on) { includesOpaqueBars_ = on; }
    bool modalPresentationCapturesStatusBarAppearance() const { return capturesStatusBar_; }
    void setModalPresentationCapturesStatusBarAppearance(bool on) { capturesStatusBar_ = on; }

    // --- Appearance bookkeeping (containers drive it; see AppearanceBatch).
    AppearanceState appearanceState() const { return appearance_; }
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    // Sends didReceiveMemoryWarning to this controller, its children and the screen it presents.
    void sendMemoryWarning();

    std::shared_ptr<ViewController> sharedController() { return sharedAs<ViewController>(); }

protected:
    // Called right before viewWillAppear, for containers (the navigation controller tells its
    // delegate about the screen it shows first).
    virtual void prepareToAppear(bool /*animated*/) {}
    // Called right before viewDidAppear.
    virtual void finishAppearing(bool /*animated*/) {}

private:
    friend class Window;
    // The outermost controller of this one's containment tree.
    ViewController* containmentRoot();

    std::shared_ptr<View> view_;
    bool loadingView_ = false;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    bool hidesBottomBarWhenPushed_ = false;
    unsigned edges_ = RectEdge::All;
    bool includesOpaqueBars_ = false;
    bool capturesStatusBar_ = false;
    AppearanceState appearance_ = AppearanceState::Disappeared;
    bool appearAnimated_ = false;
};

}  // namespace ui
