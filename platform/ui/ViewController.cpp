/*
 * Builds and manages one screen's controller. Its view is made on first request, either from a
 * layout file or as a view the size of the screen. Parents hold their children strongly, while
 * each child points back to its parent with a raw pointer. Presentation and dismissal are sent to
 * the Window that holds the view, and the Window sets the presented_ and presenting_ links. A
 * present or dismiss asked for while an AppearanceGuard is active is retried once the guard
 * settles. Appearance state moves from Disappeared to Appearing to Appeared to Disappearing
 * through paired begin and end calls.
 */
#include "ui/ViewController.h"

#include <algorithm>

#include "base/Log.h"
#include "ui/Appearance.h"
#include "ui/Device.h"
#include "ui/LayoutLoader.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

ViewController::ViewController() = default;

// Back-pointers are cleared only where they still name this controller, so a view or child already
// taken over by another owner keeps its new link. Children hold a raw parent pointer, which would
// dangle without this.
ViewController::~ViewController() {
    if (view_ && view_->viewController() == this) view_->setViewController(nullptr);
    for (auto& child : children_) {
        if (child->parent_ == this) child->parent_ = nullptr;
    }
}

std::shared_ptr<View> ViewController::view() {
    // loadingView_ makes a nested view() call from inside loadView return the current view_, which
    // may still be null, instead of recursing into loading.
    if (view_ || loadingView_) return view_;
    loadingView_ = true;
    loadView();
    loadingView_ = false;
    // loadView set no view. On iOS 7 and later the fallback covers the whole screen; earlier
    // systems use the screen's application frame.
    if (!view_) {
        const gfx::Rect frame =
            Device::current().isIOS7OrLater() ? Screen::mainScreen().bounds() : Screen::mainScreen().applicationFrame();
        setView(std::make_shared<View>(frame));
    }
    // viewDidLoad runs only on the call that did the loading. A view given earlier through setView
    // skips loadView and viewDidLoad, because the first check returns at once.
    viewDidLoad();
    return view_;
}

void ViewController::setView(const std::shared_ptr<View>& view) {
    // Setting the same view again would otherwise clear its controller link and then set it again.
    if (view_ == view) return;
    if (view_ && view_->viewController() == this) view_->setViewController(nullptr);
    view_ = view;
    if (view_) view_->setViewController(this);
}

void ViewController::loadView() {
    const std::string name = nibName();
    // With no layout file, view_ stays unset and view() builds the fallback view.
    if (name.empty() || !LayoutLoader::exists(name)) return;
    LayoutResult result = LayoutLoader::loadNibNamed(name, this);
    // Loading with this controller as owner may already have set view_ through a "view" outlet; in
    // that case the top-level objects are not searched.
    if (view_) return;
    // Without a "view" outlet the file's first top-level view is the screen's view.
    for (auto& object : result.objects) {
        if (auto v = std::dynamic_pointer_cast<View>(object)) {
            setView(v);
            return;
        }
    }
}

void ViewController::setTitle(const std::string& title) {
    title_ = title;
    // The title is stored in every case, but only a screen inside a navigation controller
    // refreshes a bar.
    if (auto nav = navigationController()) nav->updateNavigationBar();
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
    if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>();
    return navigationItem_;
}

// --- Containment

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    // Null, the controller itself, and a repeat add are ignored, so children_ never holds the same
    // child twice.
    if (!child || child.get() == this || child->parent_ == this) return;
    // A child that changes parents first leaves its old one, so it gets
    // didMoveToParentViewController(nullptr) before willMoveToParentViewController(this).
    if (child->parent_) child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    // Adding a child neither places its view nor calls didMoveToParentViewController.
    child->parent_ = this;
}

void ViewController::removeFromParentViewController() {
    ViewController* parent = parent_;
    if (!parent) return;
    // The parent's children_ may hold the last strong reference to this controller. keep stops the
    // erase from destroying it in the middle of this method.
    std::shared_ptr<ViewController> keep = sharedController();
    auto& siblings = parent->children_;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; }),
                   siblings.end());
    // parent_ is cleared before the callback, so didMoveToParentViewController sees the controller
    // already detached.
    parent_ = nullptr;
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (ViewController* p = parent_; p; p = p->parent_) {
        // The walk starts at parent_ and moves upward, returning the first NavigationController it
        // finds. The result comes from sharedAs, so it is null for a controller that is not held
        // by a shared_ptr.
        if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav->sharedAs<NavigationController>();
    }
    return nullptr;
}

ViewController* ViewController::containmentRoot() {
    ViewController* root = this;
    while (root->parent_) root = root->parent_;
    return root;
}

// --- Modal presentation

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
    if (!controller) return;
    // The retry goes through the same checks once the appearance calls are over, so a screen can
    // be presented from its own viewWillAppear.
    if (AppearanceGuard::busy()) {
        // Appearance calls are under way (this may be viewWillAppear of a screen that is
        // just being shown): present as soon as they are done.
        std::weak_ptr<ViewController> weakSelf = sharedController();
        // A weak capture means a controller released before the guard settles is not kept alive or
        // presented. The completion is moved into the retry.
        AppearanceGuard::whenSettled([weakSelf, controller, animated, completion = std::move(completion)]() mutable {
            if (auto self = weakSelf.lock()) self->presentViewController(controller, animated, std::move(completion));
        });
        return;
    }
    // Presentation starts from the outermost container. For example, a screen inside a navigation
    // controller presents from the navigation controller.
    ViewController* context = containmentRoot();
    auto warn = [&](const std::string& why) {
        base::logWarning("Warning: Attempt to present " + controller->className() + " on " + context->className() +
                         " " + why);
    };
    // Only one presentation is allowed per context.
    if (context->presented_) {
        warn("which is already presenting " + context->presented_->className());
        return;
    }
    // The controller must be free, meaning it is neither a child of a container nor already
    // presented by anyone.
    if (controller->parent_ || !controller->presenting_.expired()) {
        warn("that is already shown elsewhere");
        return;
    }
    // The window is found through the root's loaded view; an unloaded view is treated as not being
    // in a window.
    Window* window = context->isViewLoaded() ? context->view_->window() : nullptr;
    if (!window) {
        warn("whose view is not in the window hierarchy!");
        return;
    }
    // A screen whose view was placed by hand (outside any container) presents from the
    // screen the window shows on top, as the platform's presentation context does.
    if (context->view_->superview() != window) {
        if (auto top = window->topViewController()) context = top.get();
        if (context->presented_) {
            warn("which is already presenting " + context->presented_->className());
            return;
        }
    }
    // This check covers the whole window, so any presentation or dismissal still animating blocks
    // a new one.
    if (window->isPresentationTransitioning()) {
        warn("while a presentation is in progress!");
        return;
    }
    window->presentController(*context, controller, animated, std::move(completion));
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    // Same deferral as in presentViewController.
    if (AppearanceGuard::busy()) {
        std::weak_ptr<ViewController> weakSelf = sharedController();
        AppearanceGuard::whenSettled([weakSelf, animated, completion = std::move(completion)]() mutable {
            if (auto self = weakSelf.lock()) self->dismissViewControllerAnimated(animated, std::move(completion));
        });
        return;
    }
    // The presenter dismisses what it presents; a presented screen (or a child of one) asks
    // its presenter.
    ViewController* presenter = nullptr;
    // The search goes from this controller up through its parents and stops at the first one that
    // is presenting something.
    for (ViewController* p = this; p && !presenter; p = p->parent_) {
        if (p->presented_) presenter = p;
    }
    // Otherwise this controller is, or is inside, a presented screen, so its presenter is whoever
    // presented its containment root.
    if (!presenter) {
        ViewController* root = containmentRoot();
        auto presenting = root->presenting_.lock();
        if (presenting) presenter = presenting.get();
    }
    // When there is nothing to dismiss, the completion still runs, synchronously.
    if (!presenter) {
        if (completion) completion();
        return;
    }
    Window* window = presenter->presented_ && presenter->presented_->isViewLoaded()
                         ? presenter->presented_->view_->window()
                         : nullptr;
    // The presented screen is not in a window. The links are cut with no animation or appearance
    // calls, and the completion runs at once.
    if (!window) {
        presenter->presented_->presenting_.reset();
        presenter->presented_.reset();
        if (completion) completion();
        return;
    }
    // A dismissal asked for during a transition is dropped with a warning, and its completion is
    // not called.
    if (window->isPresentationTransitioning()) {
        base::logWarning("Warning: Attempt to dismiss from view controller " + presenter->className() +
                         " while a presentation or dismiss is in progress!");
        return;
    }
    window->dismissController(*presenter, animated, std::move(completion));
}

// Walking upward means the children of a presented screen report the same presenter as the screen
// itself.
std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    for (const ViewController* p = this; p; p = p->parent_) {
        if (auto presenting = p->presenting_.lock()) return presenting;
    }
    return nullptr;
}

// A child reports what its nearest presenting ancestor presents.
std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    for (const ViewController* p = this; p; p = p->parent_) {
        if (p->presented_) return p->presented_;
    }
    return nullptr;
}

// --- Appearance

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    // While the guard lives, present and dismiss calls made from the callbacks below are deferred
    // until it settles.
    AppearanceGuard guard;
    // keep holds the controller so that no callback can destroy it partway through.
    std::shared_ptr<ViewController> keep = sharedController();
    if (isAppearing) {
        // A repeated begin in the same direction is ignored, so viewWillAppear is not sent twice.
        // A begin in the opposite direction while Appearing switches straight to Disappearing.
        if (appearance_ == AppearanceState::Appearing || appearance_ == AppearanceState::Appeared) return;
        appearance_ = AppearanceState::Appearing;
        appearAnimated_ = animated;
        // The view is loaded before any callback, so viewDidLoad always comes before
        // prepareToAppear and viewWillAppear.
        view();
        prepareToAppear(animated);
        viewWillAppear(animated);
    } else {
        if (appearance_ == AppearanceState::Disappearing || appearance_ == AppearanceState::Disappeared) return;
        appearance_ = AppearanceState::Disappearing;
        appearAnimated_ = animated;
        viewWillDisappear(animated);
    }
}

void ViewController::endAppearanceTransition() {
    AppearanceGuard guard;
    std::shared_ptr<ViewController> keep = sharedController();
    // End completes whichever direction is under way. In Appeared or Disappeared state it does
    // nothing.
    if (appearance_ == AppearanceState::Appearing) {
        appearance_ = AppearanceState::Appeared;
        finishAppearing(appearAnimated_);
        viewDidAppear(appearAnimated_);
    } else if (appearance_ == AppearanceState::Disappearing) {
        appearance_ = AppearanceState::Disappeared;
        viewDidDisappear(appearAnimated_);
    }
}

void ViewController::sendMemoryWarning() {
    std::shared_ptr<ViewController> keep = sharedController();
    didReceiveMemoryWarning();
    // Iterating over a copy of children_ lets a child detach itself during its warning without
    // invalidating the loop. The presented screen hears the warning after the children.
    for (auto& child : std::vector<std::shared_ptr<ViewController>>(children_)) child->sendMemoryWarning();
    if (presented_) presented_->sendMemoryWarning();
}

}  // namespace ui
