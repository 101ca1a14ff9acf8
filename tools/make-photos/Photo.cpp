/*
 * Paints procedural photographs with Cairo. A Photo owns an RGB24 image surface and the context
 * drawn on it. Scenes draw shapes through cr() and the ellipse helpers, set textures pixel by
 * pixel with fillPixels, blur parts with paintSoft, and finish with vignette and grain before
 * writeJpeg packs the pixels for stb_image_write. All randomness comes from seeded Random and
 * noise, so each run gives the same pixels. Pixel access goes through eachPixel, which flushes
 * Cairo before and marks the surface dirty after, so direct pixel work and Cairo drawing can
 * alternate in any order.
 */
#include "Photo.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace photos {

namespace {

// Smoothstep: maps 0, 0.5 and 1 to themselves with zero slope at both ends, so the noise shows no
// creases along lattice lines.
double smooth(double t) {
    return t * t * (3 - 2 * t);
}

// Hashes a lattice point and seed to a value in [0, 1]; the same inputs always give the same
// value. Unsigned arithmetic wraps, so negative coordinates hash without trouble.
double lattice(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / double(0xffffff);
}

// Rounds, then clamps, so out-of-range values such as 300 or -4 give 255 or 0 instead of wrapping.
std::uint8_t byte(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0l, 255l));
}

// Runs `visit(pixel, x, y)` over every pixel of an RGB24 surface, row by row.
template <class Visit>
void eachPixel(cairo_surface_t* surface, Visit visit) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int width = cairo_image_surface_get_width(surface),
              height = cairo_image_surface_get_height(surface);
    for (int y = 0; y < height; ++y) {
        // Row starts come from the stride, which may be wider than width * 4. Each 32-bit word
        // holds red in bits 16-23, green in 8-15 and blue in 0-7.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) visit(row[x], x, y);
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace

// t = 0 gives a and t = 1 gives b. t is not clamped.
Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

std::uint64_t Random::next() {
    // xorshift64*
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 2685821657736338717ull;
}

double Random::uniform(double lo, double hi) {
    // The top 53 bits over 2^53 give a value in [0, 1); for example, 2^52 gives 0.5.
    return lo + (hi - lo) * ((next() >> 11) / double(1ull << 53));
}

double noise(double x, double y, std::uint32_t seed) {
    // floor, not truncation, so -0.3 falls in cell -1 with fraction 0.7.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = smooth(x - x0), fy = smooth(y - y0);
    const double a = lattice(x0, y0, seed), b = lattice(x0 + 1, y0, seed);
    const double c = lattice(x0, y0 + 1, seed), d = lattice(x0 + 1, y0 + 1, seed);
    // Bilinear blend of the four corner values, using the smoothed fractions.
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

double fractalNoise(double x, double y, int octaves, std::uint32_t seed) {
    double sum = 0, weight = 0, amplitude = 1;
    for (int i = 0; i < octaves; ++i) {
        // Each octave gets its own seed, so the finer layers do not repeat the coarse pattern.
        sum += amplitude * noise(x, y, seed + static_cast<std::uint32_t>(i) * 101u);
        weight += amplitude;
        x *= 2;
        y *= 2;
        amplitude /= 2;
    }
    // Dividing by the summed amplitudes keeps the result in [0, 1]; with 3 octaves the weight is
    // 1.75.
    return sum / weight;
}

// Members initialise in declaration order, so surface_ exists before cairo_create uses it.
Photo::Photo(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
      cr_(cairo_create(surface_)) {}

Photo::~Photo() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Photo::fillPixels(const std::function<Rgb(int x, int y)>& shade) {
    eachPixel(surface_, [&](std::uint32_t& pixel, int x, int y) {
        const Rgb c = shade(x, y);
        // Alpha is forced opaque. Components scale from 0-1 to bytes: r = 0.5 gives 127.5, which
        // rounds to 128.
        pixel = 0xff000000u | (std::uint32_t(byte(c.r * 255)) << 16) | (std::uint32_t(byte(c.g * 255)) << 8) |
                byte(c.b * 255);
    });
}

void Photo::paintSoft(double factor, const std::function<void(cairo_t*)>& draw) {
    // The max keeps at least one pixel for large factors. With 1080 x 810 and factor 6 the small
    // surface is 180 x 135.
    const int w = std::max(1, static_cast<int>(width_ / factor)),
              h = std::max(1, static_cast<int>(height_ / factor));
    cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(small);
    // draw works in full-size coordinates; this scale shrinks them onto the small surface.
    cairo_scale(cr, double(w) / width_, double(h) / height_);
    draw(cr);
    cairo_destroy(cr);
    cairo_save(cr_);
    // Enlarging back with the GOOD filter smooths the coarse pixels into blur. PAD stops the edges
    // fading to transparent.
    cairo_scale(cr_, double(width_) / w, double(height_) / h);
    cairo_set_source_surface(cr_, small, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_surface_destroy(small);
}

void Photo::vignette(double strength) {
    // Inside 0.45 of the half-diagonal nothing darkens, and full strength is reached at the
    // corners. For 1080 x 810, r is 675, so about 304 px around the centre stay clear.
    const double cx = width_ / 2.0, cy = height_ / 2.0, r = std::hypot(cx, cy);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r * 0.45, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, strength);
    cairo_set_source(cr_, p);
    cairo_paint(cr_);
    cairo_pattern_destroy(p);
}

void Photo::grain(double amount, std::uint64_t seed) {
    Random random(seed);
    eachPixel(surface_, [&](std::uint32_t& pixel, int, int) {
        // Luminance grain, as film has, with a little colour in it.
        const double n = (random.uniform() + random.uniform() - 1) * amount;
        const double tint = (random.uniform() - 0.5) * amount * 0.3;
        // channel reads this copy while the new pixel value is assembled.
        const std::uint32_t p = pixel;
        const auto channel = [&](int shift, double extra) {
            return std::uint32_t(byte(((p >> shift) & 0xff) + n + extra)) << shift;
        };
        // The tint warms red and cools blue by the same amount; green gets only the shared noise.
        pixel = 0xff000000u | channel(16, tint) | channel(8, 0) | channel(0, -tint);
    });
}

std::string Photo::writeJpeg(const std::string& path, int quality) const {
    // Three bytes per pixel, row-major with no padding, as stbi_write_jpg expects for 3
    // components.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width_) * height_ * 3);
    eachPixel(surface_, [&](std::uint32_t& pixel, int x, int y) {
        unsigned char* out = &rgb[(static_cast<std::size_t>(y) * width_ + x) * 3];
        out[0] = (pixel >> 16) & 0xff;
        out[1] = (pixel >> 8) & 0xff;
        out[2] = pixel & 0xff;
    });
    // stbi_write_jpg returns 0 on failure.
    if (!stbi_write_jpg(path.c_str(), width_, height_, 3, rgb.data(), quality))
        return "could not write " + path;
    return {};
}

void setColour(cairo_t* cr, const Rgb& c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void softEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, const Rgb& c, double alpha) {
    // A zero radius would make the scaled matrix non-invertible, so such calls draw nothing.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Scaling the unit circle to rx by ry turns the radial gradient into an elliptical one.
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.55, c.r, c.g, c.b, alpha * 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void shadedEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, const Rgb& light,
                   const Rgb& dark) {
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // The inner circle sits up and to the left of the centre, which places the highlight there.
    cairo_pattern_t* p = cairo_pattern_create_radial(-0.35, -0.4, 0.05, 0, 0, 1.05);
    cairo_pattern_add_color_stop_rgb(p, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(p, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

}  // namespace photos
