/*
 * Maps a reply's "id" and "name" keys onto an Express.
 */
#include "manage/Express.h"

const kit::ModelSchema<Express>& Express::schema() {
    static const kit::ModelSchema<Express> s{{"id", &Express::id}, {"name", &Express::name}};
    return s;
}
