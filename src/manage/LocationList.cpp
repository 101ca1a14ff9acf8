/*
 * Maps the JSON keys id and name onto the two string fields.
 */
#include "manage/LocationList.h"

const kit::ModelSchema<LocationList>& LocationList::schema() {
    static const kit::ModelSchema<LocationList> s{{"id", &LocationList::id}, {"name", &LocationList::name}};
    return s;
}
