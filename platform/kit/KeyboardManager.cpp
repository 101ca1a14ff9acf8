/*
 * Lifts the key window's top screen so the first responder clears the software keyboard, and pins
 * a toolbar just above the keyboard. The keyboard show and hide notifications and the
 * editing-began notification are the entry points; each records keyboard state and then calls
 * adjust or restore. adjust works out the lift from the keyboard frame and the responder's rest
 * position. It holds the lifted view weakly, with that view's resting y, so restore can put it
 * back even after focus moves. The toolbar is built once and reused, and its button is guarded by
 * alive_.
 */
#include "kit/KeyboardManager.h"

#include <algorithm>
#include <any>

#include "base/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TextInput.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace kit {

namespace {

constexpr const char* kEditingBegan = "UITextFieldTextDidBeginEditingNotification";

// The class of the innermost screen whose view holds `view`; empty when none does.
std::string screenClassOf(const ui::View& view) {
    // Walks up the superview chain, so a field nested in a child controller's view reports that
    // inner controller rather than the top one.
    for (const ui::View* v = &view; v; v = v->superview()) {
        if (ui::ViewController* controller = v->viewController()) return controller->className();
    }
    return {};
}

// A responder that shows the software keyboard: text input without an input view of its own
// (or with one that has a size).
bool usesKeyboard(ui::View& responder) {
    auto* input = dynamic_cast<ui::TextInput*>(&responder);
    if (!input) return false;
    std::shared_ptr<ui::View> custom = input->inputView();
    return !custom || !custom->bounds().isEmpty();
}

}  // namespace

KeyboardManager& KeyboardManager::shared() {
    // The manager is released from its unique_ptr and never deleted, so the shared instance's
    // destructor never runs and its observers stay registered for the life of the process.
    static KeyboardManager* const manager = std::make_unique<KeyboardManager>().release();
    return *manager;
}

KeyboardManager::KeyboardManager() {
    auto& center = base::NotificationCenter::defaultCenter();
    // These lambdas capture this, which is why the destructor removes the observer first.
    center.addObserver(this, ui::kKeyboardWillShowNotification,
                       [this](const base::Notification& n) { keyboardWillShow(n); });
    center.addObserver(this, ui::kKeyboardWillHideNotification,
                       [this](const base::Notification& n) { keyboardWillHide(n); });
    center.addObserver(this, kEditingBegan, [this](const base::Notification&) { editingBegan(); });
}

KeyboardManager::~KeyboardManager() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    // Resetting alive_ expires the weak copy held by the toolbar button's action, so a later tap
    // does not reach done.
    alive_.reset();
    hideToolbar();
}

void KeyboardManager::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) {
        restore();
        hideToolbar();
    } else if (keyboardShown_) {
        adjust();
    }
}

void KeyboardManager::disableToolbarForClass(const std::string& controllerClassName) {
    toolbarDisabled_.insert(controllerClassName);
}

void KeyboardManager::enableToolbarForClass(const std::string& controllerClassName) {
    toolbarDisabled_.erase(controllerClassName);
}

bool KeyboardManager::isToolbarEnabledForClass(const std::string& controllerClassName) const {
    return toolbarDisabled_.count(controllerClassName) == 0;
}

void KeyboardManager::keyboardWillShow(const base::Notification& notification) {
    // The pointer form of any_cast yields null instead of throwing when the payload is not a
    // KeyboardInfo, and such a notification is ignored entirely.
    const auto* info = std::any_cast<ui::KeyboardInfo>(&notification.object);
    if (!info) return;
    keyboardShown_ = true;
    keyboardFrame_ = info->frameEnd;
    duration_ = info->duration;
    curve_ = info->curve;
    adjust();
}

void KeyboardManager::keyboardWillHide(const base::Notification& notification) {
    // Timing is taken when present, so the lowering follows the keyboard; otherwise the last
    // duration and curve are reused, and the view is lowered either way.
    if (const auto* info = std::any_cast<ui::KeyboardInfo>(&notification.object)) {
        duration_ = info->duration;
        curve_ = info->curve;
    }
    keyboardShown_ = false;
    restore();
    hideToolbar();
}

void KeyboardManager::editingBegan() {
    // Focus moved to another field while the keyboard stays up: no keyboard notification.
    if (keyboardShown_) adjust();
}

void KeyboardManager::adjust() {
    if (!enabled_ || !keyboardShown_) return;
    std::shared_ptr<ui::Window> window = ui::Application::shared().keyWindow();
    ui::View* responder = window ? window->firstResponder() : nullptr;
    std::shared_ptr<ui::ViewController> top = window ? window->topViewController() : nullptr;
    std::shared_ptr<ui::View> screen = top && top->isViewLoaded() ? top->view() : nullptr;
    // Any missing piece, a responder outside the top screen, or one without a keyboard undoes the
    // lift and removes the toolbar.
    if (!responder || !screen || !responder->isDescendantOfView(screen.get()) || !usesKeyboard(*responder)) {
        restore();
        hideToolbar();
        return;
    }
    std::shared_ptr<ui::View> lifted = lifted_.lock();
    // A screen other than the one lifted earlier is lowered first; the relock then sees null, so
    // the new screen starts from its own current y.
    if (lifted && lifted != screen) restore();
    lifted = lifted_.lock();
    // An already lifted screen keeps its saved rest y; otherwise its current y is the rest
    // position.
    const double restY = lifted ? restY_ : screen->frame().y();
    const double currentLift = restY - screen->frame().y();

    const bool toolbar = isToolbarEnabledForClass(screenClassOf(*responder));
    const double limit = keyboardFrame_.y() - (toolbar ? kToolbarHeight : 0) - kMargin;
    // Where the responder would be with the screen at rest.
    const gfx::Rect field =
        responder->convertRectToView(responder->bounds(), nullptr).offsetBy(0, currentLift);
    // Example: a keyboard top of 480 with the toolbar gives limit 480 - 44 - 10 = 426, so a field
    // whose rest maxY is 500 needs a lift of 74.
    double lift = std::max(0.0, field.maxY() - limit);
    // Never so far that the responder's top leaves the window's content area.
    lift = std::min(lift, std::max(0.0, field.minY() - window->contentFrame().y()));

    if (lift > 0) {
        // Rest y and the view are saved only on the first lift, so later adjustments still measure
        // from the true rest position.
        if (!lifted) {
            restY_ = restY;
            lifted_ = screen;
        }
        lift_ = lift;
        moveView(*screen, restY - lift);
    } else {
        restore();
    }
    if (toolbar) {
        showToolbar(*window, keyboardFrame_);
    } else {
        hideToolbar();
    }
}

void KeyboardManager::restore() {
    std::shared_ptr<ui::View> lifted = lifted_.lock();
    // State is cleared before moving, so lift() and liftedView() read as unlifted while the
    // animation runs; a view already destroyed is simply forgotten.
    lifted_.reset();
    lift_ = 0;
    if (lifted) moveView(*lifted, restY_);
}

void KeyboardManager::moveView(ui::View& view, double y) {
    gfx::Rect frame = view.frame();
    if (frame.y() == y) return;
    frame.origin.y = y;
    ui::View* target = &view;
    // The move uses the timing last taken from a keyboard notification, so the screen travels with
    // the keyboard.
    ui::View::animateWithDuration(duration_, base::Millis{0}, curve_, [&] { target->setFrame(frame); });
}

std::shared_ptr<ui::View> KeyboardManager::toolbar() {
    // The fixed-width layout is stretched by the autoresizing masks once showToolbar sets the
    // window's width.
    if (toolbar_) return toolbar_;
    toolbar_ = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, kToolbarHeight});
    toolbar_->setBackgroundColor(gfx::Color::rgb255(247, 247, 247));
    toolbar_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    auto line = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 0.5});
    line->setBackgroundColor(gfx::Color::rgb255(178, 178, 178));
    line->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    toolbar_->addSubview(line);
    auto button = std::make_shared<ui::Button>(gfx::Rect{320 - 64, 0, 64, kToolbarHeight});
    button->setTitle("完成", ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::rgb255(0, 122, 255), ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::rgb255(0, 122, 255, 0.4), ui::ControlState::Highlighted);
    button->titleLabel()->setFont(gfx::Font::boldSystemFont(16));
    button->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin);
    std::weak_ptr<bool> alive = alive_;
    button->addAction(
        [this, alive](ui::Control&) {
            if (alive.lock()) done();
        },
        ui::ControlEvent::TouchUpInside);
    toolbar_->addSubview(button);
    return toolbar_;
}

bool KeyboardManager::isToolbarShown() const {
    return toolbar_ && toolbar_->window();
}

void KeyboardManager::showToolbar(ui::View& window, const gfx::Rect& keyboard) {
    std::shared_ptr<ui::View> bar = toolbar();
    // The bar sits directly on the keyboard's top edge and spans the window's full width.
    bar->setFrame({0, keyboard.y() - kToolbarHeight, window.bounds().width(), kToolbarHeight});
    // The bar is added only when it is not already in this window, then raised so views added
    // later do not cover it.
    if (bar->superview() != &window) window.addSubview(bar);
    window.bringSubviewToFront(bar.get());
}

void KeyboardManager::hideToolbar() {
    if (toolbar_ && toolbar_->superview()) toolbar_->removeFromSuperview();
}

void KeyboardManager::done() {
    // The local copy keeps the toolbar alive through the call; a toolbar that is in no window does
    // nothing.
    std::shared_ptr<ui::View> bar = toolbar_;
    if (ui::Window* window = bar ? bar->window() : nullptr) {
        if (ui::View* responder = window->firstResponder()) responder->resignFirstResponder();
    }
}

}  // namespace kit
