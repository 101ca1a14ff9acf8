#pragma once

#include <memory>
#include <vector>

#include "DemoModule.h"

namespace demo {

// Every module of the demo server, in the order their tables are made: the shop first,
// then each module after the ones whose tables it refers to. A new module adds one line
// in DemoModules.cpp.
std::vector<std::unique_ptr<DemoModule>> demoModules();

}  // namespace demo
