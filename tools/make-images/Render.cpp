/*
 * Rasterises catalogue entries into PNG files at kScale pixels per point and builds one contact
 * sheet showing every image on its backdrop. render() makes a transparent ARGB32 surface whose
 * pixel size is the point size times kScale, rounded up. It scales the context so painters work in
 * points, then runs the entry's painter. writeAll renders each entry in order to a "<name>@2x.png"
 * file in the folder. Both writeAll and writeContactSheet stop at the first failure and return its
 * message, while an empty string means success.
 */
#include "Render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace images {

namespace {

std::string surfaceProblem(cairo_surface_t* surface) {
    const cairo_status_t status = cairo_surface_status(surface);
    return status == CAIRO_STATUS_SUCCESS ? std::string() : cairo_status_to_string(status);
}

std::string writePng(cairo_surface_t* surface, const std::string& file) {
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
    if (status != CAIRO_STATUS_SUCCESS)
        return "cannot write " + file + ": " + cairo_status_to_string(status);
    return {};
}

// The small epsilon stops float error from pushing an exact product up a pixel: a product of
// 155.0000000001 gives 155, not 156.
int pixels(double points) { return static_cast<int>(std::ceil(points * kScale - 1e-9)); }

std::string sizeText(const ImageEntry& entry) {
    char text[64];
    // %g prints 77.5 as 77.5 and 100 as 100, without trailing zeros.
    std::snprintf(text, sizeof text, "%g x %g pt", entry.width, entry.height);
    return text;
}

}  // namespace

SurfacePtr render(const ImageEntry& entry) {
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels(entry.width), pixels(entry.height)));
    // cairo returns an error surface rather than null, and it is handed back as is. Callers read
    // its status with surfaceProblem.
    if (!surfaceProblem(surface.get()).empty())
        return surface;
    CairoPtr cr(cairo_create(surface.get()));
    // After this scale one user unit is one point, so a painter's coordinate c lands on pixel c *
    // kScale.
    cairo_scale(cr.get(), kScale, kScale);
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_BEST);
    entry.paint(cr.get());
    // Flush completes pending drawing before the pixels are read or written out.
    cairo_surface_flush(surface.get());
    return surface;
}

std::string writeAll(const std::vector<ImageEntry>& entries, const std::string& folder) {
    std::error_code error;
    // An existing folder is not an error. The error_code overload reports failure without
    // throwing.
    std::filesystem::create_directories(folder, error);
    if (error)
        return "cannot make the folder " + folder + ": " + error.message();
    for (const ImageEntry& entry : entries) {
        SurfacePtr surface = render(entry);
        if (std::string problem = surfaceProblem(surface.get()); !problem.empty())
            return entry.name + ": " + problem;
        // An entry with the same name as an earlier one overwrites that entry's file.
        const std::string file = (std::filesystem::path(folder) / (entry.name + "@2x.png")).string();
        if (std::string problem = writePng(surface.get(), file); !problem.empty())
            return problem;
    }
    return {};
}

std::string writeContactSheet(const std::vector<ImageEntry>& entries, const std::string& file) {
    // Cells in sheet pixels; an image is shown at its real pixel size unless it would not fit.
    constexpr int columns = 5, cellW = 260, cellH = 250, pad = 14, captionH = 44;
    // Rounds up, so 31 entries in 5 columns make 7 rows.
    const int rows = static_cast<int>((entries.size() + columns - 1) / columns);
    // RGB24 has no alpha, so transparent parts of images show the grey fill or their backdrop.
    SurfacePtr sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, columns * cellW, rows * cellH));
    if (std::string problem = surfaceProblem(sheet.get()); !problem.empty())
        return problem;
    CairoPtr cr(cairo_create(sheet.get()));
    setColour(cr.get(), grey(0.5));
    cairo_paint(cr.get());

    for (size_t i = 0; i < entries.size(); ++i) {
        const ImageEntry& entry = entries[i];
        const double cellX = static_cast<double>(i % columns) * cellW;
        const double cellY = static_cast<double>(i / columns) * cellH;
        const double boxW = cellW - 2 * pad, boxH = cellH - 2 * pad - captionH;
        SurfacePtr image = render(entry);
        if (std::string problem = surfaceProblem(image.get()); !problem.empty())
            return entry.name + ": " + problem;
        const double imageW = cairo_image_surface_get_width(image.get());
        const double imageH = cairo_image_surface_get_height(image.get());

        // A tiled image fills the whole box with its pattern; any other is centred and fitted.
        double showW = imageW, showH = imageH;
        if (entry.tiled) {
            showW = boxW;
            // A tiled strip spans the box width and is at least 60 pixels tall, capped at the box
            // height of 178, so a tiny pattern shows as a visible swatch.
            showH = std::min(boxH, std::max(imageH, 60.0));
        }
        // Only untiled images are scaled, and only down. For example, a 600 x 88 pixel image in
        // the 232 x 178 box gets fit = min(1, 0.387, 2.02) = 0.387.
        const double fit = entry.tiled ? 1.0 : std::min({1.0, boxW / showW, boxH / showH});
        const double x = cellX + pad + (boxW - showW * fit) / 2;
        const double y = cellY + pad + (boxH - showH * fit) / 2;

        if (entry.backdrop) {
            // The backdrop reaches 8 pixels beyond the shown image on every side.
            cairo_rectangle(cr.get(), x - 8, y - 8, showW * fit + 16, showH * fit + 16);
            setColour(cr.get(), *entry.backdrop);
            cairo_fill(cr.get());
        }
        cairo_save(cr.get());
        cairo_translate(cr.get(), x, y);
        cairo_scale(cr.get(), fit, fit);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image.get());
        // REPEAT tiles the image over the larger rectangle. For untiled images the rectangle
        // equals the image size, so NONE clips nothing.
        cairo_pattern_set_extend(pattern, entry.tiled ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_NONE);
        cairo_set_source(cr.get(), pattern);
        cairo_rectangle(cr.get(), 0, 0, showW, showH);
        cairo_fill(cr.get());
        cairo_pattern_destroy(pattern);
        cairo_restore(cr.get());

        const double captionY = cellY + cellH - pad - captionH + 6;
        label(cr.get(), entry.name, 14, cellX + pad, captionY, kWhite);
        // The caption notes when the image was scaled down to fit.
        label(cr.get(), sizeText(entry) + (fit < 1.0 ? " (shown smaller)" : ""), 12, cellX + pad, captionY + 20,
              grey(0.9));
    }
    cairo_surface_flush(sheet.get());
    return writePng(sheet.get(), file);
}

}  // namespace images
