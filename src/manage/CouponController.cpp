#include "manage/CouponController.h"

#include "gfx/Color.h"
#include "ui/View.h"

void CouponController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    setTitle("优惠劵列表");
    view()->setBackgroundColor(gfx::Color::rgb255(240, 240, 240));
}
