/*
 * Moves a view's bounds origin as its content offset, driven by finger drags, mouse-wheel turns
 * and a timed ease-out animation that posts one frame at a time on the main run loop. A drag
 * starts in beginDragging or scrollByWheel, follows in dragBy and ends in finishDragging, which
 * animates back inside the edges when released beyond them. Each offset change goes through
 * applyOffset, which tells the delegate and then every live observer through tell, matching
 * interfaces by dynamic_cast. Posted callbacks hold alive_ weakly and carry a serial, so they do
 * nothing once the view is gone or a newer animation or wheel turn has replaced them.
 */
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "gfx/Canvas.h"
#include "ui/ScrollViewDelegate.h"
#include "ui/Touch.h"

namespace ui {

namespace {

// One animated scroll lasts 300 ms; tick caps its progress at 1 here and lands exactly on the
// target.
constexpr base::Millis kScrollAnimation{300};
// Frame interval: with exact timing a 300 ms animation ticks at 16, 32, ... 288 ms and a last time
// at 300 ms.
constexpr base::Millis kFrame{16};

}  // namespace

// Content beyond the bounds must not show, so both constructors turn clipping on.
ScrollView::ScrollView() { setClipsToBounds(true); }

ScrollView::ScrollView(const gfx::Rect& frame) : View(frame) { setClipsToBounds(true); }

// Pending animation and wheel-rest tasks are cancelled so none runs after the view is destroyed;
// the alive_ check in each callback guards the same case.
ScrollView::~ScrollView() {
    if (animation_.task) base::RunLoop::main().cancel(animation_.task);
    if (wheelTask_) base::RunLoop::main().cancel(wheelTask_);
}

// Tells the delegate first, then the observers, whichever of them implements Interface. keep holds
// the view while a callee might drop its last reference.
template <class Interface, class Call>
void ScrollView::tell(Call call) {
    std::shared_ptr<View> keep = sharedView();
    if (auto d = delegate_.lock()) {
        if (auto* i = dynamic_cast<Interface*>(d.get())) call(*i);
    }
    // The loop runs over a copy, so a callee may add or remove observers without breaking the
    // iteration.
    for (auto& weak : std::vector<std::weak_ptr<Object>>(observers_)) {
        if (auto o = weak.lock()) {
            if (auto* i = dynamic_cast<Interface*>(o.get())) call(*i);
        }
    }
}

// Expired entries are pruned first, and an observer already present is not added again, so each
// live observer hears each event once. Null is ignored.
void ScrollView::addScrollObserver(const std::shared_ptr<Object>& observer) {
    if (!observer) return;
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [](const auto& w) { return w.expired(); }),
                     observers_.end());
    for (auto& w : observers_) {
        if (w.lock() == observer) return;
    }
    observers_.push_back(observer);
}

// Removes the entry for this pointer and every expired entry along with it.
void ScrollView::removeScrollObserver(const Object* observer) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [&](const auto& w) {
                                        auto o = w.lock();
                                        return !o || o.get() == observer;
                                    }),
                     observers_.end());
}

// An equal size does nothing; otherwise layout is requested and listeners hear of the change.
void ScrollView::setContentSize(gfx::Size size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    setNeedsLayout();
    tell<ScrollViewDidChangeSize>([this](ScrollViewDidChangeSize& d) { d.scrollViewDidChangeSize(this); });
}

// A change in the view's own size reaches listeners the same way as a content size change.
void ScrollView::boundsSizeChanged(gfx::Size /*oldSize*/) {
    tell<ScrollViewDidChangeSize>([this](ScrollViewDidChangeSize& d) { d.scrollViewDidChangeSize(this); });
}

// The inset moves the resting edges but not the current offset; only layout is requested.
void ScrollView::setContentInset(const gfx::EdgeInsets& inset) {
    inset_ = inset;
    setNeedsLayout();
}

// The lowest resting offset shows the top and left inset before the content; with a top inset of
// 50, min y is -50.
gfx::Point ScrollView::minContentOffset() const { return {-inset_.left, -inset_.top}; }

// The highest offset brings the content's far edge plus its inset to the view's far edge, never
// below the minimum. Example: content 1000 high in bounds 400 gives max y 600; content 300 high
// gives max(0, -100) = 0.
gfx::Point ScrollView::maxContentOffset() const {
    const gfx::Point min = minContentOffset();
    return {std::max(min.x, contentSize_.width + inset_.right - bounds().width()),
            std::max(min.y, contentSize_.height + inset_.bottom - bounds().height())};
}

// Every offset change funnels here: an unchanged origin tells nobody; otherwise the bounds move,
// listeners hear scrollViewDidScroll, and then the subclass hook runs.
void ScrollView::applyOffset(gfx::Point offset) {
    const gfx::Rect b = bounds();
    if (offset == b.origin) return;
    setBounds({offset, b.size});
    tell<ScrollViewDidScroll>([this](ScrollViewDidScroll& d) { d.scrollViewDidScroll(this); });
    contentOffsetDidChange();
}

// A direct set cancels any running animation first, so no later tick pulls the offset away.
void ScrollView::setContentOffset(gfx::Point offset) {
    stopAnimation();
    applyOffset(offset);
}

void ScrollView::setContentOffset(gfx::Point offset, bool animated) {
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    // Not decelerating, so the end is reported as scrollViewDidEndScrollingAnimation.
    animateOffset(offset, false);
}

// Bottom and right are fitted before top and left, so a rect larger than the view ends with its
// top-left showing. Example: bounds 400 high at y 0, rect from 350 to 500 gives target y 100. The
// target is then clamped to the resting edges.
void ScrollView::scrollRectToVisible(const gfx::Rect& rect, bool animated) {
    gfx::Point target = contentOffset();
    const gfx::Size size = bounds().size;
    if (rect.maxY() > target.y + size.height) target.y = rect.maxY() - size.height;
    if (rect.minY() < target.y) target.y = rect.minY();
    if (rect.maxX() > target.x + size.width) target.x = rect.maxX() - size.width;
    if (rect.minX() < target.x) target.x = rect.minX();
    const gfx::Point min = minContentOffset(), max = maxContentOffset();
    target.x = std::clamp(target.x, min.x, max.x);
    target.y = std::clamp(target.y, min.y, max.y);
    setContentOffset(target, animated);
}

// Cancels only a running animation; the task id is zeroed so the destructor does not cancel it
// again.
void ScrollView::stopAnimation() {
    if (!animating_) return;
    animating_ = false;
    decelerating_ = false;
    base::RunLoop::main().cancel(animation_.task);
    animation_.task = 0;
}

// An animation to the current offset ends at once, and a deceleration with nothing to move still
// reports its end.
void ScrollView::animateOffset(gfx::Point target, bool decelerating) {
    stopAnimation();
    if (target == contentOffset()) {
        if (decelerating) {
            tell<ScrollViewDidEndDecelerating>([this](ScrollViewDidEndDecelerating& d) { d.scrollViewDidEndDecelerating(this); });
        }
        return;
    }
    auto& loop = base::RunLoop::main();
    animating_ = true;
    decelerating_ = decelerating;
    animation_.from = contentOffset();
    animation_.to = target;
    animation_.start = loop.now();
    animation_.decelerating = decelerating;
    // A fresh serial marks this animation; ticks carrying an older serial return at once.
    animation_.serial = ++serial_;
    std::weak_ptr<bool> alive = alive_;
    const std::uint64_t serial = animation_.serial;
    // The first frame comes one interval later; the callback runs tick only while alive_ still
    // exists.
    animation_.task = loop.postDelayed(kFrame, [this, alive, serial] {
        if (alive.lock()) tick(serial);
    });
}

// Interpolates by elapsed time on an ease-out curve. Example: from y 0 to 300, a tick at 150 ms
// has t = 0.5 and sets y to 300 times the curve at 0.5.
void ScrollView::tick(std::uint64_t serial) {
    if (!animating_ || serial != animation_.serial) return;
    auto& loop = base::RunLoop::main();
    const base::Millis elapsed = loop.now() - animation_.start;
    const double t = std::min(1.0, static_cast<double>(elapsed.count()) / static_cast<double>(kScrollAnimation.count()));
    const double p = evaluateCurve(AnimationCurve::EaseOut, t);
    const gfx::Point from = animation_.from, to = animation_.to;
    // The last tick snaps to the exact target instead of an interpolated point.
    const bool last = elapsed >= kScrollAnimation;
    // Listeners told inside applyOffset may release the view; keep holds it until this tick
    // finishes.
    std::shared_ptr<View> keep = sharedView();
    applyOffset(last ? to : gfx::Point{from.x + (to.x - from.x) * p, from.y + (to.y - from.y) * p});
    // A listener may have stopped this animation or started another during applyOffset; then this
    // tick neither schedules more nor reports an end.
    if (!animating_ || serial != animation_.serial) return;
    if (!last) {
        std::weak_ptr<bool> alive = alive_;
        // Frames every 16 ms, the last one exactly at the end.
        const base::Millis next = std::min(kFrame, kScrollAnimation - elapsed);
        animation_.task = loop.postDelayed(next, [this, alive, serial] {
            if (alive.lock()) tick(serial);
        });
        return;
    }
    // State is cleared before listeners are told, so one that starts a new animation from its
    // callback is not undone.
    animating_ = false;
    animation_.task = 0;
    const bool wasDecelerating = animation_.decelerating;
    decelerating_ = false;
    if (wasDecelerating) {
        tell<ScrollViewDidEndDecelerating>([this](ScrollViewDidEndDecelerating& d) { d.scrollViewDidEndDecelerating(this); });
    } else {
        tell<ScrollViewDidEndScrollingAnimation>(
            [this](ScrollViewDidEndScrollingAnimation& d) { d.scrollViewDidEndScrollingAnimation(this); });
    }
}

// Scrolls vertically when alwaysBounceVertical is on or the content plus its top and bottom insets
// is taller than the view.
bool ScrollView::scrollsVertically() const {
    return bounceV_ || contentSize_.height + inset_.top + inset_.bottom > bounds().height();
}

bool ScrollView::scrollsHorizontally() const {
    return bounceH_ || contentSize_.width + inset_.left + inset_.right > bounds().width();
}

// The drag's larger axis decides; a tie goes to vertical.
bool ScrollView::canScrollForDrag(gfx::Point delta) const {
    if (!scrollEnabled_) return false;
    if (std::fabs(delta.y) >= std::fabs(delta.x)) return scrollsVertically();
    return scrollsHorizontally();
}

void ScrollView::beginDragging(gfx::Point fingerDown) {
    // A finger takes over from a wheel: the wheel's drag ends first, and this one begins.
    if (wheeling_) finishDragging();
    startDragging(fingerDown);
}

// Shared by finger and wheel: stopping the animation lets a finger catch moving content, and the
// starting offset and touch are what dragBy measures from.
void ScrollView::startDragging(gfx::Point fingerDown) {
    stopAnimation();
    dragging_ = true;
    dragStartOffset_ = contentOffset();
    dragStartTouch_ = fingerDown;
    tell<ScrollViewWillBeginDragging>([this](ScrollViewWillBeginDragging& d) { d.scrollViewWillBeginDragging(this); });
}

// While the wheel drives the drag, finger moves are ignored.
void ScrollView::continueDragging(const Touch& touch) {
    if (!dragging_ || wheeling_) return;
    const gfx::Point at = touch.locationInView(nullptr);
    dragBy({at.x - dragStartTouch_.x, at.y - dragStartTouch_.y});
}

// Axes that do not scroll keep their starting offset. Example: start y 0, min 0, finger down by
// 100: v = -100 is below the edge, so with bouncing y = 0 - 100 / 2 = -50, and without it y = 0.
void ScrollView::dragBy(gfx::Point travel) {
    gfx::Point offset = dragStartOffset_;
    const gfx::Point min = minContentOffset(), max = maxContentOffset();
    // Beyond an edge the content follows the finger at half speed (or not at all).
    auto follow = [this](double start, double delta, double lo, double hi) {
        double v = start - delta;
        if (v < lo) v = bounces_ ? lo - (lo - v) / 2 : lo;
        if (v > hi) v = bounces_ ? hi + (v - hi) / 2 : hi;
        return v;
    };
    if (scrollsVertically()) offset.y = follow(dragStartOffset_.y, travel.y, min.y, max.y);
    if (scrollsHorizontally()) offset.x = follow(dragStartOffset_.x, travel.x, min.x, max.x);
    applyOffset(offset);
}

// While the wheel drives the drag, a lifted finger does not end it.
void ScrollView::endDragging(const Touch& /*touch*/) {
    if (!dragging_ || wheeling_) return;
    finishDragging();
}

// Ends a finger or wheel drag. Resting more than 0.01 point beyond an edge counts as decelerating;
// listeners hear of the release before the bounce starts, and if one of them has started an
// animation the bounce is skipped.
void ScrollView::finishDragging() {
    if (!dragging_) return;
    dragging_ = false;
    wheeling_ = false;
    if (wheelTask_) base::RunLoop::main().cancel(wheelTask_);
    wheelTask_ = 0;
    auto outside = [this] {
        const gfx::Point o = contentOffset(), min = minContentOffset(), max = maxContentOffset();
        return o.x < min.x - 0.01 || o.y < min.y - 0.01 || o.x > max.x + 0.01 || o.y > max.y + 0.01;
    };
    const bool decelerate = outside();
    tell<ScrollViewDidEndDragging>([this, decelerate](ScrollViewDidEndDragging& d) {
        d.scrollViewDidEndDragging(this, decelerate);
    });
    if (!decelerate || animating_) return;
    // The edges as they are now: an observer may have changed the inset when it heard of the release.
    const gfx::Point o = contentOffset(), min = minContentOffset(), max = maxContentOffset();
    animateOffset({std::clamp(o.x, min.x, max.x), std::clamp(o.y, min.y, max.y)}, true);
}

// Ignored while a finger drags. The first turn starts a drag from a zero touch point; later turns
// add to the accumulated travel, which is clamped and passed to dragBy with its sign flipped,
// because dragBy subtracts travel.
void ScrollView::scrollByWheel(gfx::Point delta) {
    if (!scrollEnabled_ || (dragging_ && !wheeling_)) return;
    std::shared_ptr<View> keep = sharedView();
    if (!wheeling_) {
        startDragging({0, 0});
        wheeling_ = true;
        wheelTravel_ = {0, 0};
    }
    // The travel is kept within what keeps the content at most kWheelOverscroll beyond an
    // edge (twice that of travel, at half speed), so turning on past an edge pulls no further.
    const gfx::Point min = minContentOffset(), max = maxContentOffset();
    // Example: start y 0, max y 600, bouncing: travel y is kept at most 600 + 240 = 840, and
    // dragBy then gives 600 + 240 / 2 = 720, which is kWheelOverscroll beyond the edge.
    const double reach = bounces_ ? 2 * kWheelOverscroll : 0;
    auto within = [&](double travel, double start, double lo, double hi) {
        return std::clamp(travel, lo - start - reach, hi - start + reach);
    };
    wheelTravel_ = {within(wheelTravel_.x + delta.x, dragStartOffset_.x, min.x, max.x),
                    within(wheelTravel_.y + delta.y, dragStartOffset_.y, min.y, max.y)};
    dragBy({-wheelTravel_.x, -wheelTravel_.y});
    if (!wheeling_) return;  // an observer ended the drag
    auto& loop = base::RunLoop::main();
    // Each turn restarts the rest timer, and the new serial makes an earlier timer that still
    // fires return without ending the drag.
    if (wheelTask_) loop.cancel(wheelTask_);
    std::weak_ptr<bool> alive = alive_;
    const std::uint64_t serial = ++wheelSerial_;
    wheelTask_ = loop.postDelayed(kWheelRest, [this, alive, serial] {
        if (alive.lock()) wheelRested(serial);
    });
}

// The wheel rested for kWheelRest: the drag ends as a finger's release would, bouncing back if
// beyond an edge.
void ScrollView::wheelRested(std::uint64_t serial) {
    if (!wheeling_ || serial != wheelSerial_) return;
    wheelTask_ = 0;
    std::shared_ptr<View> keep = sharedView();
    finishDragging();
}

// Only a vertical indicator is drawn, during a drag or an animation, when the content is taller
// than the view. Example: bounds 400 high at y 200, content 1000: height 160, top 200 + 0.2 * 400
// = 280, clamped within the bounds.
void ScrollView::drawOverSubviews(gfx::Canvas& canvas) {
    if (!dragging_ && !animating_) return;
    const gfx::Rect b = bounds();
    if (showsV_ && contentSize_.height > b.height() && b.height() > 0) {
        const double ratio = b.height() / contentSize_.height;
        const double h = std::max(7.0, b.height() * ratio);
        const double y = b.y() + (b.y() / contentSize_.height) * b.height();
        canvas.fillRoundedRect({b.maxX() - 5, std::clamp(y, b.y(), b.maxY() - h), 2.5, h}, 1.25,
                               gfx::Color::rgba(0, 0, 0, 0.35));
    }
}

}  // namespace ui
