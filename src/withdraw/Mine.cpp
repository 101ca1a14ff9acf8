/*
 * Lists the server keys of a withdrawal row, each filled into the Mine field of the same name.
 */
#include "withdraw/Mine.h"

const kit::ModelSchema<Mine>& Mine::schema() {
    static const kit::ModelSchema<Mine> properties{
        {"f_create_time", &Mine::f_create_time}, {"money", &Mine::money}, {"status", &Mine::status}};
    return properties;
}
