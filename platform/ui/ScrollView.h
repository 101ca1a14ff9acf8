#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/RunLoop.h"
#include "ui/View.h"

namespace ui {

class Touch;

// A view whose bounds origin (the content offset) moves over a content of its own size.
// It clips to its bounds. A finger dragging over it moves the content (beyond an edge at
// half the finger's speed when it bounces) and, lifted beyond an edge, the content bounces
// back to the edge (taking the content inset as it is then, so a pull-to-refresh header
// can hold its inset). The delegate and any number of observers hear about scrolling and
// dragging through the ScrollView* interfaces they implement.
class ScrollView : public View {
public:
    ScrollView();
    explicit ScrollView(const gfx::Rect& frame);
    ~ScrollView() override;

    gfx::Size contentSize() const { return contentSize_; }
    void setContentSize(gfx::Size size);
    gfx::Point contentOffset() const { return bounds().origin; }
    void setContentOffset(gfx::Point offset);
    // Animated: moves there over 300 ms on the main loop's clock, telling scrollViewDidScroll
    // on the way and scrollViewDidEndScrollingAnimation at the end.
    void setContentOffset(gfx::Point offset, bool animated);
    gfx::EdgeInsets contentInset() const { return inset_; }
    void setContentInset(const gfx::EdgeInsets& inset);
    gfx::EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(const gfx::EdgeInsets& insets) { indicatorInsets_ = insets; }
    // The offsets the content rests between.
    gfx::Point minContentOffset() const;
    gfx::Point maxContentOffset() const;
    // Scrolls the least needed to show `rect` (content coordinates).
    void scrollRectToVisible(const gfx::Rect& rect, bool animated);

    bool showsHorizontalScrollIndicator() const { return showsH_; }
    void setShowsHorizontalScrollIndicator(bool on) { showsH_ = on; }
    bool showsVerticalScrollIndicator() const { return showsV_; }
    void setShowsVerticalScrollIndicator(bool on) { showsV_ = on; }
    bool bounces() const { return bounces_; }
    void setBounces(bool on) { bounces_ = on; }
    bool alwaysBounceVertical() const { return bounceV_; }
    void setAlwaysBounceVertical(bool on) { bounceV_ = on; }
    bool alwaysBounceHorizontal() const { return bounceH_; }
    void setAlwaysBounceHorizontal(bool on) { bounceH_ = on; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }
    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool on) { paging_ = on; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool on) { scrollsToTop_ = on; }

    bool isTracking() const { return dragging_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    // Kept weakly; answers the ScrollView* delegate interfaces it implements.
    std::shared_ptr<Object> delegate() const { return delegate_.lock(); }
    virtual void setDelegate(const std::shared_ptr<Object>& delegate) { delegate_ = delegate; }
    // Further listeners (a pull-to-refresh header, a load-more footer), kept weakly, told
    // after the delegate.
    void addScrollObserver(const std::shared_ptr<Object>& observer);
    void removeScrollObserver(const Object* observer);

    // Driven by the window: whether a drag by `delta` (window points) scrolls this view, and
    // the drag itself, measured from where the finger came down (window coordinates).
    bool canScrollForDrag(gfx::Point delta) const;
    void beginDragging(gfx::Point fingerDown);
    void continueDragging(const Touch& touch);
    void endDragging(const Touch& touch);

    // A turn of the mouse wheel over the view, by `delta` points of content (positive y: the
    // content moves up, as a finger dragging up moves it). It scrolls as a finger's drag over
    // that distance would, beyond an edge at half speed (at most kWheelOverscroll beyond it),
    // and the drag ends as a finger's release does (so a pull-to-refresh header or load-more
    // footer pulled far enough starts) once the wheel has rested for kWheelRest. A finger
    // already dragging the view keeps it; the wheel then does nothing.
    void scrollByWheel(gfx::Point delta);
    bool isWheeling() const { return wheeling_; }
    static constexpr base::Millis kWheelRest{250};
    static constexpr double kWheelOverscroll = 120;

protected:
    // After the content offset changed (and the delegate was told).
    virtual void contentOffsetDidChange() {}
    // Subclasses that override it call this one too.
    void boundsSizeChanged(gfx::Size oldSize) override;
    void drawOverSubviews(gfx::Canvas& canvas) override;

private:
    template <class Interface, class Call>
    void tell(Call call);
    void applyOffset(gfx::Point offset);
    void animateOffset(gfx::Point target, bool decelerating);
    void stopAnimation();
    void tick(std::uint64_t serial);
    bool scrollsVertically() const;
    bool scrollsHorizontally() const;
    void startDragging(gfx::Point fingerDown);
    // The drag's content offset for a finger moved by `travel` since it came down.
    void dragBy(gfx::Point travel);
    void finishDragging();
    void wheelRested(std::uint64_t serial);

    gfx::Size contentSize_;
    gfx::EdgeInsets inset_, indicatorInsets_;
    bool showsH_ = true, showsV_ = true;
    bool bounces_ = true, bounceV_ = false, bounceH_ = false;
    bool scrollEnabled_ = true, paging_ = false, scrollsToTop_ = true;
    bool dragging_ = false, decelerating_ = false, animating_ = false;
    std::weak_ptr<Object> delegate_;
    std::vector<std::weak_ptr<Object>> observers_;
    gfx::Point dragStartOffset_, dragStartTouch_;
    bool wheeling_ = false;
    gfx::Point wheelTravel_;
    std::uint64_t wheelSerial_ = 0;
    base::RunLoop::TaskId wheelTask_ = 0;

    struct OffsetAnimation {
        gfx::Point from, to;
        base::Millis start{0};
        bool decelerating = false;
        std::uint64_t serial = 0;
        base::RunLoop::TaskId task = 0;
    };
    OffsetAnimation animation_;
    std::uint64_t serial_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ui
