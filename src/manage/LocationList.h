#pragma once

#include <string>

#include "kit/ModelConverter.h"

// A store the shipping form ships from: a row of `location_list`.
class LocationList {
public:
    std::string id;
    std::string name;

    static const kit::ModelSchema<LocationList>& schema();
};
