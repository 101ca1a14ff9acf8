#pragma once

#include <cstdint>
#include <string>

#include "kit/ModelConverter.h"

// A reviewed item of the review list: an event: its name, average score, sign-ups and places. The figures are
// shown as they come.
class CommentActivity {
public:
    std::int64_t id = 0;
    std::string name;
    float avg_point = 0;
    std::string submit_count;
    std::string total_count;

    static const kit::ModelSchema<CommentActivity>& schema();
};
