/*
 * Registers GoodsCell's outlets under the names used in its layout file and fills a row from a
 * Goods: four texts are shown through MyTool::showText and the icon is downloaded into the image
 * view.
 */
#include "manage/GoodsCell.h"

#include "core/MyTool.h"
#include "manage/Goods.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

// These names must match the outlets of the layout file "GoodsCell".
void GoodsCell::registerClass() {
    ui::ClassRegistrar<GoodsCell>("TableViewCell")
        .outlet("sub_name", &GoodsCell::sub_name)
        .outlet("f_create_time", &GoodsCell::f_create_time)
        .outlet("buy_count", &GoodsCell::buy_count)
        .outlet("refund_count", &GoodsCell::refund_count)
        .outlet("icon", &GoodsCell::icon);
}

void GoodsCell::setCellContent(const Goods& goods) {
    MyTool::showText(sub_name, goods.sub_name);
    MyTool::showText(f_create_time, goods.f_create_time);
    MyTool::showText(buy_count, goods.buy_count);
    MyTool::showText(refund_count, goods.refund_count);
    MyTool::downloadImage(goods.icon, nullptr, icon.lock());
}
