#pragma once

#include <memory>
#include <set>
#include <string>

#include "base/Clock.h"
#include "gfx/Geometry.h"
#include "ui/AnimationCurve.h"

namespace base {
struct Notification;
}

namespace ui {
class Button;
class View;
}  // namespace ui

namespace kit {

// Keeps the text being edited above the software keyboard, for every screen.
//
// When a window's keyboard area comes up (the window's "keyboard will show" notification)
// for a first responder inside the window's top screen, the manager lifts that screen's
// view (the top view controller's view) just enough for the responder to sit above the
// keyboard and the toolbar, moving with the keyboard on the main run loop's clock; when
// the keyboard goes it puts the view back. Moving between fields while the keyboard stays
// up lifts for the new field. A responder whose input view is empty shows no keyboard, so
// nothing happens for it.
//
// Above the keyboard it shows a toolbar with a "完成" button that ends editing (resigns the
// first responder), unless the toolbar is switched off for the class of the screen (view
// controller) whose view holds the responder.
class KeyboardManager {
public:
    static constexpr double kToolbarHeight = 44;
    // Room left between the responder's bottom and the toolbar (or keyboard).
    static constexpr double kMargin = 10;

    // The application's manager, listening from its first use (the application takes it at
    // start-up). Never destroyed.
    static KeyboardManager& shared();

    // Listens to the keyboard and editing notifications until destroyed.
    KeyboardManager();
    ~KeyboardManager();
    KeyboardManager(const KeyboardManager&) = delete;
    KeyboardManager& operator=(const KeyboardManager&) = delete;

    bool isEnabled() const { return enabled_; }
    // Switching off puts a lifted view back and takes the toolbar away.
    void setEnabled(bool enabled);

    // The toolbar switch by view controller class name ("VerifysController").
    void disableToolbarForClass(const std::string& controllerClassName);
    void enableToolbarForClass(const std::string& controllerClassName);
    bool isToolbarEnabledForClass(const std::string& controllerClassName) const;

    // The toolbar (made on first need) and whether it is on screen now.
    std::shared_ptr<ui::View> toolbar();
    bool isToolbarShown() const;
    // The view lifted now (null when none) and by how many points.
    std::shared_ptr<ui::View> liftedView() const { return lifted_.lock(); }
    double lift() const { return lift_; }

private:
    void keyboardWillShow(const base::Notification& notification);
    void keyboardWillHide(const base::Notification& notification);
    void editingBegan();
    // Lifts (or lowers) the top screen for the first responder of the key window.
    void adjust();
    void restore();
    void moveView(ui::View& view, double y);
    void showToolbar(ui::View& window, const gfx::Rect& keyboard);
    void hideToolbar();
    void done();

    bool enabled_ = true;
    std::set<std::string> toolbarDisabled_;
    bool keyboardShown_ = false;
    gfx::Rect keyboardFrame_;
    base::Millis duration_{250};
    ui::AnimationCurve curve_ = ui::AnimationCurve::EaseInOut;
    std::weak_ptr<ui::View> lifted_;
    double restY_ = 0;
    double lift_ = 0;
    std::shared_ptr<ui::View> toolbar_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kit
