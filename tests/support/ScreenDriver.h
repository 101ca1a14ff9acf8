#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "gfx/Geometry.h"
#include "ui/ClassRegistry.h"
#include "ui/Keyboard.h"
#include "ui/View.h"

namespace gfx {
class Image;
}

namespace ui {
class AlertView;
class ScrollView;
class ViewController;
class Window;
}  // namespace ui

namespace support {

// Drives a window as a finger and a keyboard would, for screen tests that read as stories:
//
//   ScreenDriver driver;                      // the application's key window
//   driver.type("1234");
//   driver.tap("验证");
//   EXPECT_EQ(driver.alert()->message, "请选择门店");
//   driver.tapAlertButton("知道了");
//   driver.advance(350ms);
//
// Finding looks at visible views only (in the window, not hidden, alpha 0.01 or more, with
// every superview the same) unless asked otherwise, and prefers the view on top. Taps go
// through the window's hit-testing at the view's centre, so a hidden, disabled or covered
// view does not react and a covering view takes the tap. Finding lays the window out first.
//
// The window takes no touches while a fresh presentation appears (see ui::Window). A person
// taps what has just appeared once it is there: tapping (or pressing, or dragging) a view of
// the appearing alert, pop-up or screen first waits out its appearance on the clock. Any
// other tap is sent at once, so a second tap of a double tap meets the guard as a finger
// would; waitForPresentation() waits it out explicitly.
class ScreenDriver {
public:
    // Drives `window`, or the application's key window at each call when null.
    explicit ScreenDriver(std::shared_ptr<ui::Window> window = nullptr);

    ui::Window& window() const;
    bool hasWindow() const;

    // --- Finding
    // A view showing `text`: a label's text, a button's current title, a text field's text
    // or placeholder, a text view's text, a navigation bar's title. The topmost one.
    std::shared_ptr<ui::View> find(const std::string& text, bool includeHidden = false) const;
    std::vector<std::shared_ptr<ui::View>> findAll(const std::string& text, bool includeHidden = false) const;
    bool isShown(const std::string& text) const { return find(text) != nullptr; }
    // The topmost view of class T (or all of them, in drawing order).
    template <class T>
    std::shared_ptr<T> find(bool includeHidden = false) const {
        auto all = findAll<T>(includeHidden);
        return all.empty() ? nullptr : all.back();
    }
    template <class T>
    std::vector<std::shared_ptr<T>> findAll(bool includeHidden = false) const {
        std::vector<std::shared_ptr<T>> out;
        for (auto& v : views(includeHidden)) {
            if (auto t = std::dynamic_pointer_cast<T>(v)) out.push_back(t);
        }
        return out;
    }
    // A view by its class name as the registry knows it ("Label", "StoresCell").
    std::shared_ptr<ui::View> findByClass(const std::string& className, bool includeHidden = false) const;
    std::shared_ptr<ui::View> findByTag(int tag, bool includeHidden = false) const;
    // The object an owner's outlet holds (outlets registered with a member).
    template <class T = ui::View>
    std::shared_ptr<T> outlet(ui::Object& owner, const std::string& name) const {
        return std::dynamic_pointer_cast<T>(ui::ClassRegistry::shared().outletValue(owner, name));
    }
    // Every view of the window in drawing order (bottom first).
    std::vector<std::shared_ptr<ui::View>> views(bool includeHidden = false) const;
    bool isVisible(const ui::View& view) const;
    // What a view shows as text (see find); empty when none.
    static std::string textOf(const ui::View& view);

    // --- Fingers. Each returns false (and logs why) when the view is not there to touch.
    bool tap(const std::string& text);
    bool tap(const ui::View& view);
    bool tapAt(gfx::Point windowPoint);
    // Finger down, held on the clock for `duration`, then up.
    bool longPress(const ui::View& view, base::Millis duration = base::Millis{600});
    void touchDown(gfx::Point windowPoint, int finger = 0);
    void touchMove(gfx::Point windowPoint, int finger = 0);
    void touchUp(gfx::Point windowPoint, int finger = 0);
    // A finger from the view's centre moved by `delta` in `steps` moves, then lifted.
    bool drag(const ui::View& view, gfx::Point delta, int steps = 10);
    // A finger dragging a scroll view's content down (pull-down: the content follows the finger
    // beyond the top) or up by `distance` points of finger travel.
    bool pullDown(const ui::ScrollView& scrollView, double distance);
    bool pullUp(const ui::ScrollView& scrollView, double distance);
    // The mouse wheel turned `notches` times (positive: down the content, 40 points each, as
    // the desktop host turns them) with the pointer over the view's centre, a frame apart;
    // false when no scroll view under it took a turn.
    bool wheel(const ui::View& view, int notches);
    // The point of a view's centre in window coordinates.
    gfx::Point centerOf(const ui::View& view) const;
    // Waits on the clock until the window takes touches again (at once when it does).
    void waitForPresentation();
    // Waits that out only when `view` belongs to what is appearing.
    void waitForAppearanceOf(const ui::View& view);

    // --- Keyboard: typing goes to the first responder, one character at a time.
    bool type(const std::string& text);
    // A tap on the key of the software keyboard's panel that shows `cap` ("q", "shift",
    // "delete", "123", "空格", "换行"); false when the panel does not show it.
    bool tapKey(const std::string& cap);
    bool deleteBackward(int times = 1);
    // A key of the desktop's keyboard (Return, Escape, Tab, Shift+Tab), pressed as a person
    // does: after what is appearing takes touches. False when the key did nothing.
    bool pressKey(ui::HostKey key);
    ui::View* firstResponder() const;

    // --- Alerts
    struct Alert {
        std::string title;
        std::string message;
        std::vector<std::string> buttons;  // in index order
        int tag = 0;
        std::shared_ptr<ui::AlertView> view;
    };
    // The alert on screen, if any.
    std::optional<Alert> alert() const;
    // Alerts waiting behind the visible one, the visible one included.
    std::size_t alertCount() const;
    bool tapAlertButton(const std::string& title);
    bool tapAlertButton(int index);

    // --- Screens
    // The controller on top: the last presented screen, or the root.
    std::shared_ptr<ui::ViewController> topViewController() const;

    // --- Time
    void advance(base::Millis by);
    void runUntilIdle();
    // Runs the loop until `done` holds, for at most `timeout` of real time (replies from a
    // real HTTP server); returns done().
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // --- Pictures
    std::shared_ptr<const gfx::Image> render() const;
    bool savePng(const std::filesystem::path& path) const;
    // The visible view tree as text (class, frame, text), for failure messages.
    std::string describe() const;

private:
    std::shared_ptr<ui::Window> target() const;
    bool drag(gfx::Point from, gfx::Point delta, int steps);

    std::shared_ptr<ui::Window> window_;
};

}  // namespace support
