#pragma once

#include <string>

#include "kit/ModelConverter.h"

// One discount coupon of the shop: a row of the coupon list (`biz_youhuio`). Every value
// is text as the server formats it; `id` is handed on to the coupon's stores in full.
class Coupon {
public:
    std::string id;
    std::string name;
    std::string f_end_time;
    std::string user_count;  // claimed by customers
    std::string icon;        // the picture's URL
    std::string use_count;   // used in the stores

    static const kit::ModelSchema<Coupon>& schema();
};
