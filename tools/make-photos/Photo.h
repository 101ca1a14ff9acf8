#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

namespace photos {

// A colour with components from 0 to 1.
struct Rgb {
    double r = 0, g = 0, b = 0;
};
constexpr Rgb rgb255(int r, int g, int b) {
    return Rgb{r / 255.0, g / 255.0, b / 255.0};
}
Rgb mix(const Rgb& a, const Rgb& b, double t);

// A repeatable stream of pseudo-random numbers (the same pictures on every machine).
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9e3779b97f4a7c15ull + 1) {}
    std::uint64_t next();
    // Uniform in [lo, hi).
    double uniform(double lo = 0, double hi = 1);

private:
    std::uint64_t state_;
};

// Smooth value noise in [0, 1], and its sum over octaves (each twice as fine, half as strong).
double noise(double x, double y, std::uint32_t seed);
double fractalNoise(double x, double y, int octaves, std::uint32_t seed);

// An RGB picture being painted: a Cairo image surface with its context.
class Photo {
public:
    Photo(int width, int height);
    ~Photo();
    Photo(const Photo&) = delete;
    Photo& operator=(const Photo&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    // Sets every pixel from its position (a texture): `shade(x, y)` gives the colour.
    void fillPixels(const std::function<Rgb(int x, int y)>& shade);
    // Paints what `draw` paints, drawn at 1/`factor` of the size and enlarged: out of focus.
    void paintSoft(double factor, const std::function<void(cairo_t*)>& draw);
    // Darkens the corners, as a lens does.
    void vignette(double strength);
    // Film grain: each channel moved by up to `amount` (0-255 units).
    void grain(double amount, std::uint64_t seed);
    // Writes the picture as a JPEG of that quality (1-100); an error text, or empty.
    std::string writeJpeg(const std::string& path, int quality) const;

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void setColour(cairo_t* cr, const Rgb& c, double alpha = 1);
// A soft shadow or glow: an ellipse of colour fading out over its radii.
void softEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, const Rgb& c, double alpha);
// An ellipse shaded from a light centre (lit from the upper left) to a dark rim.
void shadedEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, const Rgb& light,
                   const Rgb& dark);

}  // namespace photos
