#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

// An immutable bitmap with a scale (pixels per point) and, for a stretchable image, the
// caps that stay unstretched: the platform's stretchable image keeps `leftCap` points on
// the left and `topCap` on top, stretches the single point column and row after them,
// and keeps the rest on the right and bottom.
class Image {
public:
    // Pixels are Cairo ARGB32 (premultiplied, native endian); the image takes a reference.
    Image(cairo_surface_t* surface, double scale);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // An image of the application bundle's images folder, by name with or without ".png";
    // "name@2x.png" is preferred (scale 2) over "name.png" (scale 1). Cached; none when missing.
    static std::shared_ptr<const Image> named(const std::string& name);
    static std::shared_ptr<const Image> fromPngFile(const std::filesystem::path& path, double scale = 1.0);
    // PNG, JPEG or GIF bytes (as served by a web server); none when they do not decode, or
    // when their header gives a picture of more than kMaxDecodedPixels (or a side over
    // 16384): such a picture is refused before a pixel of it is decoded. Decoded straight
    // into the image's own format. Any thread may call it.
    static std::shared_ptr<const Image> fromEncoded(const std::string& bytes, double scale = 1.0);
    // The pixel size that the header of PNG, JPEG or GIF bytes gives; none when the bytes
    // are no picture this system reads.
    static std::optional<Size> encodedPixelSize(const std::string& bytes);
    // A 12-megapixel photograph fits; 64 MiB of pixels at most.
    static constexpr long long kMaxDecodedPixels = 4096LL * 4096;
    // A solid image of a colour (pattern colours tile) and size in points.
    static std::shared_ptr<const Image> solid(const Color& color, Size size, double scale = 1.0);
    // Greyscale 8-bit pixels (a camera frame), row-major, `stride` bytes per row.
    static std::shared_ptr<const Image> fromGrey(const std::uint8_t* pixels, int width, int height,
                                                 int stride, double scale = 1.0);
    // Opaque 8-bit RGB pixels (a colour camera picture), row-major, `stride` bytes per row.
    static std::shared_ptr<const Image> fromRgb(const std::uint8_t* pixels, int width, int height,
                                                int stride, double scale = 1.0);
    // Forgets the images that named() has loaded.
    static void clearNamedCache();

    Size size() const;  // in points
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;
    cairo_surface_t* surface() const { return surface_; }

    // The same pixels with caps (in whole points).
    std::shared_ptr<const Image> stretchable(int leftCap, int topCap) const;
    // The picture resampled to `pixelWidth` x `pixelHeight` pixels (averaging the pixels each
    // new one covers when it shrinks), at `scale`; none for a size of zero or beyond the
    // bitmap limit. Any thread may call it.
    std::shared_ptr<const Image> resized(int pixelWidth, int pixelHeight, double scale) const;
    bool isStretchable() const { return stretchable_; }
    int leftCap() const { return leftCap_; }
    int topCap() const { return topCap_; }

    // RGBA (not premultiplied) of one pixel, for tests.
    Color pixel(int x, int y) const;
    bool writePng(const std::filesystem::path& path) const;

private:
    cairo_surface_t* surface_;
    double scale_;
    bool stretchable_ = false;
    int leftCap_ = 0, topCap_ = 0;
};

}  // namespace gfx
