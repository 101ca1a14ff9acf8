/*
 * Hosts the root controller's view and everything shown above it: presented screens, pop-up
 * panels, an alert overlay and a keyboard view. Content is inserted below the overlay, and the
 * keyboard is kept above it. Modal presentation and dismissal set the controllers' presented_ and
 * presenting_ links, slide views vertically, and route appearance calls through
 * AppearanceTransition batches. For a short time after something new appears, a presentation guard
 * blocks touches, the wheel and alert keys, and abandons touches in flight. Touches are tracked
 * per id together with their hit view, gesture recognizers and enclosing scroll views, and a drag
 * past the slop hands a touch to a scroll view.
 */
#include "ui/Window.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "ui/AlertView.h"
#include "ui/Appearance.h"
#include "ui/Application.h"
#include "ui/Control.h"
#include "ui/Device.h"
#include "ui/GestureRecognizer.h"
#include "ui/KeyboardView.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextInput.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

namespace ui {

namespace {

// How far a finger moves before a scroll view takes the drag.
constexpr double kDragSlop = 10;

}  // namespace

// A default window covers the main screen's bounds.
Window::Window() : View(Screen::mainScreen().bounds()) { setUp(); }

Window::Window(const gfx::Rect& frame) : View(frame) { setUp(); }

Window::~Window() = default;

// The overlay and keyboard are added before any content, so content inserted later through
// insertContent lands below both of them.
void Window::setUp() {
    alertOverlay_ = std::make_shared<View>(bounds());
    alertOverlay_->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.4));
    alertOverlay_->setHidden(true);
    addSubview(alertOverlay_);
    keyboard_ = std::make_shared<KeyboardView>();
    keyboard_->setHidden(true);
    addSubview(keyboard_);
}

// --- Key window and root

void Window::makeKeyWindow() {
    // sharedAs yields null for a window that is not owned by a shared_ptr, and such a window
    // cannot become key.
    auto self = sharedAs<Window>();
    if (!self) {
        base::logError("ui: a window must be held by a shared_ptr to become the key window");
        return;
    }
    Application::shared().setKeyWindow(self);
}

void Window::makeKeyAndVisible() {
    makeKeyWindow();
    // visible_ decides whether setRootViewController places the root. A root set before this call
    // is placed here.
    visible_ = true;
    placeRoot();
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

gfx::Rect Window::contentFrame() const {
    // On iOS 7 and later, content runs under the status bar. Earlier systems give up
    // kStatusBarHeight at the top; for example, if that height is 20, a window 480 tall gives
    // content starting at y 20 with a height of 460.
    if (Device::current().isIOS7OrLater()) return bounds();
    gfx::Rect b = bounds();
    return {b.x(), b.y() + Screen::kStatusBarHeight, b.width(), b.height() - Screen::kStatusBarHeight};
}

void Window::setRootViewController(const std::shared_ptr<ViewController>& controller) {
    if (root_ == controller) return;
    // isViewLoaded is checked first so the old root's view is not loaded just to be removed. The
    // view is removed only if it sits directly in this window.
    if (root_ && root_->isViewLoaded() && root_->view()->superview() == this) root_->view()->removeFromSuperview();
    root_ = controller;
    if (visible_) placeRoot();
}

void Window::placeRoot() {
    if (!root_) return;
    // While the root presents a screen, its view stays out of the window.
    if (root_->presentedViewController()) return;
    auto view = root_->view();
    // If the view is already placed, it is neither inserted again nor given a new frame.
    if (view->superview() == this) return;
    view->setFrame(contentFrame());
    // Index 0 puts the root beneath the presented screens, pop-ups, the overlay and the keyboard.
    insertSubview(view, 0);
}

std::shared_ptr<ViewController> Window::topViewController() const {
    std::shared_ptr<ViewController> top = root_;
    while (top && top->presented_) top = top->presented_;
    return top;
}

void Window::insertContent(const std::shared_ptr<View>& view, const View* below) {
    // Inserting below the overlay also keeps content under the keyboard, which sits above the
    // overlay.
    insertSubviewBelow(view, below ? below : alertOverlay_.get());
}

// --- Modal presentation

void Window::presentController(ViewController& presenter, const std::shared_ptr<ViewController>& presented,
                               bool animated, std::function<void()> completion) {
    // presenting_ is weak, so it is holdPresenter, captured by finish, that keeps the presenter
    // alive until the slide ends.
    std::shared_ptr<ViewController> holdPresenter = presenter.sharedController();
    std::shared_ptr<View> covered = presenter.view();
    // The links are set before presented->view(), so the new screen's viewDidLoad can already see
    // its presenting controller.
    presenter.presented_ = presented;
    presented->presenting_ = holdPresenter;
    std::shared_ptr<View> shown = presented->view();
    const gfx::Rect target = contentFrame();
    shown->setFrame(target);
    // The guard uses its default duration and abandons any touches on the covered screen.
    guardPresentation(shown.get());

    auto transition = std::make_shared<AppearanceTransition>(animated);
    {
        // The guard defers any present or dismiss made from the appearance calls. The open
        // transition collects the covered view's disappearance batch and the insertion of the new
        // view.
        AppearanceGuard guard;
        AppearanceTransition::Open open(*transition);
        transition->add(AppearanceBatch::begin(*covered, false, animated));
        insertContent(shown, nullptr);
    }
    std::weak_ptr<Window> weakSelf = sharedAs<Window>();
    // shared records whether the window was owned at all. An unowned window cannot be watched
    // through weakSelf, so finish gives up only when a window that was shared has since died.
    const bool shared = !weakSelf.expired();
    auto finish = [this, weakSelf, shared, holdPresenter, covered, transition, completion = std::move(completion)](bool) {
        // A window that went away meanwhile has nothing left to finish.
        std::shared_ptr<Window> alive = weakSelf.lock();
        if (!alive && shared) return;
        presentationAnimating_ = false;
        // The covered screen leaves the window (its controllers are already disappearing).
        if (covered->window() == this) covered->removeFromSuperview();
        // The appearance calls of the transition finish after the slide and before the completion.
        transition->finish();
        if (completion) completion();
    };
    if (animated) {
        presentationAnimating_ = true;
        // The new view starts one window height below its target and slides up over
        // kTransitionDuration. presentationAnimating_ stays set until finish runs.
        View::performWithoutAnimation([&] { shown->setFrame(target.offsetBy(0, bounds().height())); });
        View::animateWithDuration(kTransitionDuration, base::Millis{0}, AnimationCurve::EaseInOut,
                                  [&] { shown->setFrame(target); }, finish);
    } else {
        // Without animation, finish runs synchronously, so the completion has run by the time
        // presentController returns.
        finish(true);
    }
}

void Window::dismissController(ViewController& presenter, bool animated, std::function<void()> completion) {
    std::shared_ptr<ViewController> holdPresenter = presenter.sharedController();
    // A copy is taken because finish resets presenter.presented_.
    std::shared_ptr<ViewController> presented = presenter.presented_;
    if (!presented) {
        if (completion) completion();
        return;
    }
    // Screens the presented one presents go first, at once.
    if (presented->presented_) dismissController(*presented, false, nullptr);

    std::shared_ptr<View> shown = presented->view();
    std::shared_ptr<View> covered = presenter.view();
    // The guard is lifted only if the view being dismissed is the one that set it.
    endGuardOf(shown.get());
    // Touches during the slide belong to neither screen.
    if (animated) guardPresentation(covered.get(), kTransitionDuration);
    auto transition = std::make_shared<AppearanceTransition>(animated);
    {
        AppearanceGuard guard;
        AppearanceTransition::Open open(*transition);
        transition->add(AppearanceBatch::begin(*shown, false, animated));
        // The covered view goes back at the content frame, just below the departing view, so the
        // slide reveals it.
        covered->setFrame(contentFrame());
        insertContent(covered, shown.get());
    }
    std::weak_ptr<Window> weakSelf = sharedAs<Window>();
    const bool shared = !weakSelf.expired();
    auto finish = [this, weakSelf, shared, holdPresenter, presented, shown, transition,
                   completion = std::move(completion)](bool) {
        // A window that went away meanwhile has nothing left to finish.
        std::shared_ptr<Window> alive = weakSelf.lock();
        if (!alive && shared) return;
        presentationAnimating_ = false;
        if (shown->window() == this) shown->removeFromSuperview();
        // The links are cut only in finish, so during the slide presentedViewController still
        // reports the screen and placeRoot keeps the root out.
        holdPresenter->presented_.reset();
        presented->presenting_.reset();
        transition->finish();
        if (completion) completion();
    };
    if (animated) {
        presentationAnimating_ = true;
        // The departing view slides from its current frame down by one window height.
        const gfx::Rect from = shown->frame();
        View::animateWithDuration(kTransitionDuration, base::Millis{0}, AnimationCurve::EaseInOut,
                                  [&] { shown->setFrame(from.offsetBy(0, bounds().height())); }, finish);
    } else {
        finish(true);
    }
}

// --- Pop-ups

void Window::presentPopup(const std::shared_ptr<View>& panel, const std::shared_ptr<View>& dimming) {
    // Null views and the window itself are refused.
    if (!panel || !dimming || panel.get() == this || dimming.get() == this) return;
    // A panel that is already shown is ignored.
    if (isPopupPresented(*panel)) return;
    Popup popup;
    popup.panel = panel;
    popup.dimming = dimming;
    gfx::Rect onScreen = panel->frame();
    // Stores the home superview weakly, along with the panel's index there, and converts the
    // panel's frame to window coordinates so it stays where it was on screen.
    if (View* home = panel->superview()) {
        popup.home = home->sharedView();
        const auto& siblings = home->subviews();
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i] == panel) popup.homeIndex = i;
        }
        onScreen = home->convertRectToView(panel->frame(), nullptr);
    }
    // homeFrame stays in the home view's coordinates so it can be restored on dismissal.
    popup.homeFrame = panel->frame();
    dimming->setFrame(bounds());
    // The dimming view goes in first so the panel ends up above it, and both stay under the alert
    // overlay.
    insertContent(dimming, nullptr);
    insertContent(panel, nullptr);
    // The frame is set after the move into the window, because it is now measured in window
    // coordinates.
    panel->setFrame(onScreen);
    popups_.push_back(std::move(popup));
    guardPresentation(panel.get());
}

void Window::dismissPopup(View& panel) {
    auto it =
        std::find_if(popups_.begin(), popups_.end(), [&](const Popup& p) { return p.panel.get() == &panel; });
    if (it == popups_.end()) return;
    // The record is moved out and erased before any view calls, so those calls cannot invalidate
    // it.
    Popup popup = std::move(*it);
    popups_.erase(it);
    endGuardOf(popup.panel.get());
    if (popup.dimming->superview() == this) popup.dimming->removeFromSuperview();
    std::shared_ptr<View> home = popup.home.lock();
    if (popup.panel->superview() == this) popup.panel->removeFromSuperview();
    if (home) {
        // The panel returns at its old index, clamped to the current subview count. For example,
        // index 5 in a home view that now has 3 subviews inserts at 3, the end. If the home view
        // is gone, the panel is only removed.
        home->insertSubview(popup.panel, std::min(popup.homeIndex, home->subviews().size()));
        popup.panel->setFrame(popup.homeFrame);
    }
}

bool Window::isPopupPresented(const View& panel) const {
    return std::any_of(popups_.begin(), popups_.end(),
                       [&](const Popup& p) { return p.panel.get() == &panel; });
}

// --- The guard of fresh presentations

void Window::guardPresentation(View* appearing, base::Millis duration) {
    // The later of the old and new deadlines wins, so a short guard never cuts a longer one short.
    guardUntil_ = std::max(guardUntil_, base::RunLoop::main().now() + duration);
    // Only the most recent appearing view is remembered as the one that can lift the guard early.
    guarded_ = appearing ? appearing->sharedView() : nullptr;
    // What the fingers were doing belongs to what is now covered.
    std::vector<int> ids;
    // The ids are collected first because abandonTouch runs callbacks that may change touches_.
    // Each id is looked up again before use.
    for (const auto& entry : touches_) ids.push_back(entry.first);
    for (int id : ids) {
        if (auto it = touches_.find(id); it != touches_.end()) abandonTouch(it->second);
    }
}

bool Window::isGuardingPresentation() const {
    return base::RunLoop::main().now() < guardUntil_;
}

base::Millis Window::presentationGuardRemaining() const {
    const base::Millis left = guardUntil_ - base::RunLoop::main().now();
    // The remaining time is clamped at zero once the deadline has passed.
    return left > base::Millis{0} ? left : base::Millis{0};
}

void Window::endGuardOf(const View* appearing) {
    std::shared_ptr<View> guarded = guarded_.lock();
    // Only the view that set the guard can lift it. A deadline of -1 leaves isGuardingPresentation
    // false for any run-loop time from -1 on.
    if (!appearing || guarded.get() != appearing) return;
    guarded_.reset();
    guardUntil_ = base::Millis{-1};
}

std::shared_ptr<View> Window::guardedView() const {
    if (!isGuardingPresentation()) return nullptr;
    std::shared_ptr<View> view = guarded_.lock();
    // The guarded view is returned only while the guard lasts and while the view is still in this
    // window.
    return view && view->window() == this ? view : nullptr;
}

// --- First responder and keyboard

View* Window::firstResponder() const {
    auto responder = firstResponder_.lock();
    return responder ? responder.get() : nullptr;
}

bool Window::makeFirstResponder(View* view) {
    std::shared_ptr<View> previous = firstResponder_.lock();
    // Making the current responder first again returns true without sending any callbacks.
    if (previous.get() == view) return true;
    std::shared_ptr<View> next = view ? view->sharedView() : nullptr;
    // A view not owned by a shared_ptr cannot be held weakly, so it is refused.
    if (view && !next) return false;
    // The new responder is stored before the callbacks, so they see it. The old responder resigns
    // before the new one becomes first.
    firstResponder_ = next;
    if (auto* field = dynamic_cast<TextField*>(previous.get())) field->didResignFirstResponder();
    if (auto* textView = dynamic_cast<TextView*>(previous.get())) textView->didResignFirstResponder();
    if (auto* field = dynamic_cast<TextField*>(next.get())) field->didBecomeFirstResponder();
    if (auto* textView = dynamic_cast<TextView*>(next.get())) textView->didBecomeFirstResponder();
    updateKeyboard();
    return true;
}

void Window::responderMayHaveLeft(View* subtree) {
    std::shared_ptr<View> responder = firstResponder_.lock();
    // Clears the responder when it lies inside a subtree that is leaving.
    if (responder && responder->isDescendantOfView(subtree)) makeFirstResponder(nullptr);
}

bool Window::isKeyboardVisible() const { return keyboardShown_; }

gfx::Rect Window::keyboardFrame() const { return keyboardShown_ ? keyboard_->frame() : gfx::Rect{}; }

void Window::updateKeyboard() {
    std::shared_ptr<View> responder = firstResponder_.lock();
    auto* input = dynamic_cast<TextInput*>(responder.get());
    std::shared_ptr<View> custom = input ? input->inputView() : nullptr;
    // The system keyboard shows for a TextInput without an inputView. A custom inputView shows
    // only if its bounds are not empty.
    const bool system = input && !custom;
    const bool show = system || (custom && !custom->bounds().isEmpty());
    const double height = system ? kKeyboardHeight : (custom ? custom->bounds().height() : 0);
    const gfx::Rect b = bounds();
    const gfx::Rect shownFrame{0, b.height() - height, b.width(), height};
    auto& center = base::NotificationCenter::defaultCenter();
    if (show) {
        keyboard_->setInputView(system ? nullptr : custom);
        keyboard_->setKeyboardType(input->keyboardType());
        const bool wasShown = keyboardShown_;
        // A hidden keyboard reports a starting frame one keyboard height below its shown frame,
        // which is where it slides in from.
        const gfx::Rect begin = wasShown ? keyboard_->frame() : shownFrame.offsetBy(0, height);
        // A keyboard already shown at the same frame posts nothing. Notifications are sent only
        // when the keyboard appears or changes height.
        if (!wasShown || !(begin == shownFrame)) {
            KeyboardInfo info{begin, shownFrame};
            center.post(kKeyboardWillShowNotification, info);
            keyboard_->setFrame(shownFrame);
            keyboard_->setHidden(false);
            keyboardShown_ = true;
            // The keyboard is brought to the front, above the alert overlay.
            bringSubviewToFront(keyboard_.get());
            center.post(kKeyboardDidShowNotification, info);
        }
    } else if (keyboardShown_) {
        const gfx::Rect begin = keyboard_->frame();
        // The hide notification's end frame is the current frame moved down by its own height.
        KeyboardInfo info{begin, begin.offsetBy(0, begin.height())};
        center.post(kKeyboardWillHideNotification, info);
        keyboard_->setHidden(true);
        keyboard_->setInputView(nullptr);
        keyboardShown_ = false;
        center.post(kKeyboardDidHideNotification, info);
    }
    // Layout runs in every case, so the alert placement follows the new keyboard top.
    setNeedsLayout();
}

bool Window::insertText(const std::string& text) {
    std::shared_ptr<View> responder = firstResponder_.lock();
    auto* input = dynamic_cast<TextInput*>(responder.get());
    if (!input) return false;
    input->insertText(text);
    return true;
}

bool Window::deleteBackward() {
    std::shared_ptr<View> responder = firstResponder_.lock();
    auto* input = dynamic_cast<TextInput*>(responder.get());
    if (!input) return false;
    input->deleteBackward();
    return true;
}

// --- Keys of the host's keyboard

AlertView* Window::visibleAlert() const {
    const auto& shown = alertOverlay_->subviews();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        // The alert added last, which is the topmost one, answers the keys.
        if (auto* alert = dynamic_cast<AlertView*>(it->get())) return alert;
    }
    return nullptr;
}

bool Window::pressKey(HostKey key) {
    assertMainThread();
    std::shared_ptr<Window> keep = sharedAs<Window>();
    // While an alert is up, every key but Tab and BackTab goes to it, and during the guard those
    // keys are swallowed unhandled.
    if (AlertView* alert = visibleAlert(); alert && key != HostKey::Tab && key != HostKey::BackTab) {
        if (isGuardingPresentation()) return false;
        int index = -1;
        if (key == HostKey::Return) {
            // Return picks the first other button, falling back to cancel. Escape picks cancel,
            // then the only button, then nothing; for example, an alert with just one button and
            // no cancel maps Escape to index 0.
            index = alert->firstOtherButtonIndex() >= 0 ? alert->firstOtherButtonIndex() : alert->cancelButtonIndex();
        } else if (key == HostKey::Escape) {
            index = alert->cancelButtonIndex() >= 0 ? alert->cancelButtonIndex()
                    : alert->numberOfButtons() == 1 ? 0
                                                    : -1;
        }
        if (index < 0) return false;
        std::shared_ptr<View> hold = alert->sharedView();
        alert->tapButtonAtIndex(index);
        return true;
    }
    switch (key) {
        // Without an alert, Return types a newline into the first responder, if there is one.
        case HostKey::Return: return insertText("\n");
        case HostKey::Escape: return false;
        case HostKey::Tab: return moveFocus(true);
        case HostKey::BackTab: return moveFocus(false);
    }
    return false;
}

bool Window::moveFocus(bool forward) {
    View* front = nullptr;
    // Focus moves only within the front layer: the alert overlay, then the top pop-up, then the
    // top screen.
    if (visibleAlert()) {
        front = alertOverlay_.get();
    } else if (!popups_.empty()) {
        front = popups_.back().panel.get();
    } else if (auto top = topViewController()) {
        front = top->view().get();
    }
    if (!front) return false;
    // Layout runs first so the frames used for ordering are current.
    layoutPass();
    // The text inputs a finger could reach now: shown, taking touches, on screen.
    struct Input {
        View* view;
        gfx::Rect frame;
    };
    std::vector<Input> inputs;
    const gfx::Rect screen = bounds();
    std::function<void(View&)> collect = [&](View& v) {
        // Hidden, nearly transparent (alpha of 0.01 or less) and non-interactive views are skipped
        // together with their whole subtree.
        if (v.isHidden() || v.alpha() <= 0.01 || !v.isUserInteractionEnabled()) return;
        if (dynamic_cast<TextInput*>(&v) && v.canBecomeFirstResponder()) {
            const gfx::Rect frame = v.convertRectToView(v.bounds(), nullptr);
            if (frame.intersects(screen)) inputs.push_back({&v, frame});
        }
        for (const auto& child : v.subviews()) collect(*child);
    };
    collect(*front);
    if (inputs.empty()) return false;
    std::stable_sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) {
        // Inputs are sorted in reading order. Tops within 0.5 points count as one row, ordered by
        // x; for example, y 100.2 and y 100.5 share a row.
        if (std::fabs(a.frame.y() - b.frame.y()) > 0.5) return a.frame.y() < b.frame.y();
        return a.frame.x() < b.frame.x();
    });
    const View* current = firstResponder_.lock().get();
    const auto at = std::find_if(inputs.begin(), inputs.end(), [&](const Input& i) { return i.view == current; });
    const std::size_t n = inputs.size();
    std::size_t next = 0;
    if (at != inputs.end()) {
        const auto i = static_cast<std::size_t>(at - inputs.begin());
        // Movement wraps around. With 3 inputs, going back from index 0 gives 2 and going forward
        // from 2 gives 0. With no current input, forward picks the first and backward picks the
        // last.
        next = forward ? (i + 1) % n : (i + n - 1) % n;
    } else if (!forward) {
        next = n - 1;
    }
    std::shared_ptr<View> target = inputs[next].view->sharedView();
    // A single input that is already focused has nowhere to move.
    if (target.get() == current) return false;
    return target->becomeFirstResponder();
}

// --- Alerts

void Window::attachAlert(const std::shared_ptr<AlertView>& alert) {
    // An alert that is already attached is ignored.
    if (!alert || alert->superview() == alertOverlay_.get()) return;
    // The screen's responder is remembered only if it lies outside the overlay, so it can be
    // restored when the last alert goes.
    if (auto responder = firstResponder_.lock(); responder && !responder->isDescendantOfView(alertOverlay_.get())) {
        responderBeforeAlert_ = responder;
    }
    alertOverlay_->addSubview(alert);
    alertOverlay_->setHidden(false);
    guardPresentation(alert.get());
    bringSubviewToFront(alertOverlay_.get());
    // The order here matters: the overlay rises above the content, then the keyboard rises above
    // the overlay.
    bringSubviewToFront(keyboard_.get());
    setNeedsLayout();
    // Layout runs at once so the alert has its frame before its text field becomes first
    // responder.
    layoutSubviews();
    if (auto field = alert->textFieldAtIndex(0)) {
        field->becomeFirstResponder();
    } else {
        // With no text field, the responder is cleared, which hides the keyboard.
        makeFirstResponder(nullptr);
    }
}

void Window::detachAlert(AlertView& alert) {
    if (alert.superview() != alertOverlay_.get()) return;
    endGuardOf(&alert);
    alert.removeFromSuperview();
    // While other alerts remain, the overlay stays up and focus is left alone.
    if (!alertOverlay_->subviews().empty()) return;
    alertOverlay_->setHidden(true);
    // The screen's own first responder takes focus back.
    std::shared_ptr<View> previous = responderBeforeAlert_.lock();
    responderBeforeAlert_.reset();
    // The old responder gets focus back only if it is still in this window and not hidden.
    // Otherwise a responder that has left every window is cleared.
    if (previous && previous->window() == this && !previous->isHidden()) {
        previous->becomeFirstResponder();
    } else if (auto responder = firstResponder_.lock(); responder && !responder->window()) {
        makeFirstResponder(nullptr);
    }
}

// --- Layout

void Window::scheduleLayoutPass() {
    // Passes are coalesced, so at most one pass is posted at a time.
    if (layoutScheduled_) return;
    std::weak_ptr<Window> weakSelf = sharedAs<Window>();
    // An unowned window cannot be reached from a posted task, so no pass is scheduled for it.
    if (weakSelf.expired()) return;
    layoutScheduled_ = true;
    base::RunLoop::main().post([weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->layoutScheduled_ = false;
            self->layoutPass();
        }
    });
}

void Window::layoutPass() {
    // Layout can mark further views (a table making cells); a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        layoutIfNeeded();
        bool again = false;
        std::function<void(View&)> marked = [&](View& v) {
            if (v.needsLayout()) again = true;
            for (auto& child : v.subviews()) {
                // The search stops descending once one marked view has been found.
                if (!again) marked(*child);
            }
        };
        marked(*this);
        if (!again) break;
    }
}

void Window::layoutSubviews() {
    const gfx::Rect b = bounds();
    alertOverlay_->setFrame(b);
    const double keyboardTop = keyboardShown_ ? keyboard_->frame().y() : b.height();
    for (auto& child : alertOverlay_->subviews()) {
        // The alert keeps between the status bar and the keyboard (or the screen's foot).
        const gfx::Size size =
            child->sizeThatFits({AlertView::kWidth, keyboardTop - 2 * Screen::kStatusBarHeight});
        // For example, in a window 480 tall with no keyboard, a status bar of 20 and an alert 200
        // tall, y = max(20, 140) = 140. With the keyboard top at 264, y = max(20, 32) = 32.
        const double y = std::max(Screen::kStatusBarHeight, (keyboardTop - size.height) / 2);
        // The alert is centred horizontally, and its position is rounded to whole points.
        child->setFrame({std::round((b.width() - size.width) / 2), std::round(y), size.width, size.height});
    }
}

// --- Rendering

std::shared_ptr<const gfx::Image> Window::renderImage() {
    // The bitmap is sized to the window and drawn at the main screen's scale.
    gfx::BitmapContext context(bounds().size, Screen::mainScreen().scale(), false);
    drawFrame(context.canvas());
    return context.image();
}

int Window::framePixels(double points) {
    return gfx::BitmapContext::pixelsFor(points, Screen::mainScreen().scale());
}

void Window::drawFrame(gfx::Canvas& canvas) {
    layoutPass();
    const gfx::Size size = bounds().size;
    // The one fill: what no view covers is black.
    canvas.fillRect({{0, 0}, size}, gfx::Color::black());
    const base::Millis now = base::RunLoop::main().now();
    canvas.save();
    canvas.translate(-bounds().x(), -bounds().y());
    // The window draws its own subviews (its frame is the screen).
    const gfx::Color bg = presentationBackgroundColor(now);
    if (!bg.isClear()) canvas.fillRect(bounds(), bg);
    // Iterating over a copy of the subviews means changes made while drawing cannot invalidate the
    // loop.
    for (auto& child : std::vector<std::shared_ptr<View>>(subviews())) child->renderTree(canvas, now);
    canvas.restore();
    if (!Device::current().isIOS7OrLater()) {
        // The opaque status bar of older systems.
        canvas.fillRect({0, 0, size.width, Screen::kStatusBarHeight}, gfx::Color::black());
    }
}

bool Window::savePng(const std::filesystem::path& path) {
    auto image = renderImage();
    // Returns false when either rendering or writing the file fails.
    return image && image->writePng(path);
}

// --- Touches

void Window::cancelViewTouches(Tracked& t) {
    // Cancelling happens at most once per touch. The touch is marked Cancelled before the view
    // hears about it.
    if (t.viewCancelled || !t.view) return;
    t.viewCancelled = true;
    t.touch->update(TouchPhase::Cancelled, t.touch->locationInView(nullptr), base::RunLoop::main().now());
    t.view->touchesCancelled({t.touch});
}

void Window::abandonTouch(Tracked& t) {
    // Everything is taken off the record first: the calls below may touch the window again.
    std::shared_ptr<Touch> touch = t.touch;
    // A view that was already cancelled is not told again.
    std::shared_ptr<View> view = t.viewCancelled ? nullptr : t.view;
    std::shared_ptr<ScrollView> dragging = std::move(t.dragging);
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers = std::move(t.recognizers);
    t.dragging.reset();
    t.recognizers.clear();
    t.scrollViews.clear();
    t.viewCancelled = true;
    const TouchSet set{touch};
    // The scroll drag ends, then the recognizers are cancelled and reset, and the view is
    // cancelled last.
    if (dragging) dragging->endDragging(*touch);
    for (auto& r : recognizers) {
        r->touchesCancelled(set);
        r->reset();
    }
    if (view) {
        touch->update(TouchPhase::Cancelled, touch->locationInView(nullptr), base::RunLoop::main().now());
        view->touchesCancelled(set);
    }
}

void Window::recognizerDidRecognize(GestureRecognizer& recognizer) {
    // Only recognizers that cancel touches in view affect views. The view of each touch feeding
    // this recognizer is cancelled, while the recognizers keep receiving the touch.
    if (!recognizer.cancelsTouchesInView()) return;
    for (auto& [id, t] : touches_) {
        for (auto& r : t.recognizers) {
            if (r.get() == &recognizer) {
                cancelViewTouches(t);
                break;
            }
        }
    }
}

bool Window::scrollWheel(gfx::Point point, gfx::Point delta) {
    assertMainThread();
    // Wheel events are ignored during the guard and when both deltas are zero.
    if (isGuardingPresentation() || (delta.x == 0 && delta.y == 0)) return false;
    std::shared_ptr<Window> keep = sharedAs<Window>();
    layoutPass();
    std::shared_ptr<View> hit = hitTest(point);
    // A finger dragging by the opposite of the content's travel would scroll the same way.
    const gfx::Point finger{-delta.x, -delta.y};
    // The walk goes from the hit view outward to the first scroll view able to move. For example,
    // a wheel delta of (0, -30) is tested as a finger drag of (0, 30).
    for (View* v = hit.get(); v; v = v->superview()) {
        auto* scroll = dynamic_cast<ScrollView*>(v);
        if (!scroll || !scroll->canScrollForDrag(finger)) continue;
        std::shared_ptr<View> hold = scroll->sharedView();
        scroll->scrollByWheel(delta);
        return true;
    }
    return false;
}

void Window::sendTouch(TouchPhase phase, gfx::Point point, int touchId) {
    assertMainThread();
    const base::Millis now = base::RunLoop::main().now();
    std::shared_ptr<Window> keep = sharedAs<Window>();

    if (phase == TouchPhase::Began) {
        // If an id is reused while still tracked, its old touch is cancelled first.
        if (touches_.count(touchId)) sendTouch(TouchPhase::Cancelled, point, touchId);
        // Nothing takes a touch while a presentation is appearing.
        if (isGuardingPresentation()) return;
        layoutPass();
        std::shared_ptr<View> hit = hitTest(point);
        if (!hit) return;
        Tracked t;
        t.view = hit;
        t.start = point;
        t.touch = std::make_shared<Touch>(Touch::Private{}, touchId, this, hit, point, now);
        // Recognizers from the hit view up; a control keeps its touches against those above it.
        bool aboveControl = false;
        for (View* v = hit.get(); v; v = v->superview()) {
            if (!aboveControl) {
                for (auto& r : v->gestureRecognizers()) {
                    if (r->isEnabled()) t.recognizers.push_back(r);
                }
            }
            // The flag is set after v's own recognizers are collected, so a control keeps its own
            // recognizers but not those of its ancestors. Scroll views are collected at every
            // level.
            if (dynamic_cast<Control*>(v)) aboveControl = true;
            if (auto* scroll = dynamic_cast<ScrollView*>(v)) {
                if (auto held = scroll->sharedAs<ScrollView>()) t.scrollViews.push_back(held);
            }
        }
        auto& tracked = touches_[touchId] = std::move(t);
        const TouchSet set{tracked.touch};
        // A recognizer may recognize at once and cancel the view through recognizerDidRecognize.
        // The entry is therefore looked up again, and viewCancelled is checked, before the view
        // hears the touch.
        for (auto& r : std::vector(tracked.recognizers)) r->touchesBegan(set);
        auto it = touches_.find(touchId);
        if (it != touches_.end() && !it->second.viewCancelled) it->second.view->touchesBegan(set);
        return;
    }

    auto it = touches_.find(touchId);
    if (it == touches_.end()) return;
    Tracked& t = it->second;
    // The touch's phase and position are updated before anything is dispatched.
    t.touch->update(phase, point, now);
    const TouchSet set{t.touch};

    if (phase == TouchPhase::Moved) {
        // Once a scroll view holds the touch, every move goes only to it.
        if (t.dragging) {
            t.dragging->continueDragging(*t.touch);
            return;
        }
        const gfx::Point delta = point - t.start;
        // The drag must go beyond kDragSlop. A delta of (6, 8) has length exactly 10 and stays
        // put, while (6, 9), about 10.8, lets a scroll view take over. The innermost scroll view
        // able to move wins.
        if (!t.scrollViews.empty() && std::hypot(delta.x, delta.y) > kDragSlop) {
            for (auto& scroll : t.scrollViews) {
                if (!scroll->canScrollForDrag(delta)) continue;
                // The scroll view takes the finger: the view and the recognizers let go.
                if (t.view.get() != scroll.get()) {
                    cancelViewTouches(t);
                }
                for (auto& r : t.recognizers) r->touchesCancelled(set);
                t.recognizers.clear();
                t.dragging = scroll;
                t.touch->update(TouchPhase::Moved, point, now);
                scroll->beginDragging(t.start);
                scroll->continueDragging(*t.touch);
                return;
            }
        }
        for (auto& r : std::vector(t.recognizers)) r->touchesMoved(set);
        if (!t.viewCancelled) t.view->touchesMoved(set);
        return;
    }

    // Ended or cancelled: the touch is over.
    Tracked done = std::move(t);
    touches_.erase(it);
    // A dragged touch ends only at the scroll view, since the view and recognizers were released
    // when the drag began.
    if (done.dragging) {
        done.dragging->endDragging(*done.touch);
        return;
    }
    bool recognized = false;
    for (auto& r : done.recognizers) {
        if (phase == TouchPhase::Ended) {
            r->touchesEnded(set);
        } else {
            r->touchesCancelled(set);
        }
        if (r->hasRecognized() && r->cancelsTouchesInView()) recognized = true;
    }
    if (!done.viewCancelled) {
        // If a recognizer that cancels touches has recognized, or the touch itself was cancelled,
        // the view gets touchesCancelled instead of touchesEnded.
        if (recognized || phase == TouchPhase::Cancelled) {
            done.viewCancelled = true;
            done.touch->update(TouchPhase::Cancelled, point, now);
            done.view->touchesCancelled(set);
        } else {
            done.view->touchesEnded(set);
        }
    }
    // The recognizers are reset only after the view has heard the end.
    for (auto& r : done.recognizers) r->reset();
}

}  // namespace ui
