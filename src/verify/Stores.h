#pragma once

#include <cstdint>
#include <string>

#include "kit/ModelConverter.h"

// One store at which the signed-in merchant may verify codes: an element of a store-list
// reply's `location_list`.
class Stores {
public:
    std::int64_t id = 0;
    std::string name;

    static const kit::ModelSchema<Stores>& schema();
};
