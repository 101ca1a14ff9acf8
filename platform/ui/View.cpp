/*
 * Implements the view tree. Geometry is stored as center, bounds and transform, and the frame is
 * derived from them. Moving a view in the hierarchy notifies it and its subtree, clears the
 * window's responder if needed and runs appearance batches. Layout is driven by flags. Coordinates
 * convert through transforms to the root. Hit-testing walks front to back, and unhandled touches
 * climb the superview chain. Block animations record, for each changed property, a tween from the
 * value on screen at that moment. Rendering combines these tweens with the layer's own animations.
 */
#include "ui/View.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "ui/Appearance.h"
#include "ui/Control.h"
#include "ui/GestureRecognizer.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

namespace {

// The block animations being collected, innermost last.
struct AnimationContext {
    // The start already includes the delay, so a tween runs from start to start + duration.
    base::Millis start;
    base::Millis duration;
    AnimationCurve curve;
};
std::vector<AnimationContext>& contexts() {
    // A single stack is shared by all views; nested animateWithDuration calls push and pop, and
    // the innermost block is last.
    static std::vector<AnimationContext> stack;
    return stack;
}
bool& animationsEnabled() {
    static bool enabled = true;
    return enabled;
}
int& withoutAnimationDepth() {
    static int depth = 0;
    return depth;
}

const AnimationContext* currentContext() {
    // A change is animated only when animations are enabled, no performWithoutAnimation is running
    // and a block is open; the innermost block's timing applies.
    if (!animationsEnabled() || withoutAnimationDepth() > 0 || contexts().empty()) return nullptr;
    return &contexts().back();
}

base::Millis now() { return base::RunLoop::main().now(); }

double lerp(double a, double b, double p) { return a + (b - a) * p; }
gfx::Point lerp(gfx::Point a, gfx::Point b, double p) { return {lerp(a.x, b.x, p), lerp(a.y, b.y, p)}; }
gfx::Rect lerp(const gfx::Rect& a, const gfx::Rect& b, double p) {
    return {lerp(a.x(), b.x(), p), lerp(a.y(), b.y(), p), lerp(a.width(), b.width(), p), lerp(a.height(), b.height(), p)};
}
gfx::AffineTransform lerp(const gfx::AffineTransform& a, const gfx::AffineTransform& b, double p) {
    return {lerp(a.a, b.a, p), lerp(a.b, b.b, p), lerp(a.c, b.c, p), lerp(a.d, b.d, p), lerp(a.tx, b.tx, p),
            lerp(a.ty, b.ty, p)};
}
gfx::Color lerp(const gfx::Color& a, const gfx::Color& b, double p) {
    // Pattern colours cannot be blended, so they switch at the end.
    if (a.isPattern() || b.isPattern()) return p < 1 ? a : b;
    // A clear colour fades from the target's hue, as the platform's clear (black, alpha 0) does not.
    const gfx::Color& from = a.alpha <= 0 ? b.withAlpha(0) : a;
    return gfx::Color::rgba(lerp(from.red, b.red, p), lerp(from.green, b.green, p), lerp(from.blue, b.blue, p),
                            lerp(from.alpha, b.alpha, p));
}

// Before the start (during a delay), the old value shows; at or after the end, or with zero
// duration, the model value shows. With start 100, duration 200 and t 150, f = 0.25, which is
// shaped by the curve and then blends old to model.
template <class T, class Tw>
T tweened(const std::optional<Tw>& tween, const T& model, base::Millis t) {
    if (!tween) return model;
    if (t < tween->start) return tween->from;
    if (tween->duration.count() <= 0 || t >= tween->start + tween->duration) return model;
    const double f = static_cast<double>((t - tween->start).count()) / static_cast<double>(tween->duration.count());
    return lerp(tween->from, model, evaluateCurve(tween->curve, f));
}

// True from the tween's creation until its end, delay included.
template <class Tw>
bool running(const std::optional<Tw>& tween, base::Millis t) {
    return tween && t < tween->start + tween->duration;
}

}  // namespace

View::View() : layer_(*this) {}

View::View(const gfx::Rect& frame) : layer_(*this) {
    // A frame of {10,20,100,50} gives bounds {0,0,100,50} and center {60,45}.
    bounds_ = {{0, 0}, frame.size};
    center_ = frame.center();
}

View::~View() {
    // The parent's back-pointers in its children are cleared and its recognizers detached, so
    // neither keeps pointing at this view.
    for (auto& child : subviews_) child->superview_ = nullptr;
    for (auto& recognizer : recognizers_) recognizer->attach(nullptr);
}

// --- Geometry

gfx::Rect View::frame() const {
    // The bounds origin does not enter the frame; only the bounds size, the transform and the
    // center do.
    const gfx::Rect local{-bounds_.width() / 2, -bounds_.height() / 2, bounds_.width(), bounds_.height()};
    if (transform_.isIdentity()) return local.offsetBy(center_.x, center_.y);
    return transform_.apply(local).offsetBy(center_.x, center_.y);
}

void View::setFrame(const gfx::Rect& frame) {
    // The bounds origin is kept, so scrolled content stays scrolled when the frame changes.
    setCenter(frame.center());
    if (frame.size != bounds_.size) setBounds({bounds_.origin, frame.size});
}

void View::setBounds(const gfx::Rect& bounds) {
    // The tween starts from the value on screen now, so a change during an animation continues
    // from there instead of jumping.
    animateProperty(boundsTween_, presentationBounds(now()), bounds != bounds_);
    const gfx::Size oldSize = bounds_.size;
    const bool changed = bounds != bounds_;
    bounds_ = bounds;
    // A size change autoresizes children, tells the subclass and requests layout. An origin-only
    // change requests layout only when there are subviews.
    if (oldSize != bounds_.size) {
        resizeSubviews(oldSize);
        boundsSizeChanged(oldSize);
        setNeedsLayout();
    } else if (changed && !subviews_.empty()) {
        setNeedsLayout();
    }
}

void View::setCenter(gfx::Point center) {
    animateProperty(centerTween_, presentationCenter(now()), center != center_);
    center_ = center;
}

void View::setTransform(const gfx::AffineTransform& transform) {
    animateProperty(transformTween_, presentationTransform(now()), !(transform == transform_));
    transform_ = transform;
}

template <class T>
void View::animateProperty(std::optional<Tween<T>>& tween, const T& presentationNow, bool changes) {
    const AnimationContext* context = currentContext();
    if (!context) {
        // A new value set outside an animation shows at once; the same value leaves a
        // running animation alone.
        if (changes) tween.reset();
        return;
    }
    // Inside a block, a tween always starts, even for an unchanged value, and it replaces any
    // running tween with the new timing.
    tween = Tween<T>{context->start, context->duration, context->curve, presentationNow};
}

// --- Appearance

void View::setHidden(bool hidden) {
    // Not tweened. It records the previous state and the time of the change; setting the same
    // value again leaves that record alone.
    if (hidden == hidden_) return;
    hiddenBefore_ = hidden_;
    hiddenChangedAt_ = now();
    hidden_ = hidden;
}

void View::setAlpha(double alpha) {
    // Clamped before the comparison, so setting 1.5 on an opaque view counts as no change.
    alpha = std::clamp(alpha, 0.0, 1.0);
    animateProperty(alphaTween_, presentationAlpha(now()), alpha != alpha_);
    alpha_ = alpha;
}

void View::setBackgroundColor(const gfx::Color& color) {
    animateProperty(colorTween_, presentationBackgroundColor(now()), !(color == backgroundColor_));
    backgroundColor_ = color;
}

void View::setContentMode(ContentMode mode) { contentMode_ = mode; }

std::optional<gfx::Color> View::tintColor() const {
    // Returns the nearest tint set on this view or an ancestor, or nullopt when there is none.
    for (const View* v = this; v; v = v->superview_) {
        if (v->tintColor_) return v->tintColor_;
    }
    return std::nullopt;
}

// --- Hierarchy

Window* View::window() const {
    const View* v = this;
    while (v->superview_) v = v->superview_;
    // A subtree whose root is not a Window gives null.
    return dynamic_cast<Window*>(const_cast<View*>(v));
}

bool View::isDescendantOfView(const View* view) const {
    if (!view) return false;
    for (const View* v = this; v; v = v->superview_) {
        if (v == view) return true;
    }
    return false;
}

void View::addSubview(const std::shared_ptr<View>& view) {
    if (!view) return;
    // A view already here moves to the end; the index is size - 1 because it is erased before the
    // insert.
    insertAt(view, subviews_.size() - (view->superview_ == this ? 1 : 0));
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) { insertAt(view, index); }

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling) {
    if (!view) return;
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == sibling; });
    // An unknown sibling means the view is simply appended.
    if (it == subviews_.end()) {
        addSubview(view);
        return;
    }
    std::size_t index = static_cast<std::size_t>(it - subviews_.begin());
    if (view->superview_ == this) {
        auto own = std::find(subviews_.begin(), subviews_.end(), view);
        // Removing the view first shifts later siblings down one. In [A,V,B,S], putting V below S
        // turns index 3 into 2, which gives [A,B,V,S].
        if (static_cast<std::size_t>(own - subviews_.begin()) < index) --index;
    }
    insertAt(view, index);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling) {
    if (!view) return;
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == sibling; });
    if (it == subviews_.end()) {
        addSubview(view);
        return;
    }
    // Above means one past the sibling, corrected the same way when the view sits before it.
    std::size_t index = static_cast<std::size_t>(it - subviews_.begin()) + 1;
    if (view->superview_ == this) {
        auto own = std::find(subviews_.begin(), subviews_.end(), view);
        if (static_cast<std::size_t>(own - subviews_.begin()) < index) --index;
    }
    insertAt(view, index);
}

void View::bringSubviewToFront(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == view; });
    if (it == subviews_.end()) return;
    // Reorders only; no hierarchy callbacks run.
    auto keep = *it;
    subviews_.erase(it);
    subviews_.push_back(keep);
}

void View::sendSubviewToBack(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == view; });
    if (it == subviews_.end()) return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), keep);
}

void View::notifyWindowChange(Window* window, bool before) {
    if (before) {
        willMoveToWindow(window);
    } else {
        didMoveToWindow();
    }
    // Pre-order over the subtree, iterating a copy so callbacks that add or remove subviews do not
    // break the loop.
    for (auto& child : std::vector<std::shared_ptr<View>>(subviews_)) child->notifyWindowChange(window, before);
}

void View::insertAt(const std::shared_ptr<View>& view, std::size_t index) {
    if (!view) return;
    assertMainThread();
    // Adding this view, or one of its ancestors, to it would make a cycle.
    if (view.get() == this || isDescendantOfView(view.get())) {
        base::logError("ui: a view cannot be added to itself or to one of its own subviews");
        return;
    }
    // Keeps the view alive while it is out of its old parent's list.
    std::shared_ptr<View> keep = view;
    // A reorder within the same parent runs no callbacks.
    if (view->superview_ == this) {
        subviews_.erase(std::find(subviews_.begin(), subviews_.end(), view));
        subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), view);
        return;
    }
    AppearanceGuard guard;
    Window* oldWindow = view->window();
    Window* newWindow = window();
    const bool windowChanges = oldWindow != newWindow;

    // Runs in this order: willMoveToSuperview, will-move-to-window on the subtree, responder
    // clearing in the old window, the leaving batch, removal from the old parent, insertion, the
    // entering batch, did-move-to-window, didMoveToSuperview, didAddSubview.
    view->willMoveToSuperview(this);
    if (windowChanges) view->notifyWindowChange(newWindow, true);
    AppearanceBatch leaving, entering;
    if (windowChanges && oldWindow) {
        oldWindow->responderMayHaveLeft(view.get());
        leaving = AppearanceBatch::begin(*view, false, AppearanceTransition::current()
                                                           ? AppearanceTransition::current()->animated()
                                                           : false);
    }
    if (View* old = view->superview_) {
        old->willRemoveSubview(view.get());
        old->subviews_.erase(std::find(old->subviews_.begin(), old->subviews_.end(), view));
    }
    view->superview_ = this;
    subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), view);
    if (windowChanges && newWindow) {
        entering = AppearanceBatch::begin(*view, true, AppearanceTransition::current()
                                                           ? AppearanceTransition::current()->animated()
                                                           : false);
    }
    if (windowChanges) view->notifyWindowChange(newWindow, false);
    view->didMoveToSuperview();
    didAddSubview(view.get());
    // An open appearance transition takes over both batches; otherwise they end at once.
    if (AppearanceTransition* open = AppearanceTransition::current()) {
        open->add(std::move(leaving));
        open->add(std::move(entering));
    } else {
        leaving.end();
        entering.end();
    }
    // The moved view lays out again in its new place.
    view->setNeedsLayout();
}

void View::removeFromSuperview() {
    if (!superview_) return;
    assertMainThread();
    // The parent's list may hold the last strong reference to this view.
    std::shared_ptr<View> keep = sharedView();
    AppearanceGuard guard;
    detachFromSuperview();
}

// Mirrors insertAt for removal: the window notifications and leaving batch happen only when the
// view was in a window.
void View::detachFromSuperview() {
    View* parent = superview_;
    Window* oldWindow = window();
    willMoveToSuperview(nullptr);
    AppearanceBatch leaving;
    if (oldWindow) {
        notifyWindowChange(nullptr, true);
        oldWindow->responderMayHaveLeft(this);
        leaving = AppearanceBatch::begin(*this, false, AppearanceTransition::current()
                                                           ? AppearanceTransition::current()->animated()
                                                           : false);
    }
    parent->willRemoveSubview(this);
    auto it = std::find_if(parent->subviews_.begin(), parent->subviews_.end(),
                           [&](const auto& v) { return v.get() == this; });
    std::shared_ptr<View> keep = *it;
    parent->subviews_.erase(it);
    superview_ = nullptr;
    if (oldWindow) notifyWindowChange(nullptr, false);
    didMoveToSuperview();
    if (AppearanceTransition* open = AppearanceTransition::current()) {
        open->add(std::move(leaving));
    } else {
        leaving.end();
    }
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    // Depth-first and pre-order, with this view first; the first match wins.
    if (tag_ == tag) return sharedView();
    for (auto& child : subviews_) {
        if (auto found = child->viewWithTag(tag)) return found;
    }
    return nullptr;
}

// --- Layout

void View::requestLayoutPass() {
    // A view without a window only keeps its flag until a later layoutIfNeeded.
    if (Window* w = window()) w->scheduleLayoutPass();
}

void View::setNeedsLayout() {
    needsLayout_ = true;
    requestLayoutPass();
}

void View::layoutIfNeeded() {
    if (needsLayout_) {
        // The flag is cleared before layoutSubviews, so a setNeedsLayout made inside it is kept
        // for the next pass. Subviews are visited over a copy.
        needsLayout_ = false;
        layoutSubviews();
    }
    for (auto& child : std::vector<std::shared_ptr<View>>(subviews_)) child->layoutIfNeeded();
}

gfx::Size View::sizeThatFits(gfx::Size /*size*/) const { return bounds_.size; }

void View::sizeToFit() {
    // The frame origin is kept, so the view grows or shrinks to the right and down.
    const gfx::Size fit = sizeThatFits(bounds_.size);
    const gfx::Rect f = frame();
    setFrame({f.origin, fit});
}

void View::resizeSubviews(gfx::Size oldSize) {
    // Width 300 to 400 (dw 100) with a child at x 50, width 100 and right margin 150, flexible in
    // width and right margin: total 250, the width grows 40, x stays, and the right margin takes
    // the other 60 implicitly. Zero lengths split the change evenly.
    if (!autoresizesSubviews_) return;
    const double dw = bounds_.width() - oldSize.width;
    const double dh = bounds_.height() - oldSize.height;
    for (auto& child : subviews_) {
        const unsigned m = child->autoresizingMask_;
        if (m == Autoresizing::None) continue;
        gfx::Rect f = child->frame();
        auto distribute = [](double delta, bool lead, bool size, bool trail, double leadLen, double sizeLen,
                             double trailLen, double& origin, double& extent) {
            const int flexible = (lead ? 1 : 0) + (size ? 1 : 0) + (trail ? 1 : 0);
            if (flexible == 0) return;
            // Share the change in proportion to the flexible parts, as the platform does.
            double total = (lead ? leadLen : 0) + (size ? sizeLen : 0) + (trail ? trailLen : 0);
            auto share = [&](bool on, double len) {
                if (!on) return 0.0;
                return total > 0 ? delta * len / total : delta / flexible;
            };
            origin += share(lead, leadLen);
            extent += share(size, sizeLen);
        };
        double x = f.x(), w = f.width(), y = f.y(), h = f.height();
        distribute(dw, m & Autoresizing::FlexibleLeftMargin, m & Autoresizing::FlexibleWidth,
                   m & Autoresizing::FlexibleRightMargin, f.x(), f.width(), oldSize.width - f.maxX(), x, w);
        distribute(dh, m & Autoresizing::FlexibleTopMargin, m & Autoresizing::FlexibleHeight,
                   m & Autoresizing::FlexibleBottomMargin, f.y(), f.height(), oldSize.height - f.maxY(), y, h);
        // A negative size is clamped to zero.
        child->setFrame({x, y, std::max(0.0, w), std::max(0.0, h)});
    }
}

// --- Coordinates

namespace {

// The transform from a view's bounds coordinates to its superview's.
gfx::AffineTransform toSuperview(const View& v) {
    // Maps a local point by subtracting the bounds origin and half the size, applying the
    // transform and adding the center. Bounds {0,0,100,50} with center {60,45} and no transform
    // send (0,0) to (10,20).
    const gfx::Rect b = v.bounds();
    // local point p -> (p - bounds.origin - size/2) transformed, + center
    gfx::AffineTransform t = gfx::AffineTransform::translation(-b.x() - b.width() / 2, -b.y() - b.height() / 2);
    t = t.concat(v.transform());
    return t.concat(gfx::AffineTransform::translation(v.center().x, v.center().y));
}

gfx::AffineTransform toWindow(const View* v) {
    gfx::AffineTransform t;
    // Composes up to the root but not through it, so the root's bounds coordinates are window
    // coordinates.
    for (; v && v->superview(); v = v->superview()) t = t.concat(toSuperview(*v));
    return t;
}

}  // namespace

gfx::Point View::convertPointToView(gfx::Point point, const View* view) const {
    // Both conversions go through window coordinates; a null view means the window.
    const gfx::Point inWindow = toWindow(this).apply(point);
    if (!view) return inWindow;
    return toWindow(view).inverted().apply(inWindow);
}

gfx::Point View::convertPointFromView(gfx::Point point, const View* view) const {
    const gfx::Point inWindow = view ? toWindow(view).apply(point) : point;
    return toWindow(this).inverted().apply(inWindow);
}

gfx::Rect View::convertRectToView(const gfx::Rect& rect, const View* view) const {
    gfx::AffineTransform t = toWindow(this);
    if (view) t = t.concat(toWindow(view).inverted());
    return t.apply(rect);
}

gfx::Rect View::convertRectFromView(const gfx::Rect& rect, const View* view) const {
    gfx::AffineTransform t = view ? toWindow(view) : gfx::AffineTransform{};
    t = t.concat(toWindow(this).inverted());
    return t.apply(rect);
}

// --- Touches

bool View::pointInside(gfx::Point point) const { return bounds_.contains(point); }

std::shared_ptr<View> View::hitTest(gfx::Point point) {
    // Hidden, nearly transparent (alpha below 0.01) and non-interactive views are skipped with
    // their whole subtree. Model values are used, not presentation values.
    if (hidden_ || alpha_ < 0.01 || !userInteraction_ || !acceptsTouches()) return nullptr;
    if (!pointInside(point)) return nullptr;
    // Last subview first, so the frontmost wins; the point is converted into each child's bounds
    // coordinates.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View& child = **it;
        const gfx::Point local = toSuperview(child).inverted().apply(point);
        if (auto hit = child.hitTest(local)) return hit;
    }
    return sharedView();
}

void View::touchesBegan(const TouchSet& touches) {
    // By default touches climb to the superview.
    if (superview_) superview_->touchesBegan(touches);
}
void View::touchesMoved(const TouchSet& touches) {
    if (superview_) superview_->touchesMoved(touches);
}
void View::touchesEnded(const TouchSet& touches) {
    if (superview_) superview_->touchesEnded(touches);
}
void View::touchesCancelled(const TouchSet& touches) {
    if (superview_) superview_->touchesCancelled(touches);
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    // A recognizer belongs to one view at a time, so it is taken off its previous view first.
    if (View* old = recognizer->view()) old->removeGestureRecognizer(recognizer.get());
    recognizer->attach(this);
    recognizers_.push_back(recognizer);
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    auto it = std::find_if(recognizers_.begin(), recognizers_.end(),
                           [&](const auto& r) { return r.get() == recognizer; });
    if (it == recognizers_.end()) return;
    (*it)->attach(nullptr);
    recognizers_.erase(it);
}

// --- First responder

bool View::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    Window* w = window();
    if (!w) return false;
    // The window decides and performs the switch.
    return w->makeFirstResponder(this);
}

bool View::resignFirstResponder() {
    Window* w = window();
    // A view that is not the responder returns true without asking.
    if (!w || w->firstResponder() != this) return true;
    if (!canResignFirstResponder()) return false;
    w->makeFirstResponder(nullptr);
    return true;
}

bool View::isFirstResponder() const {
    Window* w = window();
    return w && w->firstResponder() == this;
}

bool View::endEditing(bool /*force*/) {
    Window* w = window();
    if (!w) return true;
    View* responder = w->firstResponder();
    // The force flag is ignored. Only a responder inside this subtree is asked to resign, and its
    // answer is returned.
    if (!responder || !responder->isDescendantOfView(this)) return true;
    return responder->resignFirstResponder();
}

// --- Block animations

void View::animateWithDuration(base::Millis duration, const std::function<void()>& animations,
                               std::function<void(bool)> completion) {
    animateWithDuration(duration, base::Millis{0}, AnimationCurve::EaseInOut, animations, std::move(completion));
}

void View::animateWithDuration(base::Millis duration, base::Millis delay, AnimationCurve curve,
                               const std::function<void()>& animations, std::function<void(bool)> completion) {
    assertMainThread();
    auto& loop = base::RunLoop::main();
    // The block runs synchronously, and setters inside it read this context to record tweens.
    contexts().push_back({loop.now() + delay, duration, curve});
    if (animations) animations();
    contexts().pop_back();
    if (completion) {
        // Completion is posted after the delay plus the duration (or 0 when animations are
        // disabled) and always receives true.
        const base::Millis total = animationsEnabled() ? delay + duration : base::Millis{0};
        loop.postDelayed(total, [completion = std::move(completion)] { completion(true); });
    }
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
    // A depth counter, so nested calls keep animations off until the outermost one returns.
    ++withoutAnimationDepth();
    if (changes) changes();
    --withoutAnimationDepth();
}

bool View::areAnimationsEnabled() { return animationsEnabled(); }
void View::setAnimationsEnabled(bool enabled) { animationsEnabled() = enabled; }

// --- Presentation

gfx::Point View::presentationCenter(base::Millis t) const {
    gfx::Point c = tweened(centerTween_, center_, t);
    if (layer_.hasAnimations()) {
        const Layer::Presentation p = layer_.presentation(t);
        // Layer position animations override each axis separately.
        if (p.positionX) c.x = *p.positionX;
        if (p.positionY) c.y = *p.positionY;
    }
    return c;
}

gfx::Rect View::presentationBounds(base::Millis t) const { return tweened(boundsTween_, bounds_, t); }

gfx::AffineTransform View::presentationTransform(base::Millis t) const {
    gfx::AffineTransform m = tweened(transformTween_, transform_, t);
    if (layer_.hasAnimations()) {
        const Layer::Presentation p = layer_.presentation(t);
        // Layer scale and rotation replace the linear part but keep the tween's translation; layer
        // translations then replace tx and ty.
        if (p.scale || p.rotation) {
            gfx::AffineTransform r = gfx::AffineTransform::identity();
            if (p.scale) r = gfx::AffineTransform::scale(*p.scale, *p.scale);
            if (p.rotation) r = r.concat(gfx::AffineTransform::rotation(*p.rotation));
            r.tx = m.tx;
            r.ty = m.ty;
            m = r;
        }
        if (p.translationX) m.tx = *p.translationX;
        if (p.translationY) m.ty = *p.translationY;
    }
    return m;
}

double View::presentationAlpha(base::Millis t) const {
    double a = tweened(alphaTween_, alpha_, t);
    if (layer_.hasAnimations()) {
        const Layer::Presentation p = layer_.presentation(t);
        if (p.opacity) a = *p.opacity;
        // A layer opacity animation overrides the value, which is then multiplied by the layer's
        // fade factor and clamped.
        a *= p.fade;
    }
    return std::clamp(a, 0.0, 1.0);
}

gfx::Color View::presentationBackgroundColor(base::Millis t) const {
    return tweened(colorTween_, backgroundColor_, t);
}

bool View::presentationHidden(base::Millis t) const {
    if (!hidden_) return false;
    // A hidden view is still drawn while the layer's presentation asks to show the hidden state.
    if (layer_.hasAnimations() && layer_.presentation(t).showHidden) return false;
    return true;
}

gfx::Rect View::presentationFrame(base::Millis t) const {
    const gfx::Rect b = presentationBounds(t);
    const gfx::Point c = presentationCenter(t);
    const gfx::Rect local{-b.width() / 2, -b.height() / 2, b.width(), b.height()};
    // Built like frame(), but from presentation values.
    return presentationTransform(t).apply(local).offsetBy(c.x, c.y);
}

bool View::isAnimating(base::Millis t) const {
    return running(centerTween_, t) || running(boundsTween_, t) || running(transformTween_, t) ||
           running(alphaTween_, t) || running(colorTween_, t);
}

// --- Rendering

void View::renderTree(gfx::Canvas& canvas, base::Millis t) {
    if (presentationHidden(t)) return;
    const double a = presentationAlpha(t);
    if (a <= 0.001) return;
    const gfx::Rect b = presentationBounds(t);
    const gfx::Point c = presentationCenter(t);

    canvas.save();
    // Moves to the center, applies the transform and shifts to the top-left; offsetting by the
    // bounds origin then puts drawing in bounds coordinates.
    canvas.translate(c.x, c.y);
    const gfx::AffineTransform m = presentationTransform(t);
    if (!m.isIdentity()) canvas.concat(m);
    canvas.translate(-b.width() / 2, -b.height() / 2);
    const bool layered = a < 0.999;
    // Partial alpha goes through one transparency layer, so overlapping children are composited
    // once at that alpha.
    if (layered) canvas.beginTransparencyLayer();
    canvas.translate(-b.x(), -b.y());

    const double radius = layer_.cornerRadius();
    const bool clips = clipsToBounds_;
    // The clip covers the background, draw, subviews and drawOverSubviews, but not the border.
    if (clips) {
        canvas.save();
        if (radius > 0) {
            canvas.clipToRoundedRect(b, radius);
        } else {
            canvas.clipToRect(b);
        }
    }
    const gfx::Color bg = presentationBackgroundColor(t);
    if (!bg.isClear()) {
        if (radius > 0) {
            canvas.fillRoundedRect(b, radius, bg);
        } else {
            canvas.fillRect(b, bg);
        }
    }
    draw(canvas);
    for (auto& child : std::vector<std::shared_ptr<View>>(subviews_)) child->renderTree(canvas, t);
    drawOverSubviews(canvas);
    if (clips) canvas.restore();
    if (layer_.borderWidth() > 0 && !layer_.borderColor().isClear()) {
        // The platform draws the border inside the bounds.
        const double w = layer_.borderWidth();
        // A border of width 2 on a 100 by 50 bounds is stroked on {1,1,98,48}, and a corner radius
        // is reduced by 1.
        const gfx::Rect inner = b.insetBy(w / 2, w / 2);
        if (radius > 0) {
            canvas.strokeRoundedRect(inner, std::max(0.0, radius - w / 2), w, layer_.borderColor());
        } else {
            canvas.strokeRect(inner, w, layer_.borderColor());
        }
    }
    if (layered) canvas.endTransparencyLayer(a);
    canvas.restore();
}

}  // namespace ui
