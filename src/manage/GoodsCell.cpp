#include "manage/GoodsCell.h"

#include "core/MyTool.h"
#include "manage/Goods.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

void GoodsCell::registerClass() {
    ui::ClassRegistrar<GoodsCell>("TableViewCell")
        .outlet("sub_name", &GoodsCell::sub_name)
        .outlet("f_create_time", &GoodsCell::f_create_time)
        .outlet("buy_count", &GoodsCell::buy_count)
        .outlet("refund_count", &GoodsCell::refund_count)
        .outlet("icon", &GoodsCell::icon);
}

namespace {

void show(const std::weak_ptr<ui::Label>& label, const std::string& text) {
    if (auto l = label.lock()) l->setText(MyTool::shownText(text));
}

}  // namespace

void GoodsCell::setCellContent(const Goods& goods) {
    show(sub_name, goods.sub_name);
    show(f_create_time, goods.f_create_time);
    show(buy_count, goods.buy_count);
    show(refund_count, goods.refund_count);
    MyTool::downloadImage(goods.icon, nullptr, icon.lock());
}
