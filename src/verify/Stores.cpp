/*
 * Maps a reply's keys id and name onto the two fields.
 */
#include "verify/Stores.h"

const kit::ModelSchema<Stores>& Stores::schema() {
    static const kit::ModelSchema<Stores> properties{{"id", &Stores::id}, {"name", &Stores::name}};
    return properties;
}
