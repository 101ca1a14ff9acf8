/*
 * Builds the pull-to-refresh header on the shared control. It sits above the content, widens the
 * top inset by its height while refreshing, and adds a second label with the last update time. The
 * times live in one process-wide map keyed per list. stateChanged fills the map when a refresh
 * ends, and every redraw of the label reads it. An optional injected clock replaces the system
 * clock for both. The default key comes from the view controllers above the scroll view, so
 * didMoveToWindow redraws the label once they can be found.
 */
#include "kit/RefreshHeader.h"

#include <ctime>
#include <map>

#include "ui/Label.h"
#include "ui/ViewController.h"

namespace kit {

namespace {

struct LastUpdated {
    std::map<std::string, RefreshHeader::WallClock> times;
    std::function<RefreshHeader::WallClock()> clock;
};

LastUpdated& lastUpdated() {
    static LastUpdated store;
    return store;
}

RefreshHeader::WallClock wallNow() {
    const auto& clock = lastUpdated().clock;
    return clock ? clock() : std::chrono::system_clock::now();
}

std::tm localTime(RefreshHeader::WallClock when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

std::string format(const char* pattern, const std::tm& tm) {
    char text[64];
    // strftime returns 0 when the text does not fit in the 64 bytes, which gives an empty string.
    const std::size_t n = std::strftime(text, sizeof text, pattern, &tm);
    return std::string(text, n);
}

}  // namespace

RefreshHeader::RefreshHeader() : RefreshControl(kHeight) {
    lastUpdatedLabel_ = std::make_shared<ui::Label>();
    lastUpdatedLabel_->setFont(gfx::Font::boldSystemFont(12));
    lastUpdatedLabel_->setTextColor(gfx::Color::rgb255(90, 90, 90));
    lastUpdatedLabel_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(lastUpdatedLabel_);
    setState(RefreshState::Idle);
}

void RefreshHeader::layoutSubviews() {
    RefreshView::layoutSubviews();
    const gfx::Rect b = bounds();
    stateLabel()->setFrame({0, 8, b.width(), 24});
    lastUpdatedLabel_->setFrame({0, 32, b.width(), 20});
}

std::string RefreshHeader::lastUpdatedTimeKey() const {
    if (!key_.empty()) return key_;
    // The walk starts at the scroll view and the first ancestor with a view controller wins.
    // Before the list is in a screen, the fixed fallback key is used.
    for (const ui::View* v = scrollView(); v; v = v->superview()) {
        if (ui::ViewController* controller = v->viewController()) return controller->className();
    }
    return "RefreshHeader";
}

void RefreshHeader::setLastUpdatedTimeKey(std::string key) {
    key_ = std::move(key);
    showLastUpdatedTime();
}

std::optional<RefreshHeader::WallClock> RefreshHeader::lastUpdatedTime(const std::string& key) {
    const auto& times = lastUpdated().times;
    auto it = times.find(key);
    if (it == times.end()) return std::nullopt;
    return it->second;
}

std::string RefreshHeader::lastUpdatedText(std::optional<WallClock> when, WallClock now) {
    if (!when) return "最后更新：无记录";
    const std::tm at = localTime(*when), today = localTime(now);
    std::string text;
    // Today means the same year and day of year in local time. So a refresh at 23:50 seen at 00:10
    // shows the month-day form.
    if (at.tm_year == today.tm_year && at.tm_yday == today.tm_yday) {
        text = "今天 " + format("%H:%M", at);
    } else if (at.tm_year == today.tm_year) {
        text = format("%m-%d %H:%M", at);
    } else {
        text = format("%Y-%m-%d %H:%M", at);
    }
    return "最后更新：" + text;
}

void RefreshHeader::setWallClock(std::function<WallClock()> clock) {
    lastUpdated().clock = std::move(clock);
}

void RefreshHeader::forgetLastUpdatedTimes() {
    lastUpdated().times.clear();
}

void RefreshHeader::showLastUpdatedTime() {
    lastUpdatedLabel_->setText(lastUpdatedText(lastUpdatedTime(lastUpdatedTimeKey()), wallNow()));
}

void RefreshHeader::didMoveToWindow() {
    // The default key is the screen's class, known once the table is in the screen.
    showLastUpdatedTime();
    RefreshView::didMoveToWindow();
}

void RefreshHeader::stateChanged(RefreshState previous) {
    // Only the end of a refresh records a time; moves between Idle and Pulling leave it alone. The
    // stamp is set before the label is redrawn, so it shows at once.
    if (previous == RefreshState::Refreshing && state() == RefreshState::Idle) {
        lastUpdated().times[lastUpdatedTimeKey()] = wallNow();
    }
    showLastUpdatedTime();
}

double RefreshHeader::pulledDistance(const ui::ScrollView& scroll) const {
    // Zero when the content rests at its top edge. With a top inset of 64, an offset of -134 gives
    // 70, which exceeds the 60-point height.
    return -scroll.contentInset().top - scroll.contentOffset().y;
}

gfx::Rect RefreshHeader::placement(const ui::ScrollView& scroll) const {
    // A negative y puts the frame above the content's origin. Only the widened top inset or a pull
    // brings it into view.
    return {0, -height(), scroll.bounds().width(), height()};
}

double RefreshHeader::widenInset(ui::ScrollView& scroll) {
    gfx::EdgeInsets inset = scroll.contentInset();
    inset.top += height();
    scroll.setContentInset(inset);
    return height();
}

void RefreshHeader::narrowInset(ui::ScrollView& scroll, double amount) {
    gfx::EdgeInsets inset = scroll.contentInset();
    inset.top -= amount;
    scroll.setContentInset(inset);
}

gfx::Point RefreshHeader::revealedOffset(const ui::ScrollView& scroll) const {
    // Used after widenInset, so the top inset already includes the header and this offset shows it
    // fully.
    return {scroll.contentOffset().x, -scroll.contentInset().top};
}

std::string RefreshHeader::textFor(RefreshState state) const {
    switch (state) {
        case RefreshState::Idle:
            return "下拉可以刷新";
        case RefreshState::Pulling:
            return "松开立即刷新";
        case RefreshState::Refreshing:
            return "正在刷新...";
    }
    return {};
}

}  // namespace kit
