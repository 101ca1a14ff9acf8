#pragma once

#include <cstdint>
#include <string>

#include "kit/ModelConverter.h"

// One item of a goods order on the shipping form: a row of `doi_list`.
class DeliveryGoods {
public:
    std::string deal_icon;
    std::string name;
    std::string number;
    std::string total_price;
    std::int64_t id = 0;
    std::int64_t deal_id = 0;

    static const kit::ModelSchema<DeliveryGoods>& schema();
};
