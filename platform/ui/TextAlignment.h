#pragma once

#include "gfx/TextLayout.h"

namespace ui {

// Text alignment and line breaking are the graphics layer's.
using TextAlignment = gfx::TextAlignment;
using LineBreakMode = gfx::LineBreakMode;

// A range of text in UTF-16 code units, as the platform counts.
struct Range {
    std::size_t location = 0;
    std::size_t length = 0;
    friend bool operator==(const Range&, const Range&) = default;
};

}  // namespace ui
