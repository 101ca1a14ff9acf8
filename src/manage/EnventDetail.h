#pragma once

#include <cstdint>
#include <string>

#include "kit/ModelConverter.h"

// One customer's sign-up for an event: a row of the sign-up list (`biz_evento`/`events`).
class EnventDetail {
public:
    // The decisions `is_verify` holds.
    static constexpr std::int32_t kUndecided = 0;
    static constexpr std::int32_t kApproved = 1;
    static constexpr std::int32_t kRefused = 2;

    std::string user_name;
    std::string f_create_time;
    std::int32_t is_verify = kUndecided;
    // The sign-up's id, at its full width: sent back as it came with a decision.
    std::int64_t id = 0;

    static const kit::ModelSchema<EnventDetail>& schema();
};
