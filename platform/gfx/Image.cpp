#include "gfx/Image.h"

#include <cairo.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "base/Folders.h"
#include "base/Log.h"
#include "base/Text.h"
#include "gfx/Canvas.h"

namespace gfx {

namespace {

// Larger bitmaps than this are refused rather than allocated (Cairo's own limit is 32767).
constexpr int kMaxPixels = 16384;

bool sane(double scale) {
    return std::isfinite(scale) && scale > 0;
}

// Takes ownership of `surface`: an ARGB32 image on success, none (and the surface
// released) when Cairo could not make it.
std::shared_ptr<const Image> adopt(cairo_surface_t* surface, double scale) {
    if (!surface) return nullptr;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        // RGB24 or A8 from the PNG reader: normalise so that every image reads the same way.
        const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        surface = argb;
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return nullptr;
        }
    }
    auto image = std::make_shared<const Image>(surface, sane(scale) ? scale : 1.0);
    cairo_surface_destroy(surface);  // the image holds its own reference
    return image;
}

struct ByteReader {
    const std::string& bytes;
    std::size_t offset = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<ByteReader*>(closure);
    if (reader->bytes.size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes.data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

bool isPng(const std::string& bytes) {
    static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), signature, 8) == 0;
}

std::shared_ptr<const Image> decodeWithStb(const std::string& bytes, double scale) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    int w = 0, h = 0, channels = 0;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    if (!stbi_info_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels)) return nullptr;
    if (w <= 0 || h <= 0 || w > kMaxPixels || h > kMaxPixels) return nullptr;
    stbi_uc* rgba = stbi_load_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!rgba) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        unsigned char* out = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * stride);
            const stbi_uc* in = rgba + static_cast<std::ptrdiff_t>(y) * w * 4;
            for (int x = 0; x < w; ++x) {
                const unsigned a = in[4 * x + 3];
                const auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
                row[x] = (a << 24) | (pre(in[4 * x]) << 16) | (pre(in[4 * x + 1]) << 8) | pre(in[4 * x + 2]);
            }
        }
        cairo_surface_mark_dirty(surface);
    }
    stbi_image_free(rgba);
    return adopt(surface, scale);
}

// Cache of named images, keyed by the full path of the images folder and the name so that
// a bundle moved elsewhere (tests do that) never answers with an image of the old place.
std::map<std::string, std::shared_ptr<const Image>>& namedCache() {
    static std::map<std::string, std::shared_ptr<const Image>> cache;
    return cache;
}

}  // namespace

Image::Image(cairo_surface_t* surface, double scale)
    : surface_(surface ? cairo_surface_reference(surface)
                       : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0)),
      scale_(sane(scale) ? scale : 1.0) {}

Image::~Image() {
    cairo_surface_destroy(surface_);
}

std::shared_ptr<const Image> Image::named(const std::string& name) {
    if (name.empty()) return nullptr;
    const std::filesystem::path folder = base::Bundle::main().resourcePath("images");
    const std::string stem = base::endsWith(name, ".png") ? name.substr(0, name.size() - 4) : name;
    const std::string key = folder.string() + "\n" + stem;  // "a" and "a.png" are one image
    auto& cache = namedCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    std::vector<std::pair<std::string, double>> candidates;
    if (base::endsWith(stem, "@2x")) {
        candidates.push_back({stem + ".png", 2.0});
    } else {
        candidates.push_back({stem + "@2x.png", 2.0});
        candidates.push_back({stem + ".png", 1.0});
    }
    for (const auto& [file, scale] : candidates) {
        std::error_code ec;
        const auto path = folder / file;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        auto image = fromPngFile(path, scale);
        if (!image) {
            base::logWarning("image \"" + name + "\": " + path.string() + " is not a readable PNG");
            continue;
        }
        cache[key] = image;
        return image;
    }
    return nullptr;  // misses are not cached: a test may ship the file afterwards
}

void Image::clearNamedCache() {
    namedCache().clear();
}

std::shared_ptr<const Image> Image::fromPngFile(const std::filesystem::path& path, double scale) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    return adopt(surface, scale);
}

std::shared_ptr<const Image> Image::fromEncoded(const std::string& bytes, double scale) {
    if (isPng(bytes)) {
        ByteReader reader{bytes};
        if (auto image = adopt(cairo_image_surface_create_from_png_stream(readBytes, &reader), scale))
            return image;
    }
    return decodeWithStb(bytes, scale);
}

std::shared_ptr<const Image> Image::solid(const Color& color, Size size, double scale) {
    if (!(size.width > 0) || !(size.height > 0) || !sane(scale)) return nullptr;
    BitmapContext context(size, scale, false);
    context.canvas().fillRect(Rect(0, 0, size.width, size.height), color);
    return context.image();
}

namespace {

// An opaque image of `width` × `height` pixels whose pixel x of a row comes from
// `argb(row, x)`, `row` pointing at the row's first byte of `pixels`.
template <class Argb>
std::shared_ptr<const Image> fromRows(const std::uint8_t* pixels, int width, int height, int stride,
                                      int bytesPerPixel, double scale, Argb argb) {
    if (!pixels || width <= 0 || height <= 0 || width > kMaxPixels || height > kMaxPixels ||
        stride < bytesPerPixel * width) {
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        unsigned char* out = cairo_image_surface_get_data(surface);
        const int outStride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * outStride);
            const std::uint8_t* in = pixels + static_cast<std::ptrdiff_t>(y) * stride;
            for (int x = 0; x < width; ++x) row[x] = argb(in, x);
        }
        cairo_surface_mark_dirty(surface);
    }
    return adopt(surface, scale);
}

}  // namespace

std::shared_ptr<const Image> Image::fromGrey(const std::uint8_t* pixels, int width, int height, int stride,
                                             double scale) {
    return fromRows(pixels, width, height, stride, 1, scale, [](const std::uint8_t* in, int x) {
        const std::uint32_t g = in[x];
        return 0xff000000u | (g << 16) | (g << 8) | g;
    });
}

std::shared_ptr<const Image> Image::fromRgb(const std::uint8_t* pixels, int width, int height, int stride,
                                            double scale) {
    return fromRows(pixels, width, height, stride, 3, scale, [](const std::uint8_t* in, int x) {
        const std::uint32_t r = in[3 * x], g = in[3 * x + 1], b = in[3 * x + 2];
        return 0xff000000u | (r << 16) | (g << 8) | b;
    });
}

Size Image::size() const {
    return {pixelWidth() / scale_, pixelHeight() / scale_};
}

int Image::pixelWidth() const {
    return cairo_image_surface_get_width(surface_);
}

int Image::pixelHeight() const {
    return cairo_image_surface_get_height(surface_);
}

std::shared_ptr<const Image> Image::stretchable(int leftCap, int topCap) const {
    auto image = std::make_shared<Image>(surface_, scale_);
    image->stretchable_ = true;
    image->leftCap_ = std::max(0, leftCap);
    image->topCap_ = std::max(0, topCap);
    return image;
}

std::shared_ptr<const Image> Image::resized(int pixelWidth, int pixelHeight, double scale) const {
    const int w = this->pixelWidth(), h = this->pixelHeight();
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > kMaxPixels || pixelHeight > kMaxPixels ||
        w <= 0 || h <= 0) {
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, double(pixelWidth) / w, double(pixelHeight) / h);
        cairo_set_source_surface(cr, surface_, 0, 0);
        cairo_pattern_t* pattern = cairo_get_source(cr);
        // Pad, so that the edge pixels are not blended with the transparent outside.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    return adopt(surface, scale);
}

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return Color::clear();
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    if (!data) return Color::clear();
    const int stride = cairo_image_surface_get_stride(surface_);
    const std::uint32_t p =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x];
    const bool opaque = cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24;
    const double a = opaque ? 1.0 : ((p >> 24) & 0xff) / 255.0;
    if (a <= 0) return Color::clear();
    const auto channel = [&](int shift) { return std::min(1.0, ((p >> shift) & 0xff) / 255.0 / a); };
    return Color::rgba(channel(16), channel(8), channel(0), a);
}

bool Image::writePng(const std::filesystem::path& path) const {
    const cairo_status_t status = cairo_surface_write_to_png(surface_, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        base::logWarning("could not write " + path.string() + ": " + cairo_status_to_string(status));
        return false;
    }
    return true;
}

}  // namespace gfx
