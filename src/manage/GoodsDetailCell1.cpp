/*
 * Fills the shipped-order cell. The base cell fills the shared order fields first. The consignee
 * label then gets the receiver's name, and the delivery label gets phone and address with the
 * phone part coloured. The three outlets are bound by name at registration, and the delivery panel
 * gets a light grey background once the layout is loaded.
 */
#include "manage/GoodsDetailCell1.h"

#include "base/Text.h"
#include "core/MyTool.h"
#include "gfx/TextLayout.h"
#include "manage/GoodsDetail.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"

void GoodsDetailCell1::registerClass() {
    ui::ClassRegistrar<GoodsDetailCell1>("GoodsDetailCell")
        .outlet("consignee", &GoodsDetailCell1::consignee)
        .outlet("deliverMessage", &GoodsDetailCell1::deliverMessage)
        .outlet("deliverMessageView", &GoodsDetailCell1::deliverMessageView);
}

void GoodsDetailCell1::awakeFromNib() {
    GoodsDetailCell::awakeFromNib();
    if (auto panel = deliverMessageView.lock()) panel->setBackgroundColor(gfx::Color::rgb255(240, 240, 240));
}

void GoodsDetailCell1::setCellContent(const GoodsDetail& order) {
    GoodsDetailCell::setCellContent(order);
    MyTool::showText(consignee, order.consignee);
    if (auto message = deliverMessage.lock()) {
        const std::string mobile = MyTool::shownText(order.mobile);
        // The colour range starts at 0 and is sized in UTF-16 units of the shown phone text, so
        // only the phone part is blue and the comma and address keep the label's own colour.
        message->setAttributedText(
            MyTool::colouredText(mobile + "," + MyTool::shownText(order.address_str),
                                 {{0, base::utf16Length(mobile), gfx::Color::rgb255(0, 0, 255)}}));
    }
}
