/*
 * Fills a goods-order row. setCellContent first puts back the refund frame and badge colour saved
 * in awakeFromNib, then sets the badge, texts and price, and finally picks the status, arrival and
 * refund texts and the ship button from the order's codes. now_time and order_delivery_expire must
 * be set before each fill, since isOverdue reads them together with the notice's delivery time.
 * The ship button sends the stored order id to the delegate.
 */
#include "manage/GoodsDetailCell.h"

#include "base/Text.h"
#include "core/MyTool.h"
#include "gfx/TextLayout.h"
#include "manage/EliveryDelegate.h"
#include "manage/GoodsDetail.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

void GoodsDetailCell::registerClass() {
    ui::ClassRegistrar<GoodsDetailCell>("TableViewCell")
        .outlet("icon", &GoodsDetailCell::icon)
        .outlet("order_sn", &GoodsDetailCell::order_sn)
        .outlet("create_time", &GoodsDetailCell::create_time)
        .outlet("sub_name", &GoodsDetailCell::sub_name)
        .outlet("delivery_status", &GoodsDetailCell::delivery_status)
        .outlet("user_name", &GoodsDetailCell::user_name)
        .outlet("total_price", &GoodsDetailCell::total_price)
        .outlet("order_status", &GoodsDetailCell::order_status)
        .outlet("is_arrival", &GoodsDetailCell::is_arrival)
        .outlet("refund_status", &GoodsDetailCell::refund_status)
        .outlet("deliveryBtn", &GoodsDetailCell::deliveryBtn)
        .action("deliveryAction", &GoodsDetailCell::deliveryAction);
}

namespace {

struct StatusTexts {
    const char* status;
    const char* arrival;
    bool shipButton;
};

// Checked in order, so a finished order wins. For example, order_status 1 with delivery_status 0
// shows "已完结" and no ship button. Any delivery code other than 0 or 1 (5 among them) gives empty
// texts.
StatusTexts statusTexts(const GoodsDetail& order, bool overdue) {
    if (order.order_status == 1) return {"已完结", "", false};
    if (order.delivery_status == 0) return {"未发货", "", true};
    if (order.delivery_status == 1) {
        if (order.is_arrival == 1) return {"已发货", "(已收货)", false};
        if (order.is_arrival == 2) return {"已发货", "(维权中)", false};
        return {"已发货", overdue ? "(超期收货)" : "", false};
    }
    return {"", "", false};
}

// Any refund code other than 1 or 2 gives an empty text, which hides the refund label.
const char* refundText(std::int64_t refundStatus) {
    if (refundStatus == 1) return "[退款中]";
    if (refundStatus == 2) return "[已退款]";
    return "";
}

}  // namespace

bool GoodsDetailCell::isOverdue(std::int64_t now, std::int64_t shippedAt, std::int64_t expireDays) {
    // Exact for any values a reply may hold: no 64-bit overflow on the way.
    return static_cast<__int128>(now) - shippedAt > static_cast<__int128>(expireDays) * 86400;
}

void GoodsDetailCell::awakeFromNib() {
    ui::TableViewCell::awakeFromNib();
    // Saved because a fill may move the refund label into the arrival label's place.
    if (auto refund = refund_status.lock()) refundFrame_ = refund->frame();
    // Saved because finished and unfinished orders paint over the badge colour.
    if (auto badge = delivery_status.lock()) badgeColor_ = badge->backgroundColor();
}

void GoodsDetailCell::setCellContent(const GoodsDetail& order) {
    auto ship = deliveryBtn.lock();
    auto arrival = is_arrival.lock();
    auto refund = refund_status.lock();
    auto badge = delivery_status.lock();
    // Hidden states are reset first so a reused cell keeps nothing of its earlier row.
    if (ship) ship->setHidden(true);
    if (arrival) arrival->setHidden(false);
    if (refund) {
        refund->setHidden(false);
        if (refundFrame_) refund->setFrame(*refundFrame_);
    }
    if (badge && badgeColor_) badge->setBackgroundColor(*badgeColor_);

    if (badge) {
        if (order.order_status == 1) {
            badge->setTitle("已完结", ui::ControlState::Normal);
            badge->setBackgroundColor(gfx::Color::rgb255(40, 197, 17));
        } else if (order.delivery_status == 5 || (order.delivery_status == 1 && order.is_arrival == 1)) {
            badge->setTitle("已成功", ui::ControlState::Normal);
        } else {
            badge->setTitle("未完成", ui::ControlState::Normal);
            badge->setBackgroundColor(gfx::Color::rgb255(252, 71, 91));
        }
    }

    id = order.id;
    MyTool::downloadImage(order.icon, nullptr, icon.lock());
    MyTool::showText(order_sn, order.order_sn);
    MyTool::showText(create_time, order.create_time);
    MyTool::showText(sub_name, order.sub_name);
    // For example, a user name "abc" and a count "2" show "abc 2件,".
    MyTool::showText(user_name, order.user_name + " " + order.number + "件,");
    if (auto total = total_price.lock()) {
        // The text always ends in " 元", so its length is at least 2 and `length - 1` cannot wrap.
        const std::string text = MyTool::shownText(order.s_total_price) + " 元";
        const std::size_t length = base::utf16Length(text);
        total->setAttributedText(
            MyTool::colouredText(text, {{0, length - 1, gfx::Color::rgb255(255, 0, 0)}}));
    }

    // Worked out for every order, but only a shipped order that is neither received nor in dispute
    // uses it.
    const bool overdue = isOverdue(now_time, order.delivery_notice.delivery_time, order_delivery_expire);
    const StatusTexts texts = statusTexts(order, overdue);
    if (ship) ship->setHidden(!texts.shipButton);
    const std::string refundTextOf = refundText(order.refund_status);
    if (refund && refundTextOf.empty()) refund->setHidden(true);
    // With no arrival text, the refund label takes the arrival label's place; the next fill moves
    // it back from refundFrame_.
    if (arrival && std::string(texts.arrival).empty()) {
        arrival->setHidden(true);
        if (refund) refund->setFrame(arrival->frame());
    }
    MyTool::showText(order_status, texts.status);
    MyTool::showText(is_arrival, texts.arrival);
    MyTool::showText(refund_status, refundTextOf);
}

void GoodsDetailCell::deliveryAction(ui::Object*) {
    // Without a live delegate the tap does nothing.
    if (auto d = delegate.lock()) d->EliveryClick(id);
}
