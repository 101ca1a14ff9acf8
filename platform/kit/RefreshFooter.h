#pragma once

#include <memory>
#include <string>

#include "kit/RefreshView.h"

namespace kit {

// The load-more footer: it sits below the content (at the bottom of the scroll view when
// the content is shorter) and shows "上拉可以加载更多数据", "松开立即加载更多数据" once letting
// go would load, and "正在加载数据..." with a spinner while loading.
//
// Dragging the content beyond its bottom (with short content: upwards) by more than the
// footer's height and letting go starts a refresh, as does beginRefreshing(). A hidden
// footer does neither: hiding it ends its refresh, and pulls and begins do nothing until it
// is shown again.
//
//   kit::RefreshFooter::attach(*tableView, this, &CouponController::footerRereshing);
class RefreshFooter : public RefreshControl<RefreshFooter> {
public:
    static constexpr double kHeight = 44;

    RefreshFooter();

    // Hides or shows the footer; hiding ends a refresh under way.
    void setHidden(bool hidden);

protected:
    double pulledDistance(const ui::ScrollView& scrollView) const override;
    gfx::Rect placement(const ui::ScrollView& scrollView) const override;
    double widenInset(ui::ScrollView& scrollView) override;
    void narrowInset(ui::ScrollView& scrollView, double amount) override;
    gfx::Point revealedOffset(const ui::ScrollView& scrollView) const override;
    std::string textFor(RefreshState state) const override;
    bool canRefresh() const override { return !isHidden(); }

private:
    // The bottom inset while the footer is not refreshing.
    double restingBottomInset(const ui::ScrollView& scrollView) const;
    double addedBottom_ = 0;
};

}  // namespace kit
