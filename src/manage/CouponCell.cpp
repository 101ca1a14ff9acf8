/*
 * Binds the coupon row's layout outlets to the cell's fields and fills them from one Coupon, with
 * the picture loaded from the coupon's URL.
 */
#include "manage/CouponCell.h"

#include "core/MyTool.h"
#include "manage/Coupon.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

void CouponCell::registerClass() {
    ui::ClassRegistrar<CouponCell>("TableViewCell")
        .outlet("name", &CouponCell::name)
        .outlet("f_end_time", &CouponCell::f_end_time)
        .outlet("use_count", &CouponCell::use_count)
        .outlet("user_count", &CouponCell::user_count)
        .outlet("icon", &CouponCell::icon);
}

void CouponCell::setCellContent(const Coupon& coupon) {
    MyTool::showText(name, coupon.name);
    MyTool::showText(f_end_time, coupon.f_end_time);
    MyTool::showText(use_count, coupon.use_count);
    MyTool::showText(user_count, coupon.user_count);
    // The image view is locked at this point; if the cell no longer holds it, an empty pointer is
    // passed on.
    MyTool::downloadImage(coupon.icon, nullptr, icon.lock());
}
