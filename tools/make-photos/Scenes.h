#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Photo.h"

namespace photos {

// One review photograph: its file name and how it is painted.
struct Scene {
    std::string fileName;
    std::function<void(Photo&)> paint;
};

// Every photograph, in a stable order.
std::vector<Scene> scenes();

}  // namespace photos
