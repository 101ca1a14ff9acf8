/*
 * Fills a deal-list row from a Tuangou. Five labels get its texts and figures, and the image view
 * starts a download of the deal's icon.
 */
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

void TuangousCell::setCellContent(const Tuangou& deal) {
    MyTool::showText(sub_name, deal.sub_name);
    MyTool::showText(f_create_time, deal.f_create_time);
    MyTool::showText(buy_count, deal.buy_count);
    // Swapping the sources of these two lines back would put each figure beside the wrong caption.
    MyTool::showText(refund_count, deal.confirm_count);
    MyTool::showText(confirm_count, deal.refund_count);
    // The weak outlet is locked at the call, so a view already gone is passed as null.
    MyTool::downloadImage(deal.icon, nullptr, icon.lock());
}
