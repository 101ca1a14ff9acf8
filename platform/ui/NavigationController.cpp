/*
 * Keeps a stack of screens as its child controllers, with the last child on top, and shows that
 * screen's view under a lazily made navigation bar inside a container view. Push, pop and replace
 * change the child list first and then call transition(), which places the new top view and either
 * finishes at once or slides the views. The cleanup lives in finishTransition_ until it runs. Any
 * new stack change first runs finishTransitionNow(), so a pending cleanup always runs against the
 * stack it was made for. While transitioning_ is set, layoutContainer() leaves the top view alone
 * so it does not jump to its final frame in the middle of the slide.
 */
#include "ui/NavigationController.h"

#include <algorithm>

#include "base/Log.h"
#include "ui/Appearance.h"
#include "ui/Device.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationControllerDelegate.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

// The controller's own view: lays out the bar and the top screen when its size changes.
class NavigationController::ContainerView : public View {
public:
    ContainerView(NavigationController* owner, const gfx::Rect& frame) : View(frame), owner_(owner) {}
    // owner_ is a raw pointer; the controller's destructor clears it, so a late layout pass on a
    // view that outlives the controller does nothing.
    void layoutSubviews() override {
        if (owner_) owner_->layoutContainer();
    }
    NavigationController* owner_;
};

// A null root leaves the stack empty, and topViewController() then returns null.
NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (root) {
        addChildViewController(root);
        root->didMoveToParentViewController(this);
    }
}

NavigationController::~NavigationController() {
    // isViewLoaded() is checked first so the destructor never loads a view just to detach it.
    if (auto* container = dynamic_cast<ContainerView*>(isViewLoaded() ? view().get() : nullptr)) {
        container->owner_ = nullptr;
    }
    // The back action holds a raw pointer to this controller, so it is cleared before the
    // controller goes away.
    if (bar_) bar_->setBackAction(nullptr);
}

// The bar is made on first use, which can be before the view loads, for example from
// contentFrameFor().
std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
    if (!bar_) {
        bar_ = std::make_shared<NavigationBar>();
        NavigationController* self = this;
        bar_->setBackAction([self] { self->popViewControllerAnimated(true); });
    }
    return bar_;
}

void NavigationController::loadView() {
    // On iOS 7 profiles the container covers the whole screen, with the status bar drawn over it;
    // otherwise it takes the application frame, which is below the status bar.
    const gfx::Rect frame =
        Device::current().isIOS7OrLater() ? Screen::mainScreen().bounds() : Screen::mainScreen().applicationFrame();
    auto container = std::make_shared<ContainerView>(this, frame);
    container->setBackgroundColor(gfx::Color::whiteColor());
    setView(container);
    auto bar = navigationBar();
    container->addSubview(bar);
    // The top screen's view goes in at once (subclasses need not call anything for it).
    layoutContainer();
    if (auto top = topViewController()) {
        auto v = top->view();
        v->setFrame(contentFrameFor(*top));
        // Inserting below the bar keeps the bar drawn over content that extends under it.
        container->insertSubviewBelow(v, bar.get());
    }
    updateNavigationBar();
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    const auto& stack = childViewControllers();
    return stack.empty() ? nullptr : stack.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    auto top = topViewController();
    if (top) {
        if (auto presented = top->presentedViewController()) return presented;
    }
    return top;
}

// The frame comes from the container's bounds, or from the screen when the view is not loaded.
// Worked on iOS 7 with opaque-bar bounds {0,0,320,568}: the screen starts at 20 + 44 = 64, giving
// {0,64,320,504}. On iOS 6 with {0,0,320,480} it gives {0,44,320,436}. With the bar hidden, or a
// screen that lies under the bar, the frame is the full bounds.
gfx::Rect NavigationController::contentFrameFor(const ViewController& controller) {
    const gfx::Rect b = isViewLoaded() ? view()->bounds() : Screen::mainScreen().bounds();
    if (barHidden_) return b;
    if (Device::current().isIOS7OrLater()) {
        const double barBottom = Screen::kStatusBarHeight + NavigationBar::kHeight;
        const bool underBar = (controller.edgesForExtendedLayout() & RectEdge::Top) &&
                              (navigationBar()->isTranslucent() || controller.extendedLayoutIncludesOpaqueBars());
        if (underBar) return b;
        return {b.x(), b.y() + barBottom, b.width(), b.height() - barBottom};
    }
    return {b.x(), b.y() + NavigationBar::kHeight, b.width(), b.height() - NavigationBar::kHeight};
}

void NavigationController::layoutContainer() {
    if (!isViewLoaded()) return;
    const gfx::Rect b = view()->bounds();
    const double y = Device::current().isIOS7OrLater() ? Screen::kStatusBarHeight : 0;
    navigationBar()->setFrame({b.x(), b.y() + y, b.width(), NavigationBar::kHeight});
    navigationBar()->setHidden(barHidden_);
    // During a transition the top view's frame belongs to the slide; the finish closure calls this
    // again afterwards.
    if (transitioning_) return;
    // The top view is resized only when it already sits in this container, so a view still held
    // elsewhere is not moved.
    if (auto top = topViewController(); top && top->isViewLoaded() && top->view()->superview() == view().get()) {
        top->view()->setFrame(contentFrameFor(*top));
    }
}

// The animated flag is not used; the change and the relayout take effect at once.
void NavigationController::setNavigationBarHidden(bool hidden, bool /*animated*/) {
    barHidden_ = hidden;
    layoutContainer();
}

void NavigationController::updateNavigationBar() {
    auto top = topViewController();
    if (!top) return;
    const auto& stack = childViewControllers();
    std::string backTitle;
    if (stack.size() > 1) {
        const auto& previous = stack[stack.size() - 2];
        // The back title comes from the previous screen's navigation item, or from that screen's
        // own title when the item's title is empty.
        backTitle = previous->navigationItem()->title().empty() ? previous->title() : previous->navigationItem()->title();
    }
    auto item = top->navigationItem();
    // The handler holds the controller weakly, so an item that outlives it refreshes nothing and
    // does not keep it alive.
    std::weak_ptr<ViewController> weakSelf = sharedController();
    item->setChangeHandler([weakSelf] {
        if (auto self = std::dynamic_pointer_cast<NavigationController>(weakSelf.lock())) self->updateNavigationBar();
    });
    navigationBar()->showItem(item, top->title(), stack.size() > 1, backTitle);
}

void NavigationController::tellWillShow(ViewController& controller, bool animated) {
    auto delegate = delegate_.lock();
    // The delegate is told only if it implements this interface; a missing or expired delegate is
    // skipped.
    if (auto* d = dynamic_cast<NavigationControllerWillShowViewController*>(delegate.get())) {
        d->navigationControllerWillShowViewController(this, &controller, animated);
    }
}

void NavigationController::tellDidShow(ViewController& controller, bool animated) {
    auto delegate = delegate_.lock();
    if (auto* d = dynamic_cast<NavigationControllerDidShowViewController*>(delegate.get())) {
        d->navigationControllerDidShowViewController(this, &controller, animated);
    }
}

void NavigationController::prepareToAppear(bool animated) {
    // The first screen is "shown" when the controller first appears.
    if (shownOnce_) return;
    shownOnce_ = true;
    if (auto top = topViewController()) {
        // keep holds the top screen alive while the delegate runs, even if the delegate changes
        // the stack.
        std::shared_ptr<ViewController> keep = top;
        tellWillShow(*top, animated);
        updateNavigationBar();
        // The flag pairs this will-show with the single did-show that finishAppearing() sends.
        firstShowPending_ = true;
    }
}

void NavigationController::finishAppearing(bool animated) {
    if (!firstShowPending_) return;
    firstShowPending_ = false;
    if (auto top = topViewController()) tellDidShow(*top, animated);
}

void NavigationController::finishTransitionNow() {
    if (!finishTransition_) return;
    // keep holds the controller alive while the closure runs.
    std::shared_ptr<ViewController> keep = sharedController();
    // The closure is moved out and cleared before it runs, so a nested call to this method finds
    // nothing and the cleanup never runs twice.
    auto finish = std::move(finishTransition_);
    finishTransition_ = nullptr;
    finish();
}

void NavigationController::transition(const std::shared_ptr<ViewController>& from, bool forward, bool animated,
                                      std::vector<std::shared_ptr<ViewController>> leaving) {
    std::shared_ptr<ViewController> to = topViewController();
    // Nothing happens when the stack is empty.
    if (!to) return;
    std::shared_ptr<ViewController> keepSelf = sharedController();
    std::shared_ptr<View> container = view();
    std::shared_ptr<View> toView = to->view();
    tellWillShow(*to, animated);
    // The old view only counts when it is a different screen and is still in this container;
    // otherwise there is nothing to slide out.
    std::shared_ptr<View> fromView =
        from && from != to && from->isViewLoaded() && from->view()->superview() == container.get() ? from->view()
                                                                                                  : nullptr;
    const bool inWindow = container->window() != nullptr;
    // The slide needs a window and an outgoing view; without either the transition completes at
    // once.
    const bool animate = animated && inWindow && fromView;
    const gfx::Rect target = contentFrameFor(*to);

    auto appearance = std::make_shared<AppearanceTransition>(animate);
    {
        AppearanceGuard guard;
        AppearanceTransition::Open open(*appearance);
        // The outgoing view's appearance batch joins the shared appearance object, which the
        // finish closure completes.
        if (fromView) appearance->add(AppearanceBatch::begin(*fromView, false, animate));
        // The new view is placed at its final frame without animation so it does not animate in
        // from an old frame.
        View::performWithoutAnimation([&] { toView->setFrame(target); });
        if (toView->superview() != container.get()) container->insertSubviewBelow(toView, navigationBar().get());
        updateNavigationBar();
    }
    transitioning_ = true;
    // Each transition gets a new serial, so the completion of an older animation cannot finish a
    // newer transition.
    const std::uint64_t serial = ++transitionSerial_;
    NavigationController* self = this;
    // Held by this controller only (no strong link back to it).
    finishTransition_ = [self, to, from, fromView, appearance, leaving = std::move(leaving), animate] {
        // The old view stays if it is the top screen again, for example when it was pushed back
        // before this cleanup ran.
        if (fromView && fromView->superview() == self->view().get() && self->topViewController() != from) {
            fromView->removeFromSuperview();
        }
        // The old view's frame is reset from its slid-off position so that it is correct if the
        // view is shown again.
        if (fromView && from) View::performWithoutAnimation([&] { fromView->setFrame(self->contentFrameFor(*from)); });
        self->transitioning_ = false;
        self->layoutContainer();
        appearance->finish();
        // The did-show call reports whether the change actually animated, not what the caller
        // asked for.
        self->tellDidShow(*to, animate);
    };
    if (!animate) {
        finishTransitionNow();
        return;
    }
    const double width = container->bounds().width();
    const gfx::Rect fromFrame = fromView->frame();
    // The new view starts off screen. Worked with width 320: a push starts it at x + 320, and a
    // pop starts it at x − 96, partly under the old view.
    View::performWithoutAnimation([&] { toView->setFrame(target.offsetBy(forward ? width : -width * 0.3, 0)); });
    // A pop slides the old screen off over the one it uncovers.
    if (!forward) container->insertSubviewBelow(fromView, navigationBar().get());
    std::weak_ptr<ViewController> weakSelf = keepSelf;
    View::animateWithDuration(
        Window::kTransitionDuration, base::Millis{0}, AnimationCurve::EaseInOut,
        [&] {
            toView->setFrame(target);
            // The old view moves the opposite way: by −96 on a push and by +320 on a pop.
            fromView->setFrame(fromFrame.offsetBy(forward ? -width * 0.3 : width, 0));
        },
        [weakSelf, serial](bool) {
            auto strong = weakSelf.lock();
            auto* nav = dynamic_cast<NavigationController*>(strong.get());
            if (nav && nav->transitionSerial_ == serial) nav->finishTransitionNow();
        });
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    if (!controller) return;
    const auto& stack = childViewControllers();
    // A screen that is already on the stack is refused and logged, and nothing changes.
    if (std::find(stack.begin(), stack.end(), controller) != stack.end()) {
        base::logError("ui: pushing a screen that is already on the navigation stack is not supported");
        return;
    }
    finishTransitionNow();
    // The outgoing screen is taken before the new one is added, because adding it makes the new
    // one the top.
    std::shared_ptr<ViewController> from = topViewController();
    addChildViewController(controller);
    if (isViewLoaded()) transition(from, true, animated, {});
    // didMoveToParentViewController comes after the transition has placed the view.
    controller->didMoveToParentViewController(this);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    // With one screen or none there is nothing to pop, and null is returned.
    if (childViewControllers().size() <= 1) return nullptr;
    finishTransitionNow();
    std::shared_ptr<ViewController> popped = topViewController();
    popped->willMoveToParentViewController(nullptr);
    // Removing the screen first makes topViewController() the uncovered screen, which transition()
    // shows.
    popped->removeFromParentViewController();
    if (isViewLoaded()) transition(popped, false, animated, {popped});
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    std::vector<std::shared_ptr<ViewController>> popped;
    // The stack is copied because removing children changes childViewControllers().
    const auto stack = childViewControllers();
    auto it = std::find(stack.begin(), stack.end(), controller);
    // An empty result is returned when the target is not on the stack or is already on top.
    if (it == stack.end() || it + 1 == stack.end()) return popped;
    finishTransitionNow();
    std::shared_ptr<ViewController> from = topViewController();
    for (auto p = it + 1; p != stack.end(); ++p) popped.push_back(*p);
    // Screens are removed from the top down. Worked: for stack A B C D, popping to B returns [C,
    // D] and removes D, then C.
    for (auto p = popped.rbegin(); p != popped.rend(); ++p) {
        (*p)->willMoveToParentViewController(nullptr);
        (*p)->removeFromParentViewController();
    }
    if (isViewLoaded()) transition(from, false, animated, popped);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
    const auto& stack = childViewControllers();
    if (stack.empty()) return {};
    return popToViewController(stack.front(), animated);
}

void NavigationController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers,
                                              bool animated) {
    finishTransitionNow();
    std::shared_ptr<ViewController> from = topViewController();
    // A copy is iterated because removal changes the child list.
    for (const auto& old : std::vector<std::shared_ptr<ViewController>>(childViewControllers())) {
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end()) {
            old->willMoveToParentViewController(nullptr);
            old->removeFromParentViewController();
        }
    }
    // After this loop no old child is left, so the new list is attached in its own order.
    for (const auto& c : std::vector<std::shared_ptr<ViewController>>(childViewControllers())) {
        c->willMoveToParentViewController(nullptr);
        c->removeFromParentViewController();
    }
    for (const auto& c : controllers) {
        // Null entries are skipped.
        if (!c) continue;
        addChildViewController(c);
        c->didMoveToParentViewController(this);
    }
    if (isViewLoaded() && topViewController() != from) {
        // The change counts as a push when the old top is still in the new list or there was none.
        // Worked: [A,B] becoming [A,B,C] slides forward; [A,B,C] becoming [A] slides back.
        const bool forward = std::find(controllers.begin(), controllers.end(), from) != controllers.end() || !from;
        transition(from, forward, animated, {});
    } else if (isViewLoaded()) {
        // When the top is unchanged, only the bar is refreshed, for example to update the back
        // title.
        updateNavigationBar();
    }
}

}  // namespace ui
