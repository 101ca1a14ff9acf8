/*
 * Reads delivery_time from a notice object, or from the first element of a list; an empty list
 * gives a notice whose time is 0.
 */
#include "manage/DeliveryNotice.h"

#include <nlohmann/json.hpp>

#include "base/JsonRead.h"

DeliveryNotice DeliveryNotice::fromReply(const nlohmann::json& value) {
    DeliveryNotice notice;
    const nlohmann::json* object = &value;
    if (value.is_array()) {
        if (value.empty()) return notice;
        object = &value.front();
    }
    notice.delivery_time = base::json::int64(*object, "delivery_time");
    return notice;
}
