#pragma once

#include <string>

#include "kit/ModelConverter.h"

// One withdrawal of the shop's history, as the server words it: an element of the
// balance screen's `item` rows.
class Mine {
public:
    std::string f_create_time;  // when it was requested
    std::string money;          // the amount
    std::string status;         // its state ("审核中", "已打款", ...)

    static const kit::ModelSchema<Mine>& schema();
};
