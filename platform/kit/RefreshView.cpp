/*
 * Implements the state machine shared by header and footer. Scroll observer calls switch between
 * Idle and Pulling on the drag distance, a release while Pulling or a beginRefreshing leads to
 * start, and endRefreshing returns to Idle. start and endRefreshing bracket the inset change, and
 * addedInset_ keeps what the subclass added so that exactly that amount is taken back. A begin
 * before the control is in a window sets pending_, and didMoveToWindow then posts one start task
 * to the main run loop. startTask_ remembers that task, so cancelPendingStart can withdraw it from
 * the destructor, endRefreshing or start.
 */
#include "kit/RefreshView.h"

#include <algorithm>

#include "ui/ActivityIndicatorView.h"
#include "ui/Label.h"

namespace kit {

RefreshView::RefreshView(double height) : height_(height) {
    setUserInteractionEnabled(false);
    setBackgroundColor(gfx::Color::clear());
    setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    stateLabel_ = std::make_shared<ui::Label>();
    stateLabel_->setFont(gfx::Font::boldSystemFont(13));
    stateLabel_->setTextColor(gfx::Color::rgb255(90, 90, 90));
    stateLabel_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(stateLabel_);
    spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    addSubview(spinner_);
}

RefreshView::~RefreshView() {
    cancelPendingStart();
}

ui::ScrollView* RefreshView::scrollView() const {
    return dynamic_cast<ui::ScrollView*>(superview());
}

void RefreshView::hangOn(ui::ScrollView& scrollView) {
    scrollView.addSubview(sharedView());
    scrollView.addScrollObserver(sharedAs<Object>());
    // Short content (or none) must still follow a pull.
    scrollView.setAlwaysBounceVertical(true);
    setState(RefreshState::Idle);
    place();
}

void RefreshView::place() {
    if (ui::ScrollView* scroll = scrollView()) setFrame(placement(*scroll));
}

void RefreshView::layoutSubviews() {
    const gfx::Rect b = bounds();
    stateLabel_->setFrame({0, 0, b.width(), b.height()});
    const gfx::Size spin = spinner_->sizeThatFits({});
    // The spinner is centred vertically and placed 100 points left of the centre, beside the
    // centred text. In a 320-wide control, a 20-point spinner gets x 160 - 100 - 10 = 50.
    spinner_->setFrame(
        {b.midX() - 100 - spin.width / 2, b.midY() - spin.height / 2, spin.width, spin.height});
}

void RefreshView::setState(RefreshState state) {
    const RefreshState previous = state_;
    state_ = state;
    stateLabel_->setText(textFor(state));
    if (state == RefreshState::Refreshing) {
        spinner_->startAnimating();
    } else {
        spinner_->stopAnimating();
    }
    // The hook runs last, so a subclass sees the text and spinner already set for the new state.
    stateChanged(previous);
}

void RefreshView::beginRefreshing() {
    // A begin while refreshing, or while the subclass refuses, is dropped, not queued.
    if (state_ == RefreshState::Refreshing || !canRefresh()) return;
    if (!window() || !scrollView()) {
        pending_ = true;
        return;
    }
    start(false);
}

void RefreshView::start(bool byRelease) {
    // Holds a strong reference for the whole call, because the action may detach the control from
    // the scroll view.
    std::shared_ptr<View> keep = sharedView();
    cancelPendingStart();
    ui::ScrollView* scroll = scrollView();
    if (!scroll) return;
    place();
    setState(RefreshState::Refreshing);
    // Stored so that endRefreshing takes back exactly this amount, even though the subclass
    // derived it from the layout at start.
    addedInset_ = widenInset(*scroll);
    // After a release the scroll view bounces back to the widened edge by itself.
    if (!byRelease && !scroll->isDragging()) scroll->setContentOffset(revealedOffset(*scroll), true);
    // Last: the action may end the refresh at once.
    action_.invoke(this);
}

void RefreshView::endRefreshing() {
    cancelPendingStart();
    if (state_ != RefreshState::Refreshing) return;
    setState(RefreshState::Idle);
    ui::ScrollView* scroll = scrollView();
    if (!scroll) return;
    narrowInset(*scroll, addedInset_);
    addedInset_ = 0;
    // While the finger is down, the scroll view keeps the offset it is dragging to; the narrowed
    // inset still applies.
    if (scroll->isDragging()) return;
    // Rows reloaded for this refresh count towards the edge the content rests at.
    scroll->layoutIfNeeded();
    const gfx::Point offset = scroll->contentOffset();
    // Once the inset is narrowed, an offset that showed the header or footer lies outside these
    // bounds and is clamped back to the nearest one.
    const gfx::Point min = scroll->minContentOffset(), max = scroll->maxContentOffset();
    // Also stops a scroll towards the header or footer that the start began.
    scroll->setContentOffset({offset.x, std::clamp(offset.y, min.y, max.y)}, true);
}

void RefreshView::cancelPendingStart() {
    pending_ = false;
    if (startTask_) base::RunLoop::main().cancel(startTask_);
    startTask_ = 0;
}

void RefreshView::didMoveToWindow() {
    // At most one task is posted; another window move while one is queued does nothing.
    if (!pending_ || !window() || startTask_) return;
    // Not inside the window's hierarchy change: the action may well change views.
    std::weak_ptr<View> weak = sharedView();
    startTask_ = base::RunLoop::main().post([weak] {
        auto self = std::static_pointer_cast<RefreshView>(weak.lock());
        if (!self) return;
        self->startTask_ = 0;
        // Checked again when the task runs, since the control may meanwhile have been ended, taken
        // out of its window or made unable to refresh.
        if (self->pending_ && self->window() && self->canRefresh()) self->start(false);
    });
}

void RefreshView::scrollViewDidScroll(ui::ScrollView* scroll) {
    // While refreshing, the frame and state stay fixed until endRefreshing.
    if (!scroll || scroll != scrollView() || state_ == RefreshState::Refreshing) return;
    place();
    if (!canRefresh()) {
        if (state_ == RefreshState::Pulling) setState(RefreshState::Idle);
        return;
    }
    if (!scroll->isDragging()) return;
    // Strictly greater: a pull of exactly the height stays Idle.
    const bool far = pulledDistance(*scroll) > height_;
    if (state_ == RefreshState::Idle && far) {
        setState(RefreshState::Pulling);
    } else if (state_ == RefreshState::Pulling && !far) {
        setState(RefreshState::Idle);
    }
}

void RefreshView::scrollViewDidChangeSize(ui::ScrollView* scroll) {
    if (scroll && scroll == scrollView()) place();
}

void RefreshView::scrollViewDidEndDragging(ui::ScrollView* scroll, bool /*decelerate*/) {
    // Only a release while Pulling starts a refresh; ending a drag from Idle does nothing.
    if (!scroll || scroll != scrollView() || state_ != RefreshState::Pulling) return;
    if (!canRefresh()) {
        setState(RefreshState::Idle);
        return;
    }
    start(true);
}

}  // namespace kit
