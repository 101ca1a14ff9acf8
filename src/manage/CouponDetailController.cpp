#include "manage/CouponDetailController.h"

#include "gfx/Color.h"
#include "ui/View.h"

void CouponDetailController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    setTitle("优惠劵门店列表");
    view()->setBackgroundColor(gfx::Color::rgb255(240, 240, 240));
}
