#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "ui/AnimationCurve.h"
#include "ui/Layer.h"
#include "ui/Object.h"
#include "ui/Touch.h"

namespace gfx {
class Canvas;
}

namespace ui {

class GestureRecognizer;
class ViewController;
class Window;

// How a view's content (an image view's image) fills its bounds.
enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// The autoresizing mask: which margins and sizes follow a change of the superview's size.
namespace Autoresizing {
constexpr unsigned None = 0;
constexpr unsigned FlexibleLeftMargin = 1 << 0;
constexpr unsigned FlexibleWidth = 1 << 1;
constexpr unsigned FlexibleRightMargin = 1 << 2;
constexpr unsigned FlexibleTopMargin = 1 << 3;
constexpr unsigned FlexibleHeight = 1 << 4;
constexpr unsigned FlexibleBottomMargin = 1 << 5;
}  // namespace Autoresizing

// A rectangle on screen with subviews. Geometry is the platform's: bounds (own coordinate
// space; its origin is what a scroll view scrolls), centre in the superview, transform about
// the centre; frame is derived from them. Later subviews lie above earlier ones.
//
// A view belongs to its superview (shared_ptr) and knows it by a plain pointer, valid while
// it is attached; so a view may build its subviews in its constructor.
class View : public Object {
public:
    View();
    explicit View(const gfx::Rect& frame);
    ~View() override;

    // --- Geometry
    gfx::Rect frame() const;
    void setFrame(const gfx::Rect& frame);
    gfx::Rect bounds() const { return bounds_; }
    void setBounds(const gfx::Rect& bounds);
    gfx::Point center() const { return center_; }
    void setCenter(gfx::Point center);
    gfx::AffineTransform transform() const { return transform_; }
    void setTransform(const gfx::AffineTransform& transform);

    // --- Appearance
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    // A pattern colour tiles its image.
    const gfx::Color& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const gfx::Color& color);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    // Off by default (scroll views turn it on).
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool on) { clipsToBounds_ = on; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isUserInteractionEnabled() const { return userInteraction_; }
    void setUserInteractionEnabled(bool on) { userInteraction_ = on; }
    bool isMultipleTouchEnabled() const { return multipleTouch_; }
    void setMultipleTouchEnabled(bool on) { multipleTouch_ = on; }
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
    // Used by the bars and controls that take it from their superviews.
    std::optional<gfx::Color> tintColor() const;
    void setTintColor(std::optional<gfx::Color> color) { tintColor_ = color; }

    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }

    // --- Hierarchy
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Adding a view that has another superview moves it. Adding a view to itself or to one
    // of its own subviews is refused with a logged error.
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void removeFromSuperview();
    bool isDescendantOfView(const View* view) const;
    // This view or the first descendant (depth first, in subview order) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);
    // The window this view is in, or null.
    Window* window() const;
    // The view as a shared_ptr (null while it is being constructed).
    std::shared_ptr<View> sharedView() { return sharedAs<View>(); }

    // Hierarchy hooks for subclasses.
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* /*newWindow*/) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* /*subview*/) {}
    virtual void willRemoveSubview(View* /*subview*/) {}

    // --- Layout
    // Marks the view for layout; the window lays out marked views on a later turn of the
    // run loop, before it renders, and whenever layoutIfNeeded() is called.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view (if marked) and then its subviews (if marked), at once.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    // The size the view would like within `size`; the current bounds size by default.
    virtual gfx::Size sizeThatFits(gfx::Size size) const;
    void sizeToFit();

    // --- Drawing
    // Draws the view's own content in its bounds coordinates, above the background colour
    // and below the subviews.
    virtual void draw(gfx::Canvas& /*canvas*/) {}
    // Everything is drawn afresh for each rendering; kept for the platform's habit.
    void setNeedsDisplay() {}

    // --- Coordinates (nullptr: the window)
    gfx::Point convertPointToView(gfx::Point point, const View* view) const;
    gfx::Point convertPointFromView(gfx::Point point, const View* view) const;
    gfx::Rect convertRectToView(const gfx::Rect& rect, const View* view) const;
    gfx::Rect convertRectFromView(const gfx::Rect& rect, const View* view) const;

    // --- Touches
    // The deepest view under `point` (own coordinates) that takes touches: hidden views,
    // views with alpha below 0.01, views with user interaction off and disabled controls are
    // skipped with their subviews; later subviews are tried first.
    virtual std::shared_ptr<View> hitTest(gfx::Point point);
    virtual bool pointInside(gfx::Point point) const;
    // By default a view hands its touches on to its superview.
    virtual void touchesBegan(const TouchSet& touches);
    virtual void touchesMoved(const TouchSet& touches);
    virtual void touchesEnded(const TouchSet& touches);
    virtual void touchesCancelled(const TouchSet& touches);

    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // --- First responder (one per window; see TextField)
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // Makes the first responder inside this view resign; true when none is left.
    bool endEditing(bool force);

    // --- Controller: set by ViewController for its own view.
    ViewController* viewController() const { return controller_; }
    void setViewController(ViewController* controller) { controller_ = controller; }

    // --- Block animations on the main run loop's clock. Frame, bounds, centre, alpha,
    // transform and background colour set inside `animations` take their new model values at
    // once; the presentation moves from the old presentation value to the new value after
    // `delay`, over `duration`, along `curve`. `completion` runs (finished = true) once delay
    // plus duration have passed on the clock.
    static void animateWithDuration(base::Millis duration, const std::function<void()>& animations,
                                    std::function<void(bool)> completion = nullptr);
    static void animateWithDuration(base::Millis duration, base::Millis delay, AnimationCurve curve,
                                    const std::function<void()>& animations,
                                    std::function<void(bool)> completion = nullptr);
    static void performWithoutAnimation(const std::function<void()>& changes);
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);

    // --- Presentation: the values on screen at time `now` (model values plus running view
    // and layer animations).
    gfx::Point presentationCenter(base::Millis now) const;
    gfx::Rect presentationBounds(base::Millis now) const;
    gfx::AffineTransform presentationTransform(base::Millis now) const;
    double presentationAlpha(base::Millis now) const;
    gfx::Color presentationBackgroundColor(base::Millis now) const;
    bool presentationHidden(base::Millis now) const;
    gfx::Rect presentationFrame(base::Millis now) const;
    // True while a view animation of this view is running.
    bool isAnimating(base::Millis now) const;

    // For subclasses and the renderer: draws background, content, subviews and border.
    void renderTree(gfx::Canvas& canvas, base::Millis now);
    // When a fade transition of the layer was added (see Transition): when hidden last changed.
    base::Millis hiddenChangedAt() const { return hiddenChangedAt_; }
    bool hiddenBeforeChange() const { return hiddenBefore_; }

protected:
    // Subclasses draw above their subviews here (a border is drawn after this).
    virtual void drawOverSubviews(gfx::Canvas& /*canvas*/) {}
    // A disabled control (or any view that says so) takes no touches.
    virtual bool acceptsTouches() const { return true; }
    // Called after the bounds size changed.
    virtual void boundsSizeChanged(gfx::Size /*oldSize*/) {}

private:
    friend class Window;
    template <class T>
    struct Tween {
        base::Millis start{0};
        base::Millis duration{0};
        AnimationCurve curve = AnimationCurve::EaseInOut;
        T from{};
    };
    void insertAt(const std::shared_ptr<View>& view, std::size_t index);
    void detachFromSuperview();
    void resizeSubviews(gfx::Size oldSize);
    void notifyWindowChange(Window* window, bool before);
    void requestLayoutPass();

    template <class T>
    void animateProperty(std::optional<Tween<T>>& tween, const T& presentationNow, bool changes);

    gfx::Rect bounds_;
    gfx::Point center_;
    gfx::AffineTransform transform_;
    bool hidden_ = false;
    double alpha_ = 1;
    gfx::Color backgroundColor_ = gfx::Color::clear();
    bool opaque_ = true;
    bool clipsToBounds_ = false;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    int tag_ = 0;
    bool userInteraction_ = true;
    bool multipleTouch_ = false;
    unsigned autoresizingMask_ = Autoresizing::None;
    bool autoresizesSubviews_ = true;
    std::optional<gfx::Color> tintColor_;
    bool needsLayout_ = true;
    base::Millis hiddenChangedAt_{-1};
    bool hiddenBefore_ = false;

    Layer layer_;
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    ViewController* controller_ = nullptr;

    std::optional<Tween<gfx::Point>> centerTween_;
    std::optional<Tween<gfx::Rect>> boundsTween_;
    std::optional<Tween<gfx::AffineTransform>> transformTween_;
    std::optional<Tween<double>> alphaTween_;
    std::optional<Tween<gfx::Color>> colorTween_;
};

}  // namespace ui
