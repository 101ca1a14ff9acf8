#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/RefreshView.h"

namespace kit {

// The pull-to-refresh header: it sits above the content and shows "下拉可以刷新" while
// pulled a little, "松开立即刷新" once letting go would refresh and "正在刷新..." with a
// spinner while refreshing, and below that "最后更新：" with the time the list last finished
// a refresh ("今天 12:30", "03-05 08:01" in an earlier day of the year, "2023-03-05 08:01"
// before; "无记录" before the first). The times are kept in memory, per list by a key: by
// default the class name of the screen (view controller) that the scroll view is in.
//
// Pulling the content down beyond its top by more than the header's height and letting go
// starts a refresh; so does beginRefreshing() (which also scrolls the header into view).
// Note that beyond the edge the content follows the finger at half its speed, so a finger
// must travel twice the header's height.
//
//   kit::RefreshHeader::attach(*tableView, this, &CouponController::headerRereshing)->beginRefreshing();
//   kit::RefreshHeader::of(*tableView)->endRefreshing();
class RefreshHeader : public RefreshControl<RefreshHeader> {
public:
    static constexpr double kHeight = 60;

    RefreshHeader();

    // The list's key for its last update time (see above); setting one overrides the default.
    std::string lastUpdatedTimeKey() const;
    void setLastUpdatedTimeKey(std::string key);
    const std::shared_ptr<ui::Label>& lastUpdatedTimeLabel() const { return lastUpdatedLabel_; }

    using WallClock = std::chrono::system_clock::time_point;
    // When the list of `key` last finished a refresh.
    static std::optional<WallClock> lastUpdatedTime(const std::string& key);
    // "最后更新：今天 12:30" and the like, in local time, relative to `now`.
    static std::string lastUpdatedText(std::optional<WallClock> when, WallClock now);
    // The wall clock the times are taken from (tests set one; null: the system clock).
    static void setWallClock(std::function<WallClock()> clock);
    // Forgets every list's last update time.
    static void forgetLastUpdatedTimes();

    void layoutSubviews() override;
    void didMoveToWindow() override;

protected:
    double pulledDistance(const ui::ScrollView& scrollView) const override;
    gfx::Rect placement(const ui::ScrollView& scrollView) const override;
    double widenInset(ui::ScrollView& scrollView) override;
    void narrowInset(ui::ScrollView& scrollView, double amount) override;
    gfx::Point revealedOffset(const ui::ScrollView& scrollView) const override;
    std::string textFor(RefreshState state) const override;
    void stateChanged(RefreshState previous) override;

private:
    void showLastUpdatedTime();

    std::string key_;
    std::shared_ptr<ui::Label> lastUpdatedLabel_;
};

}  // namespace kit
