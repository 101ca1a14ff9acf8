/*
 * Root screen of the management tab. It styles the bar and sets its title, and each of four
 * layout-bound actions pushes a newly made list screen onto the navigation stack.
 */
#include "manage/MangeController.h"

#include "manage/ConsumptionCountController.h"
#include "manage/CouponController.h"
#include "manage/EventController.h"
#include "manage/GoodsDetailController.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

void MangeController::registerClass() {
    // The action names are looked up from the layout file, so these strings must match it even if
    // the member functions are renamed.
    ui::ClassRegistrar<MangeController>("ViewController")
        .action("couponAction", &MangeController::couponAction)
        .action("eventAction", &MangeController::eventAction)
        .action("ConsumptionAction", &MangeController::ConsumptionAction)
        .action("goodsDetailAction", &MangeController::goodsDetailAction);
}

void MangeController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    setTitle("经营管理");
}

void MangeController::push(const std::shared_ptr<ui::ViewController>& screen) {
    // Without a navigation controller the tap does nothing, and the new screen is dropped.
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

void MangeController::couponAction(ui::Object*) {
    push(std::make_shared<CouponController>());
}

void MangeController::eventAction(ui::Object*) {
    push(std::make_shared<EventController>());
}

void MangeController::ConsumptionAction(ui::Object*) {
    push(std::make_shared<ConsumptionCountController>());
}

// No filter: every goods order is listed.
void MangeController::goodsDetailAction(ui::Object*) {
    push(std::make_shared<GoodsDetailController>());
}
