/*
 * Maps the keys of an event row in a reply onto Event's text fields, one entry for each field.
 */
#include "manage/Event.h"

const kit::ModelSchema<Event>& Event::schema() {
    // Built on the first call and returned by reference after that.
    static const kit::ModelSchema<Event> s{{"name", &Event::name},
                                           {"total_count", &Event::total_count},
                                           {"submit_count", &Event::submit_count},
                                           {"icon", &Event::icon},
                                           {"f_event_end_time", &Event::f_event_end_time},
                                           {"id", &Event::id}};
    return s;
}
