#pragma once

#include <string>

#include "shell/ScreenController.h"

// The stores of one discount coupon or, with `typeName` "tuangou", of one group-buy deal.
class CouponDetailController : public ScreenController {
public:
    void viewDidLoad() override;

    // Set before the push: the coupon's or the deal's id, in full, and the mode.
    std::string id;
    std::string typeName;
};
