#pragma once

#include "shell/ScreenController.h"

// The discount coupons of the shop.
class CouponController : public ScreenController {
public:
    void viewDidLoad() override;
};
