#pragma once

#include "shell/ScreenController.h"

namespace ui {
class Object;
}

// The root of the management tab: four buttons, each pushing one of the tab's lists (the
// discount coupons, the events, the deals and goods, and every goods order).
class MangeController : public ScreenController {
public:
    void viewDidLoad() override;

    void couponAction(ui::Object* sender);
    void eventAction(ui::Object* sender);
    void ConsumptionAction(ui::Object* sender);
    void goodsDetailAction(ui::Object* sender);

    static void registerClass();

private:
    void push(const std::shared_ptr<ui::ViewController>& screen);
};
