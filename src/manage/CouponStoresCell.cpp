/*
 * Binds the redemption row's three label outlets and fills them from one redemption.
 */
#include "manage/CouponStoresCell.h"

#include "core/MyTool.h"
#include "manage/CouponStores.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"

void CouponStoresCell::registerClass() {
    ui::ClassRegistrar<CouponStoresCell>("TableViewCell")
        .outlet("youhui_sn", &CouponStoresCell::youhui_sn)
        .outlet("f_confirm_time", &CouponStoresCell::f_confirm_time)
        .outlet("user_name", &CouponStoresCell::user_name);
}

void CouponStoresCell::setCellContent(const CouponStores& redemption) {
    // The label under the outlet named youhui_sn shows `sn`, and falls back to `youhui_sn` only
    // when `sn` is empty.
    MyTool::showText(youhui_sn, redemption.shownSerial());
    MyTool::showText(f_confirm_time, redemption.f_confirm_time);
    MyTool::showText(user_name, redemption.user_name);
}
