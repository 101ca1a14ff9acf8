#pragma once

#include <string>

#include "kit/ModelConverter.h"

// One redemption of a coupon or a group-buy deal at a store: a row of the redemption list.
// A serial in `sn` (when not empty) is the one shown, else `youhui_sn`.
class CouponStores {
public:
    std::string youhui_sn;
    std::string f_confirm_time;
    std::string user_name;
    std::string sn;

    // The serial the row shows.
    const std::string& shownSerial() const { return sn.empty() ? youhui_sn : sn; }

    static const kit::ModelSchema<CouponStores>& schema();
};
