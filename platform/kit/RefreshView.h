#pragma once

#include <memory>
#include <string>

#include "base/RunLoop.h"
#include "ui/ScrollView.h"
#include "ui/ScrollViewDelegate.h"
#include "ui/TargetAction.h"
#include "ui/View.h"

namespace ui {
class ActivityIndicatorView;
class Label;
}  // namespace ui

namespace kit {

// Where a pull-to-refresh control is: at rest, pulled far enough that letting go starts a
// refresh, or refreshing (its action has been sent and it waits for endRefreshing).
enum class RefreshState { Idle, Pulling, Refreshing };

// The common part of the pull-to-refresh header and the load-more footer. The control is a
// subview of the scroll view it serves (so it moves with the content) and one of its scroll
// observers (so it follows the finger). It takes no touches: drags go to the scroll view.
//
// A refresh starts when the finger lets go while the control is pulled beyond its own height,
// or when beginRefreshing() is called. Starting sets the state, widens the scroll view's
// content inset on the control's edge by the control's height (so the content rests with
// the control in view), scrolls it into view when the start came from code, and then sends
// the action. endRefreshing() narrows the inset again and scrolls back to the edge.
// Everything runs on the main run loop (the scrolls are the scroll view's animations on the
// loop's clock).
//
// beginRefreshing() while the scroll view is not in a window only marks the refresh as
// begun; it starts on the first turn of the main run loop after the scroll view comes into a
// window, so any number of begins before that start one refresh. A begin while refreshing
// does nothing (call endRefreshing() first to start afresh).
class RefreshView : public ui::View,
                    public ui::ScrollViewDidScroll,
                    public ui::ScrollViewDidEndDragging,
                    public ui::ScrollViewDidChangeSize {
public:
    ~RefreshView() override;

    RefreshState state() const { return state_; }
    // Refreshing, or begun and waiting for the scroll view to come on screen.
    bool isRefreshing() const { return state_ == RefreshState::Refreshing || pending_; }
    void beginRefreshing();
    void endRefreshing();

    // The action sent when a refresh starts, with this control as the sender.
    void setRefreshingAction(ui::TargetAction action) { action_ = std::move(action); }

    // The scroll view the control hangs on (its superview), or null.
    ui::ScrollView* scrollView() const;
    // The height the control takes above or below the content.
    double height() const { return height_; }

    // The text that tells the state ("下拉可以刷新" ...), and the spinner shown while refreshing.
    const std::shared_ptr<ui::Label>& stateLabel() const { return stateLabel_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }

    // ScrollView observer calls.
    void scrollViewDidScroll(ui::ScrollView* scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView* scrollView, bool decelerate) override;
    // Follows the content as rows come and go and the scroll view is resized.
    void scrollViewDidChangeSize(ui::ScrollView* scrollView) override;

    void didMoveToWindow() override;
    void layoutSubviews() override;

protected:
    explicit RefreshView(double height);

    // Adds the control to the scroll view and makes it an observer of its scrolling.
    void hangOn(ui::ScrollView& scrollView);

    // How far the content is pulled beyond the control's edge (positive: towards revealing it).
    virtual double pulledDistance(const ui::ScrollView& scrollView) const = 0;
    // The frame the control takes in the scroll view's content coordinates.
    virtual gfx::Rect placement(const ui::ScrollView& scrollView) const = 0;
    // Widens the content inset on the control's edge for a refresh; returns the amount added.
    virtual double widenInset(ui::ScrollView& scrollView) = 0;
    // Takes `amount` off the inset on the control's edge again.
    virtual void narrowInset(ui::ScrollView& scrollView, double amount) = 0;
    // The content offset at which the control is fully in view (the inset already widened).
    virtual gfx::Point revealedOffset(const ui::ScrollView& scrollView) const = 0;
    // The state's text.
    virtual std::string textFor(RefreshState state) const = 0;
    // Whether a pull or a begin may start a refresh now (the footer says no while hidden).
    virtual bool canRefresh() const { return true; }
    // Called after the state changed (the texts are already updated).
    virtual void stateChanged(RefreshState /*previous*/) {}

    void setState(RefreshState state);

private:
    void start(bool byRelease);
    void cancelPendingStart();
    void place();

    double height_;
    RefreshState state_ = RefreshState::Idle;
    bool pending_ = false;
    base::RunLoop::TaskId startTask_ = 0;
    double addedInset_ = 0;
    ui::TargetAction action_;
    std::shared_ptr<ui::Label> stateLabel_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
};

// Attaching and finding, shared by the header and the footer and typed by the kind.
template <class Derived>
class RefreshControl : public RefreshView {
public:
    // Hangs a new control on the scroll view (a table), or re-targets the one already there.
    static std::shared_ptr<Derived> attach(ui::ScrollView& scrollView, ui::TargetAction action) {
        std::shared_ptr<Derived> control = of(scrollView);
        if (!control) {
            control = std::make_shared<Derived>();
            control->hangOn(scrollView);
        }
        control->setRefreshingAction(std::move(action));
        return control;
    }
    template <class Target>
    static std::shared_ptr<Derived> attach(ui::ScrollView& scrollView, Target* target,
                                           void (Target::*action)()) {
        return attach(scrollView, ui::TargetAction::member(target, action));
    }
    // The control of this kind hanging on the scroll view, or null.
    static std::shared_ptr<Derived> of(const ui::ScrollView& scrollView) {
        for (const auto& view : scrollView.subviews()) {
            if (auto control = std::dynamic_pointer_cast<Derived>(view)) return control;
        }
        return nullptr;
    }

protected:
    using RefreshView::RefreshView;
};

}  // namespace kit
