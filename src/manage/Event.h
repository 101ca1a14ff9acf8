#pragma once

#include <string>

#include "kit/ModelConverter.h"

// One event of the merchant: a row of the event list (`biz_evento`). Every value is a text
// as the server formats it; `id` is handed to the event's sign-up list unchanged.
class Event {
public:
    std::string name;
    std::string total_count;
    std::string submit_count;
    std::string icon;
    std::string f_event_end_time;
    std::string id;

    static const kit::ModelSchema<Event>& schema();
};
