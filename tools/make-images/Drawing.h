#pragma once

#include <cairo.h>

#include <memory>
#include <string>

namespace images {

// A colour with components from 0 to 1.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// A colour from 0-255 channel values.
constexpr Rgba rgb255(int r, int g, int b, double a = 1.0) {
    return Rgba{r / 255.0, g / 255.0, b / 255.0, a};
}
constexpr Rgba grey(double level, double a = 1.0) { return Rgba{level, level, level, a}; }

// The application's palette.
inline constexpr Rgba kBarOrange = rgb255(252, 111, 7);   // navigation bar, selected dock icons
inline constexpr Rgba kAccent = rgb255(255, 120, 0);      // "ff7800": menu icons, stars, highlights
inline constexpr Rgba kIconGrey = grey(0.4);               // normal dock icons
inline constexpr Rgba kListGrey = rgb255(240, 240, 240);  // list backgrounds
inline constexpr Rgba kPadBrown = rgb255(0x94, 0x86, 0x7c);  // number pad background
inline constexpr Rgba kWhite = grey(1.0);

struct CairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoDeleter>;

void setColour(cairo_t* cr, const Rgba& c);

// Path helpers (they add to the current path; coordinates in points).
void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
// A five-pointed star with its top point up.
void starPath(cairo_t* cr, double cx, double cy, double outerRadius, double innerRadius);
// A ticket: a rounded rectangle with a half-circle notch in the middle of each short side.
void ticketPath(cairo_t* cr, double x, double y, double w, double h, double corner, double notch);
// A polyline through the points (x0, y0), (x1, y1), ...; `count` points.
void polylinePath(cairo_t* cr, const double* xy, int count);

void fillRoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgba& c);
void strokeRoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius, double lineWidth,
                       const Rgba& c);
// Strokes the current path with round caps and joins, then clears it.
void strokeRound(cairo_t* cr, double lineWidth, const Rgba& c);
// A tick mark fitted into the box (x, y, w, h).
void tick(cairo_t* cr, double x, double y, double w, double h, double lineWidth, const Rgba& c);

// Draws `text` in "Noto Sans CJK SC" of `sizePt` points with its ink box centred on (cx, cy).
void centredGlyph(cairo_t* cr, const std::string& text, double sizePt, bool bold, double cx, double cy,
                  const Rgba& c);
// Draws `text` with its top-left corner at (x, y), in the same family; returns its logical width.
double label(cairo_t* cr, const std::string& text, double sizePt, double x, double y, const Rgba& c);

}  // namespace images
