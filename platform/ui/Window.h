#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/Keyboard.h"
#include "ui/View.h"

namespace gfx {
class Canvas;
class Image;
}

namespace ui {

class AlertView;
class GestureRecognizer;
class KeyboardView;
class ScrollView;
class ViewController;

// The application's window: the root controller's view, the screens presented over it, an
// open pop-up on its dimming view, the visible alert and the software keyboard area, from
// bottom to top. It delivers touches by hit-testing, keeps the one first responder, lays
// views out and renders itself into an image. Hosts (tests, the desktop window) feed touches
// and typing into it.
//
// A fresh presentation (a presented screen, an alert, a pop-up) takes no touch meant for
// what lay under it, as the phone ignores touches while something is presented: the touches
// under way when it appears are cancelled, and touches that begin within
// kPresentationGuard of its appearance (or during an animated dismissal) are dropped.
class Window : public View {
public:
    // A window as large as the main screen.
    Window();
    explicit Window(const gfx::Rect& frame);
    ~Window() override;

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    bool isVisible() const { return visible_; }

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    // The root's view fills contentFrame(); it is placed once the window is visible.
    void setRootViewController(const std::shared_ptr<ViewController>& controller);
    // Where full-screen controller views go: the whole window on iOS 7 profiles, the window
    // below the 20-point status bar on iOS 6.
    gfx::Rect contentFrame() const;
    // The screen on top: the last presented controller, or the root.
    std::shared_ptr<ViewController> topViewController() const;
    // True while a modal presentation or dismissal animates.
    bool isPresentationTransitioning() const { return presentationAnimating_; }

    // --- Pop-ups: a panel of a screen shown above everything but alerts and the keyboard, on
    // a dimming view that covers the whole window (bars and dock included) and takes every
    // touch outside the panel. The panel keeps its place on screen and goes back into its own
    // superview, at its old place, when the pop-up closes.
    void presentPopup(const std::shared_ptr<View>& panel, const std::shared_ptr<View>& dimming);
    // Closes the pop-up of `panel`; harmless when it is not open.
    void dismissPopup(View& panel);
    bool isPopupPresented(const View& panel) const;

    // --- The guard of fresh presentations
    // Cancels the touches under way and drops those that begin during `duration` from now;
    // `appearing` is what is being presented (screen drivers wait for it before they tap it).
    void guardPresentation(View* appearing, base::Millis duration = kPresentationGuard);
    // True while touches that begin are dropped.
    bool isGuardingPresentation() const;
    // The time left until touches are taken again (0 when they are).
    base::Millis presentationGuardRemaining() const;
    // What the running guard protects, if it is still there.
    std::shared_ptr<View> guardedView() const;
    // The guard of `appearing` ends early: it has gone again (dismissed, closed).
    void endGuardOf(const View* appearing);

    // --- First responder and keyboard
    View* firstResponder() const;
    bool isKeyboardVisible() const;
    // The keyboard area's frame in window coordinates (empty when hidden).
    gfx::Rect keyboardFrame() const;
    // Typing into the first responder; false when it takes no text.
    bool insertText(const std::string& text);
    bool deleteBackward();
    // A key of the host's keyboard, as a desktop user expects it; none of them types. While
    // an alert shows, Return takes its default button (the first other button, else the
    // cancel button) and Escape its cancel button (or its only one), once the alert takes
    // touches (a key pressed as it appears is dropped, as a tap would be). Otherwise Return
    // is the return key of the field being edited. Tab and BackTab (Shift+Tab) move the focus
    // to the next or previous text input of what is in front (the alert, the open pop-up or
    // the top screen), in reading order and round, as a phone's next and previous keys do.
    // False when the key did nothing.
    bool pressKey(HostKey key);

    // --- Touches, in window coordinates. A touch that begins where nothing takes touches is
    // dropped with its moves.
    void sendTouch(TouchPhase phase, gfx::Point point, int touchId = 0);
    // A turn of the mouse wheel with the pointer at `point`: the innermost scroll view under
    // it that scrolls that way moves by `delta` points of content (ScrollView::scrollByWheel).
    // Nothing moves while a presentation appears. False when no scroll view took it.
    bool scrollWheel(gfx::Point point, gfx::Point delta);

    // --- Layout and rendering
    // Lays out every view marked for layout (the run loop does this on a later turn).
    void layoutPass();
    // The window with everything on it, in its presentation state at the clock's time, at the
    // screen scale.
    std::shared_ptr<const gfx::Image> renderImage();
    // The same, drawn straight into `canvas`, whose bitmap covers the window at the screen
    // scale (a host's own frame memory): laid out, the bitmap filled once, then drawn over.
    void drawFrame(gfx::Canvas& canvas);
    // The pixels of the window's frame bitmap each way (what renderImage gives).
    static int framePixels(double points);
    bool savePng(const std::filesystem::path& path);

    // --- For the toolkit
    bool makeFirstResponder(View* view);
    // Resigns the first responder when it lies in `subtree` (the subtree leaves or hides).
    void responderMayHaveLeft(View* subtree);
    void scheduleLayoutPass();
    void presentController(ViewController& presenter, const std::shared_ptr<ViewController>& presented,
                           bool animated, std::function<void()> completion);
    void dismissController(ViewController& presenter, bool animated, std::function<void()> completion);
    void attachAlert(const std::shared_ptr<AlertView>& alert);
    void detachAlert(AlertView& alert);
    // A recognizer that recognised its gesture cancels the view's own touches.
    void recognizerDidRecognize(GestureRecognizer& recognizer);
    void updateKeyboard();

    static constexpr base::Millis kTransitionDuration{350};
    // Long enough that the second click of a double click (300 ms apart) cannot reach what
    // the first one opened.
    static constexpr base::Millis kPresentationGuard{400};

protected:
    void layoutSubviews() override;

private:
    struct Tracked {
        std::shared_ptr<Touch> touch;
        std::shared_ptr<View> view;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        std::vector<std::shared_ptr<ScrollView>> scrollViews;  // innermost first
        std::shared_ptr<ScrollView> dragging;
        bool viewCancelled = false;
        gfx::Point start;
    };
    void setUp();
    void placeRoot();
    AlertView* visibleAlert() const;
    bool moveFocus(bool forward);
    void cancelViewTouches(Tracked& t);
    void insertContent(const std::shared_ptr<View>& view, const View* below);
    // The touch no longer reaches its view or recognizers; its later phases are swallowed.
    void abandonTouch(Tracked& t);
    struct Popup {
        std::shared_ptr<View> panel;
        std::shared_ptr<View> dimming;
        std::weak_ptr<View> home;
        std::size_t homeIndex = 0;
        gfx::Rect homeFrame;
    };

    std::shared_ptr<ViewController> root_;
    bool visible_ = false;
    bool presentationAnimating_ = false;
    bool layoutScheduled_ = false;
    std::weak_ptr<View> firstResponder_;
    std::weak_ptr<View> responderBeforeAlert_;
    std::shared_ptr<View> alertOverlay_;
    std::shared_ptr<KeyboardView> keyboard_;
    bool keyboardShown_ = false;
    std::map<int, Tracked> touches_;
    std::vector<Popup> popups_;
    base::Millis guardUntil_{-1};
    std::weak_ptr<View> guarded_;
};

}  // namespace ui
