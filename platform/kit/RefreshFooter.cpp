/*
 * Supplies the footer's geometry and texts to the shared refresh control: where it sits under the
 * content, how far a drag has carried the content past its bottom, and how the bottom inset grows
 * while loading. addedBottom_ holds the inset this footer added, so restingBottomInset can
 * subtract it and placement and pulledDistance keep working from the inset the footer found.
 * widenInset sets it and narrowInset clears it, so calls must come in that order.
 */
#include "kit/RefreshFooter.h"

#include <algorithm>

namespace kit {

RefreshFooter::RefreshFooter() : RefreshControl(kHeight) {
    setState(RefreshState::Idle);
}

void RefreshFooter::setHidden(bool hidden) {
    // Ends a load first, so the inset added for it is taken back before the footer goes out of
    // view.
    if (hidden) endRefreshing();
    ui::View::setHidden(hidden);
}

double RefreshFooter::restingBottomInset(const ui::ScrollView& scroll) const {
    return scroll.contentInset().bottom - addedBottom_;
}

double RefreshFooter::pulledDistance(const ui::ScrollView& scroll) const {
    // happen is the offset at which the content's bottom meets the view's bottom, or the top edge
    // when the content is shorter. For example, content 300 high in a 500-high view with no insets
    // gives max(300 + 0 - 500, -0) = 0, so an offset of 50 means a pull of 50.
    const double happen =
        std::max(scroll.contentSize().height + restingBottomInset(scroll) - scroll.bounds().height(),
                 -scroll.contentInset().top);
    return scroll.contentOffset().y - happen;
}

gfx::Rect RefreshFooter::placement(const ui::ScrollView& scroll) const {
    const double visible = scroll.bounds().height() - scroll.contentInset().top - restingBottomInset(scroll);
    // With bounds 500 high, a top inset of 64 and content 300 high, visible is 436, so the footer
    // goes at y 436 rather than 300.
    return {0, std::max(scroll.contentSize().height, visible), scroll.bounds().width(), height()};
}

double RefreshFooter::widenInset(ui::ScrollView& scroll) {
    // With content shorter than the view, the footer sits at the view's bottom: the inset
    // also covers the gap above it, so that the footer stays in view while loading.
    const double visible = scroll.bounds().height() - scroll.contentInset().top - restingBottomInset(scroll);
    const double gap = std::max(0.0, visible - scroll.contentSize().height);
    addedBottom_ = height() + gap;
    gfx::EdgeInsets inset = scroll.contentInset();
    inset.bottom += addedBottom_;
    scroll.setContentInset(inset);
    return addedBottom_;
}

void RefreshFooter::narrowInset(ui::ScrollView& scroll, double amount) {
    gfx::EdgeInsets inset = scroll.contentInset();
    inset.bottom -= amount;
    scroll.setContentInset(inset);
    addedBottom_ = 0;
}

gfx::Point RefreshFooter::revealedOffset(const ui::ScrollView& scroll) const {
    return {scroll.contentOffset().x, scroll.maxContentOffset().y};
}

std::string RefreshFooter::textFor(RefreshState state) const {
    switch (state) {
        case RefreshState::Idle:
            return "上拉可以加载更多数据";
        case RefreshState::Pulling:
            return "松开立即加载更多数据";
        case RefreshState::Refreshing:
            return "正在加载数据...";
    }
    return {};
}

}  // namespace kit
