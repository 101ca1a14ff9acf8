#pragma once

#include <cstdint>
#include <string>

#include "kit/ModelConverter.h"

// A reviewed item of the review list: a group-buy deal: its name (`sub_name`), average score, price and
// number of reviews. The figures are shown as they come.
class CommentList {
public:
    std::int64_t id = 0;
    std::string sub_name;
    float avg_point = 0;
    float current_price = 0;
    std::string dp_count;

    static const kit::ModelSchema<CommentList>& schema();
};
