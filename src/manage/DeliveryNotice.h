#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

// The shipping notice of a goods order: when it was shipped, in seconds on the server's
// clock (0 when the order has no notice).
class DeliveryNotice {
public:
    std::int64_t delivery_time = 0;

    // A reply's `delivery_notice` as servers send it: one notice object, or a list of
    // notices of which the first counts; anything else is no notice.
    static DeliveryNotice fromReply(const nlohmann::json& value);
};
