#pragma once

#include <string>

#include "kit/ModelConverter.h"

// One store of a coupon or a group-buy deal with the uses there: a row of the store list.
// A coupon's row names its store in `location_id`, a deal's in `id`.
class CouponDetail {
public:
    std::string location_id;
    std::string use_count;
    std::string name;
    std::string id;

    static const kit::ModelSchema<CouponDetail>& schema();
};
