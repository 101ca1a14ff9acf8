#pragma once

#include <cstdint>
#include <string>

#include "kit/ModelConverter.h"

// A reviewed item of the review list: a store: its name, average score, spend per head and rate of good
// reviews. The figures are shown as they come.
class CommentMendian {
public:
    std::int64_t id = 0;
    std::string name;
    float avg_point = 0;
    std::string ref_avg_price;
    std::string good_rate;

    static const kit::ModelSchema<CommentMendian>& schema();
};
