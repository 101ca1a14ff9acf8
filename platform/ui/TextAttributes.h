#pragma once

#include <optional>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"

namespace ui {

// Title text attributes of bars and bar button items; unset values keep the defaults.
struct TextAttributes {
    std::optional<gfx::Color> textColor;
    std::optional<gfx::Color> shadowColor;
    std::optional<gfx::Size> shadowOffset;
    std::optional<gfx::Font> font;
};

}  // namespace ui
