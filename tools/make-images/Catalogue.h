#pragma once

#include <cairo.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Drawing.h"

namespace images {

// One shipped image: its name, its size in points and how to draw it. The painter gets a
// context whose user units are points, on a transparent surface of the image's size.
struct ImageEntry {
    std::string name;
    double width = 0;
    double height = 0;
    std::function<void(cairo_t*)> paint;
    // For the contact sheet only: what the image is seen on in the application, and whether
    // it is used as a repeating pattern.
    std::optional<Rgba> backdrop;
    bool tiled = false;
};

// Every image the application loads, in a stable order.
std::vector<ImageEntry> catalogue();

}  // namespace images
