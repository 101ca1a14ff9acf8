#include "manage/TuangousCell.h"

#include "core/MyTool.h"
#include "manage/Tuangou.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

void TuangousCell::registerClass() {
    ui::ClassRegistrar<TuangousCell>("TableViewCell")
        .outlet("sub_name", &TuangousCell::sub_name)
        .outlet("f_create_time", &TuangousCell::f_create_time)
        .outlet("buy_count", &TuangousCell::buy_count)
        .outlet("refund_count", &TuangousCell::refund_count)
        .outlet("confirm_count", &TuangousCell::confirm_count)
        .outlet("icon", &TuangousCell::icon);
}

namespace {

void show(const std::weak_ptr<ui::Label>& label, const std::string& text) {
    if (auto l = label.lock()) l->setText(MyTool::shownText(text));
}

}  // namespace

void TuangousCell::setCellContent(const Tuangou& deal) {
    show(sub_name, deal.sub_name);
    show(f_create_time, deal.f_create_time);
    show(buy_count, deal.buy_count);
    show(refund_count, deal.confirm_count);
    show(confirm_count, deal.refund_count);
    MyTool::downloadImage(deal.icon, nullptr, icon.lock());
}
