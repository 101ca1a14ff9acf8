#pragma once

#include <string>
#include <vector>

#include "Catalogue.h"
#include "Drawing.h"

namespace images {

// Pixels per point of the shipped images: they are the "@2x" variants.
inline constexpr double kScale = 2.0;

// Draws one image at `kScale` onto a new transparent surface of its pixel size.
SurfacePtr render(const ImageEntry& entry);

// Writes every image as <folder>/<name>@2x.png. Returns an empty text, or what went wrong.
std::string writeAll(const std::vector<ImageEntry>& entries, const std::string& folder);

// Writes a contact sheet of all images (each on its backdrop, with its name and point size)
// on a mid-grey page. Returns an empty text, or what went wrong.
std::string writeContactSheet(const std::vector<ImageEntry>& entries, const std::string& file);

}  // namespace images
