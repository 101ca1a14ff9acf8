#include "manage/MangeController.h"

#include "gfx/Color.h"
#include "ui/View.h"

void MangeController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    view()->setBackgroundColor(gfx::Color::rgb255(240, 240, 240));
}
