/*
 * Drives a window for screen tests by turning finds, taps, drags, typing and key presses into
 * calls on the window and the main run loop. Each operation looks up its window through target(),
 * so a driver built without one follows whichever window is key when the call is made. Finding
 * walks the laid-out view tree in drawing order and keeps the last match, the view drawn on top.
 * Touch operations check that the view is visible, wait out the presentation guard when it belongs
 * to what is appearing, then send touch phases at its centre. Time moves only through the main run
 * loop.
 */
#include "support/ScreenDriver.h"

#include <cstdlib>
#include <sstream>

#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/Text.h"
#include "gfx/Image.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/KeyboardView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace support {

ScreenDriver::ScreenDriver(std::shared_ptr<ui::Window> window) : window_(std::move(window)) {}

std::shared_ptr<ui::Window> ScreenDriver::target() const {
    // Checked again at each call, so a driver built with null follows changes of the key window.
    return window_ ? window_ : ui::Application::shared().keyWindow();
}

bool ScreenDriver::hasWindow() const { return target() != nullptr; }

ui::Window& ScreenDriver::window() const {
    auto w = target();
    if (!w) {
        base::logError("ScreenDriver: there is no window to drive");
        // Made once and shared, so window() can always return a reference after logging that no
        // window is there.
        static std::shared_ptr<ui::Window> empty = std::make_shared<ui::Window>();
        return *empty;
    }
    return *w;
}

// --- Finding

std::string ScreenDriver::textOf(const ui::View& view) {
    if (auto* label = dynamic_cast<const ui::Label*>(&view)) return label->text();
    if (auto* button = dynamic_cast<const ui::Button*>(&view)) return button->currentTitle();
    if (auto* field = dynamic_cast<const ui::TextField*>(&view)) {
        // An empty text field matches on its placeholder.
        return field->text().empty() ? field->placeholder() : field->text();
    }
    if (auto* textView = dynamic_cast<const ui::TextView*>(&view)) return textView->text();
    return {};
}

bool ScreenDriver::isVisible(const ui::View& view) const {
    auto w = target();
    // A view in another window, or in no window, counts as not visible.
    if (!w || view.window() != w.get()) return false;
    // Every ancestor up to the root must be shown with alpha of at least 0.01, since a hidden
    // superview hides the whole subtree.
    for (const ui::View* v = &view; v; v = v->superview()) {
        if (v->isHidden() || v->alpha() < 0.01) return false;
    }
    return true;
}

std::vector<std::shared_ptr<ui::View>> ScreenDriver::views(bool includeHidden) const {
    std::vector<std::shared_ptr<ui::View>> out;
    auto w = target();
    if (!w) return out;
    // Lays the window out first so frames and visibility are current before anything is matched.
    w->layoutPass();
    std::function<void(const std::shared_ptr<ui::View>&)> walk = [&](const std::shared_ptr<ui::View>& v) {
        // A hidden view is skipped together with its whole subtree unless includeHidden is set.
        if (!includeHidden && (v->isHidden() || v->alpha() < 0.01)) return;
        out.push_back(v);
        // Walks a copy of each subview list, so the walk does not rely on the live list staying
        // the same.
        for (auto& child : std::vector<std::shared_ptr<ui::View>>(v->subviews())) walk(child);
    };
    for (auto& child : std::vector<std::shared_ptr<ui::View>>(w->subviews())) walk(child);
    return out;
}

std::vector<std::shared_ptr<ui::View>> ScreenDriver::findAll(const std::string& text, bool includeHidden) const {
    std::vector<std::shared_ptr<ui::View>> out;
    for (auto& v : views(includeHidden)) {
        // A label inside a button is skipped so the button's title matches once, as the button
        // itself.
        if (dynamic_cast<ui::Label*>(v.get()) && dynamic_cast<ui::Button*>(v->superview())) continue;  // the button counts
        if (textOf(*v) == text) out.push_back(v);
    }
    return out;
}

std::shared_ptr<ui::View> ScreenDriver::find(const std::string& text, bool includeHidden) const {
    auto all = findAll(text, includeHidden);
    // The last match in drawing order is the one on top.
    return all.empty() ? nullptr : all.back();
}

std::shared_ptr<ui::View> ScreenDriver::findByClass(const std::string& className, bool includeHidden) const {
    std::shared_ptr<ui::View> found;
    for (auto& v : views(includeHidden)) {
        // Keeps overwriting, so the topmost match wins, as in find.
        if (v->className() == className) found = v;
    }
    return found;
}

std::shared_ptr<ui::View> ScreenDriver::findByTag(int tag, bool includeHidden) const {
    std::shared_ptr<ui::View> found;
    for (auto& v : views(includeHidden)) {
        if (v->tag() == tag) found = v;
    }
    return found;
}

// --- Fingers

gfx::Point ScreenDriver::centerOf(const ui::View& view) const {
    // Where the view is once pending layout is done.
    if (hasWindow()) window().layoutPass();
    const gfx::Rect b = view.bounds();
    // The centre of the bounds converted into window coordinates, the space the touch calls take.
    return view.convertPointToView(b.center(), nullptr);
}

void ScreenDriver::touchDown(gfx::Point p, int finger) { window().sendTouch(ui::TouchPhase::Began, p, finger); }
void ScreenDriver::touchMove(gfx::Point p, int finger) { window().sendTouch(ui::TouchPhase::Moved, p, finger); }
void ScreenDriver::touchUp(gfx::Point p, int finger) { window().sendTouch(ui::TouchPhase::Ended, p, finger); }

bool ScreenDriver::tapAt(gfx::Point p) {
    if (!hasWindow()) return false;
    // A tap is a Began followed at once by an Ended at the same point, with no clock advance
    // between.
    touchDown(p);
    touchUp(p);
    return true;
}

void ScreenDriver::waitForPresentation() {
    if (!hasWindow()) return;
    const base::Millis left = window().presentationGuardRemaining();
    if (left <= base::Millis{0}) return;
    // With a manual clock the time is advanced exactly; on a real clock the loop runs one
    // millisecond past the remaining time so that the guard has surely ended.
    if (base::RunLoop::main().hasManualClock()) {
        advance(left);
    } else {
        base::RunLoop::main().runFor(left + base::Millis{1});
    }
}

void ScreenDriver::waitForAppearanceOf(const ui::View& view) {
    if (!hasWindow()) return;
    auto appearing = window().guardedView();
    // Only views inside the guarded view wait; other taps meet the guard as they are.
    if (appearing && view.isDescendantOfView(appearing.get())) waitForPresentation();
}

bool ScreenDriver::tap(const ui::View& view) {
    if (!isVisible(view)) {
        base::logWarning("ScreenDriver: not tapping a " + view.className() + " that is not on screen");
        return false;
    }
    // Visibility is checked before the wait, and the centre is read after it, once layout has run.
    waitForAppearanceOf(view);
    return tapAt(centerOf(view));
}

bool ScreenDriver::tap(const std::string& text) {
    auto view = find(text);
    if (!view) {
        // The log includes the visible view tree to show what was on screen.
        base::logWarning("ScreenDriver: nothing on screen shows \"" + text + "\"\n" + describe());
        return false;
    }
    return tap(*view);
}

bool ScreenDriver::longPress(const ui::View& view, base::Millis duration) {
    if (!isVisible(view)) return false;
    waitForAppearanceOf(view);
    const gfx::Point p = centerOf(view);
    touchDown(p);
    // The hold moves the run loop's clock, so timers such as a long-press recogniser fire between
    // down and up.
    advance(duration);
    touchUp(p);
    return true;
}

bool ScreenDriver::drag(gfx::Point from, gfx::Point delta, int steps) {
    if (!hasWindow()) return false;
    // At least one step, so the division below is never by zero.
    steps = std::max(1, steps);
    touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        // Moves land at even fractions of delta; with delta (0, 100) and 10 steps they fall 10,
        // 20, … 100 points along, the last at the end point.
        touchMove({from.x + delta.x * i / steps, from.y + delta.y * i / steps});
    }
    touchUp(from + delta);
    return true;
}

bool ScreenDriver::drag(const ui::View& view, gfx::Point delta, int steps) {
    if (!isVisible(view)) return false;
    waitForAppearanceOf(view);
    return drag(centerOf(view), delta, steps);
}

bool ScreenDriver::pullDown(const ui::ScrollView& scrollView, double distance) {
    if (!isVisible(scrollView)) return false;
    waitForAppearanceOf(scrollView);
    // Start near the top so the whole pull stays on the view.
    const gfx::Rect b = scrollView.bounds();
    // Starts min(20, height / 4) below the top: 20 points down on a 400-point view, 10 points down
    // on a 40-point view.
    const gfx::Point start = scrollView.convertPointToView({b.midX(), b.y() + std::min(20.0, b.height() / 4)}, nullptr);
    return drag(start, {0, distance}, 10);
}

bool ScreenDriver::pullUp(const ui::ScrollView& scrollView, double distance) {
    if (!isVisible(scrollView)) return false;
    waitForAppearanceOf(scrollView);
    const gfx::Rect b = scrollView.bounds();
    const gfx::Point start =
        scrollView.convertPointToView({b.midX(), b.maxY() - std::min(20.0, b.height() / 4)}, nullptr);
    // Starts the same distance above the bottom and moves up.
    return drag(start, {0, -distance}, 10);
}

// --- Keyboard

ui::View* ScreenDriver::firstResponder() const { return hasWindow() ? window().firstResponder() : nullptr; }

bool ScreenDriver::type(const std::string& text) {
    if (!hasWindow() || !firstResponder()) {
        base::logWarning("ScreenDriver: nothing takes typing (no first responder)");
        return false;
    }
    // One character (code point) at a time, as keys are pressed.
    std::size_t i = 0;
    // Bytes of one UTF-8 sequence go together: a lead byte of 0xF0 or more starts four bytes, 0xE0
    // or more three, 0xC0 or more two; any other byte is sent alone.
    while (i < text.size()) {
        std::size_t n = 1;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xF0) n = 4;
        else if (c >= 0xE0) n = 3;
        else if (c >= 0xC0) n = 2;
        // Stops at the first character the window refuses; the characters already inserted stay.
        if (!window().insertText(text.substr(i, n))) return false;
        i += n;
    }
    return true;
}

bool ScreenDriver::tapKey(const std::string& cap) {
    auto panel = find<ui::KeyboardView>();
    auto key = panel ? panel->keyWithCap(cap) : std::nullopt;
    if (!key) {
        base::logWarning("ScreenDriver: the keyboard shows no key \"" + cap + "\"");
        return false;
    }
    // The key's frame is in the panel's coordinates, so its centre is converted to window
    // coordinates before tapping.
    return tapAt(panel->convertPointToView(key->frame.center(), nullptr));
}

bool ScreenDriver::deleteBackward(int times) {
    if (!hasWindow() || !firstResponder()) return false;
    // Runs `times` deletions; zero or a negative count deletes nothing and still returns true.
    for (int i = 0; i < times; ++i) window().deleteBackward();
    return true;
}

bool ScreenDriver::wheel(const ui::View& view, int notches) {
    if (!hasWindow()) return false;
    const gfx::Point at = centerOf(view);
    // Each notch moves 40 points, negative notches up; zero notches returns true without
    // scrolling.
    const double step = notches < 0 ? -40 : 40;
    for (int i = 0; i < std::abs(notches); ++i) {
        if (!window().scrollWheel(at, {0, step})) return false;
        // A 16 ms step between turns spaces them about a frame apart on the loop's clock.
        advance(base::Millis{16});
    }
    return true;
}

bool ScreenDriver::pressKey(ui::HostKey key) {
    if (!hasWindow()) return false;
    waitForPresentation();
    const bool did = window().pressKey(key);
    // Lets the handlers the key posted run before the caller inspects the screen.
    runUntilIdle();
    return did;
}

// --- Alerts

std::optional<ScreenDriver::Alert> ScreenDriver::alert() const {
    auto view = ui::Application::shared().visibleAlert();
    if (!view) return std::nullopt;
    Alert a;
    a.title = view->title();
    a.message = view->message();
    // Titles are copied in index order, so an index in buttons is the index tapAlertButton takes.
    for (int i = 0; i < view->numberOfButtons(); ++i) a.buttons.push_back(view->buttonTitleAtIndex(i));
    a.tag = view->tag();
    a.view = view;
    return a;
}

std::size_t ScreenDriver::alertCount() const { return ui::Application::shared().alertQueue().size(); }

bool ScreenDriver::tapAlertButton(int index) {
    auto view = ui::Application::shared().visibleAlert();
    if (!view || index < 0 || index >= view->numberOfButtons()) {
        base::logWarning("ScreenDriver: no alert button " + std::to_string(index) + " to tap");
        return false;
    }
    auto buttons = view->buttons();
    // Through the window when the alert is on one, as a finger would.
    if (hasWindow() && view->window() == &window() && isVisible(*buttons[static_cast<std::size_t>(index)])) {
        return tap(*buttons[static_cast<std::size_t>(index)]);
    }
    view->tapButtonAtIndex(index);
    return true;
}

bool ScreenDriver::tapAlertButton(const std::string& title) {
    auto view = ui::Application::shared().visibleAlert();
    if (!view) {
        base::logWarning("ScreenDriver: no alert to tap \"" + title + "\" on");
        return false;
    }
    for (int i = 0; i < view->numberOfButtons(); ++i) {
        // The first button with a matching title is tapped.
        if (view->buttonTitleAtIndex(i) == title) return tapAlertButton(i);
    }
    base::logWarning("ScreenDriver: the alert has no button \"" + title + "\"");
    return false;
}

// --- Screens and time

std::shared_ptr<ui::ViewController> ScreenDriver::topViewController() const {
    return hasWindow() ? window().topViewController() : nullptr;
}

void ScreenDriver::advance(base::Millis by) { base::RunLoop::main().advance(by); }

void ScreenDriver::runUntilIdle() { base::RunLoop::main().runUntilIdle(); }

bool ScreenDriver::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return base::RunLoop::main().runUntil(done, timeout);
}

// --- Pictures

std::shared_ptr<const gfx::Image> ScreenDriver::render() const {
    if (!hasWindow()) return nullptr;
    return window().renderImage();
}

bool ScreenDriver::savePng(const std::filesystem::path& path) const { return hasWindow() && window().savePng(path); }

std::string ScreenDriver::describe() const {
    std::ostringstream out;
    auto w = target();
    // With a window the walk starts at the window itself at depth 0, indenting two spaces a level.
    if (!w) return "(no window)";
    std::function<void(const ui::View&, int)> walk = [&](const ui::View& v, int depth) {
        // Hidden or nearly transparent views are left out with their subtrees, as views() does by
        // default.
        if (v.isHidden() || v.alpha() < 0.01) return;
        const gfx::Rect f = v.frame();
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << v.className() << " (" << f.x() << ", " << f.y()
            << ", " << f.width() << ", " << f.height() << ")";
        const std::string text = textOf(v);
        if (!text.empty()) out << " \"" << text << "\"";
        // A tag is printed only when it is not 0.
        if (v.tag() != 0) out << " tag " << v.tag();
        out << "\n";
        for (auto& child : v.subviews()) walk(*child, depth + 1);
    };
    walk(*w, 0);
    return out.str();
}

}  // namespace support
