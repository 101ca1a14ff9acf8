#pragma once

#include <cstdint>
#include <string>

#include "kit/ModelConverter.h"

// A reviewed item of the review list: a discount coupon: its name, average score, downloads and how many
// there are. The figures are shown as they come.
class CommentYouhui {
public:
    std::int64_t id = 0;
    std::string name;
    float avg_point = 0;
    std::string user_count;
    std::string total_num;

    static const kit::ModelSchema<CommentYouhui>& schema();
};
