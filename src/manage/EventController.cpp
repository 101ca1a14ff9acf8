#include "manage/EventController.h"

#include "gfx/Color.h"
#include "ui/View.h"

void EventController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    setTitle("活动列表");
    view()->setBackgroundColor(gfx::Color::rgb255(240, 240, 240));
}
