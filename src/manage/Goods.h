#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kit/ModelConverter.h"

// One goods item of the merchant: a row of the goods list (`biz_goodso`). The figures are
// texts as the server formats them.
class Goods {
public:
    std::string sub_name;
    std::string f_create_time;
    std::string icon;
    std::string buy_count;
    std::string refund_count;
    // None when the row carries no id (or a null): nothing is then handed on.
    std::optional<std::int64_t> id;

    static const kit::ModelSchema<Goods>& schema();
};
