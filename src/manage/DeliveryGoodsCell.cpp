/*
 * Fills and runs one item row of the shipping form. awakeFromNib gives the check box its two
 * images and hooks selectItem to touch-down. setCellContent fills the row from an item and the
 * form's selection, and keeps the item's id. selectItem hands that id to the delegate along with
 * the box's new state.
 */
#include "manage/DeliveryGoodsCell.h"

#include "base/Text.h"
#include "core/MyTool.h"
#include "gfx/Image.h"
#include "gfx/TextLayout.h"
#include "manage/DeliveryGoods.h"
#include "manage/SelectedItemDelegate.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

void DeliveryGoodsCell::registerClass() {
    ui::ClassRegistrar<DeliveryGoodsCell>("TableViewCell")
        .outlet("icon", &DeliveryGoodsCell::icon)
        .outlet("sub_name", &DeliveryGoodsCell::sub_name)
        .outlet("proper", &DeliveryGoodsCell::proper)
        .outlet("selectItemBtn", &DeliveryGoodsCell::selectItemBtn);
}

void DeliveryGoodsCell::awakeFromNib() {
    ui::TableViewCell::awakeFromNib();
    auto box = selectItemBtn.lock();
    if (!box) return;
    box->setBackgroundImage(gfx::Image::named("fuxuankuangNomorl.png"), ui::ControlState::Normal);
    box->setBackgroundImage(gfx::Image::named("fuxuankuang.png"), ui::ControlState::Selected);
    // Each box starts unticked; setCellContent sets its real state.
    box->setSelected(false);
    box->addTarget(this, &DeliveryGoodsCell::selectItem, ui::ControlEvent::TouchDown);
}

void DeliveryGoodsCell::setCellContent(const DeliveryGoods& item, bool selected) {
    MyTool::downloadImage(item.deal_icon, nullptr, icon.lock());
    MyTool::showText(sub_name, item.name);
    id = item.id;
    if (auto label = proper.lock()) {
        const gfx::Color orange = gfx::Color::rgba(1, 0.5, 0, 1);
        const std::string number = MyTool::shownText(item.number);
        const std::string price = MyTool::shownText(item.total_price);
        const std::size_t count = base::utf16Length(number);
        // Example: number 2 and price 30 give 2件,共30元, with orange at offset 0 (length 1) and
        // offset 4 (length 2). The count + 3 skips the number, 件, the comma and 共.
        label->setAttributedText(
            MyTool::colouredText(number + "件,共" + price + "元",
                                 {{0, count, orange}, {count + 3, base::utf16Length(price), orange}}));
    }
    if (auto box = selectItemBtn.lock()) box->setSelected(selected);
}

void DeliveryGoodsCell::selectItem() {
    auto box = selectItemBtn.lock();
    if (!box) return;
    // The box flips first, so the delegate receives the new state.
    box->setSelected(!box->isSelected());
    if (auto d = delegate.lock()) d->SelectedClick(id, box->isSelected());
}
