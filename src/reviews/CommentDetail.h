#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "kit/ModelConverter.h"

// The score summary of a reviewed item, read from the top level of every page of its
// reviews: the number of reviews per star count, the bar length of each star count (in
// points of a 100-point bar), the number of reviews and the average score as text.
class CommentDetail {
public:
    std::int32_t star_1 = 0, star_2 = 0, star_3 = 0, star_4 = 0, star_5 = 0;
    float star_dp_width_1 = 0, star_dp_width_2 = 0, star_dp_width_3 = 0, star_dp_width_4 = 0,
          star_dp_width_5 = 0;
    std::int32_t buy_dp_sum = 0;
    std::string buy_dp_avg;

    // The count and the bar width of the star count n (1 to 5); 0 for any other n.
    std::int32_t starCount(int n) const;
    float starWidth(int n) const;

    static const kit::ModelSchema<CommentDetail>& schema();
};
