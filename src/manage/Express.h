#pragma once

#include <string>

#include "kit/ModelConverter.h"

// An express company the shipping form offers: a row of `express_list`.
class Express {
public:
    std::string id;
    std::string name;

    static const kit::ModelSchema<Express>& schema();
};
