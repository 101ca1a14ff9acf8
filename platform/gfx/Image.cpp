/*
 * Image owns one reference to a Cairo image surface and a pixels-per-point scale. Each factory
 * hands its new surface to adopt, which takes ownership, converts it to ARGB32 when needed and
 * wraps it. Encoded bytes first pass encodedPixelSize and the limits in fromEncoded. decode then
 * converts stb_image's buffer in place and gives it to Cairo with a free callback. named() tries
 * the @2x then the plain PNG in the bundle's images folder and caches hits in one static map.
 * stretchable() shares the surface and adds the caps that Canvas::drawImage reads.
 */
#include "gfx/Image.h"

#include <cairo.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "base/Folders.h"
#include "base/Log.h"
#include "base/Text.h"
#include "gfx/Canvas.h"

namespace gfx {

namespace {

// Larger bitmaps than this are refused rather than allocated (Cairo's own limit is 32767).
constexpr int kMaxPixels = 16384;

// True only for a finite, positive scale.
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
        // The new surface is checked too, since Cairo may fail to allocate it.
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return nullptr;
        }
    }
    auto image = std::make_shared<const Image>(surface, sane(scale) ? scale : 1.0);
    cairo_surface_destroy(surface);  // the image holds its own reference
    return image;
}

bool isPng(const std::string& bytes) {
    // The eight-byte PNG file signature.
    static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), signature, 8) == 0;
}

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
    };
    // Reads four bytes as one big-endian number; for example, 00 00 01 00 gives 256.
    return (byte(at) << 24) | (byte(at + 1) << 16) | (byte(at + 2) << 8) | byte(at + 3);
}

void freeDecoded(void* pixels) {
    stbi_image_free(pixels);
}

// Cairo identifies user data by this key's address; its value is never read.
const cairo_user_data_key_t kDecodedPixels{};

// Decodes bytes whose header gave `width` x `height` into a Cairo image over the decoder's
// own buffer: its RGBA bytes are turned into premultiplied native-endian ARGB in place, so
// the picture is converted once and never copied.
std::shared_ptr<const Image> decode(const std::string& bytes, int width, int height, double scale) {
    int w = 0, h = 0, channels = 0;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    // Asking for 4 channels makes stb_image return RGBA whatever the source holds.
    stbi_uc* rgba = stbi_load_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!rgba) return nullptr;
    // Refusing a mismatch keeps the allocation within the size fromEncoded already checked against
    // its limits.
    if (w != width || h != height) {  // never more than the header promised
        stbi_image_free(rgba);
        return nullptr;
    }
    const int stride = w * 4;
    // Cairo must accept rows exactly 4 * w bytes apart, since the buffer cannot be re-laid out.
    if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w) != stride) {
        stbi_image_free(rgba);
        return nullptr;
    }
    auto* pixel = reinterpret_cast<std::uint32_t*>(rgba);
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    for (std::size_t i = 0; i < count; ++i) {
        const stbi_uc* in = rgba + 4 * i;
        const unsigned a = in[3];
        // Premultiplies with rounding; for example, c = 200 and a = 128 gives (25600 + 127) / 255
        // = 100.
        const auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
        // In place is possible because each pixel's four bytes are read before the same four are
        // overwritten. A native-order 32-bit word with alpha in the top byte is Cairo's ARGB32
        // layout.
        pixel[i] = (a << 24) | (pre(in[0]) << 16) | (pre(in[1]) << 8) | pre(in[2]);
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(rgba, CAIRO_FORMAT_ARGB32, w, h, stride);
    // The user data makes Cairo free the stb buffer when the surface dies. If it cannot be
    // attached, the buffer is freed here instead.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &kDecodedPixels, rgba, freeDecoded) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        stbi_image_free(rgba);
        return nullptr;
    }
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
    // "a" and "a.png" share a stem and therefore one cache entry.
    const std::string stem = base::endsWith(name, ".png") ? name.substr(0, name.size() - 4) : name;
    // The line break separates folder and name, so different pairs cannot join into the same key.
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
        // The error_code form keeps a missing or unreadable entry from throwing; such a candidate
        // is just skipped.
        std::error_code ec;
        const auto path = folder / file;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        auto image = fromPngFile(path, scale);
        if (!image) {
            base::logWarning("image \"" + name + "\": " + path.string() + " is not a readable PNG");
            continue;
        }
        // Hits are stored under the stem key.
        cache[key] = image;
        return image;
    }
    return nullptr;  // misses are not cached: a test may ship the file afterwards
}

void Image::clearNamedCache() {
    namedCache().clear();
}

std::shared_ptr<const Image> Image::fromPngFile(const std::filesystem::path& path, double scale) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read error or a missing PNG signature gives none, even for bytes stb_image could decode.
    if (in.bad() || !isPng(bytes)) return nullptr;
    return fromEncoded(bytes, scale);
}

std::optional<Size> Image::encodedPixelSize(const std::string& bytes) {
    // stb_image takes the length as an int, so larger inputs are refused.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    if (isPng(bytes)) {
        // The signature, then the IHDR chunk: length, "IHDR", width, height.
        if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) return std::nullopt;
        // Width and height sit at bytes 16 and 20, after the 8-byte signature and the chunk's
        // length and type fields.
        return Size{double(bigEndian32(bytes, 16)), double(bigEndian32(bytes, 20))};
    }
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                               &w, &h, &channels)) {
        return std::nullopt;
    }
    return Size{double(w), double(h)};
}

std::shared_ptr<const Image> Image::fromEncoded(const std::string& bytes, double scale) {
    const std::optional<Size> pixels = encodedPixelSize(bytes);
    // The negated tests reject zero and NaN; each side and the total pixel count must also fit the
    // limits.
    if (!pixels || !(pixels->width >= 1) || !(pixels->height >= 1) || pixels->width > kMaxPixels ||
        pixels->height > kMaxPixels || pixels->width * pixels->height > double(kMaxDecodedPixels)) {
        return nullptr;
    }
    return decode(bytes, static_cast<int>(pixels->width), static_cast<int>(pixels->height), scale);
}

std::shared_ptr<const Image> Image::solid(const Color& color, Size size, double scale) {
    if (!(size.width > 0) || !(size.height > 0) || !sane(scale)) return nullptr;
    // Filling through BitmapContext gives the colour Canvas's handling, so a pattern colour is
    // tiled.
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
    // The stride check ensures each source row holds at least `width` pixels of `bytesPerPixel`
    // bytes.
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
            // `argb` gets the row's first byte and the pixel index and returns the packed pixel.
            for (int x = 0; x < width; ++x) row[x] = argb(in, x);
        }
        cairo_surface_mark_dirty(surface);
    }
    // adopt also covers a surface Cairo failed to create.
    return adopt(surface, scale);
}

}  // namespace

std::shared_ptr<const Image> Image::fromGrey(const std::uint8_t* pixels, int width, int height, int stride,
                                             double scale) {
    return fromRows(pixels, width, height, stride, 1, scale, [](const std::uint8_t* in, int x) {
        const std::uint32_t g = in[x];
        // The grey value goes into all three channels at alpha 0xff; opaque pixels need no
        // premultiplying.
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
    // Points are pixels over scale: 60 x 40 pixels at scale 2 gives 30 x 20 points.
    return {pixelWidth() / scale_, pixelHeight() / scale_};
}

int Image::pixelWidth() const {
    return cairo_image_surface_get_width(surface_);
}

int Image::pixelHeight() const {
    return cairo_image_surface_get_height(surface_);
}

std::shared_ptr<const Image> Image::stretchable(int leftCap, int topCap) const {
    // The copy shares the surface; it is built non-const so its cap fields can be set before it is
    // returned as const.
    auto image = std::make_shared<Image>(surface_, scale_);
    image->stretchable_ = true;
    // Negative caps become 0, and a cap of 0 makes drawImage scale that axis whole.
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
        // For example, 100 pixels resized to 50 scales by 0.5.
        cairo_scale(cr, double(pixelWidth) / w, double(pixelHeight) / h);
        cairo_set_source_surface(cr, surface_, 0, 0);
        cairo_pattern_t* pattern = cairo_get_source(cr);
        // Pad, so that the edge pixels are not blended with the transparent outside.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
        // SOURCE replaces the destination pixels, alpha included, instead of blending over them.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    return adopt(surface, scale);
}

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return Color::clear();
    // Flushing makes pending drawing visible in memory before the pixel is read.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    if (!data) return Color::clear();
    const int stride = cairo_image_surface_get_stride(surface_);
    const std::uint32_t p =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x];
    const bool opaque = cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24;
    // An RGB24 pixel's top byte is unused, so such pixels are taken as opaque.
    const double a = opaque ? 1.0 : ((p >> 24) & 0xff) / 255.0;
    if (a <= 0) return Color::clear();
    // Undoes premultiplication: a stored channel of 0x80 at alpha 0x80 gives 1.0. The min keeps
    // rounding from going above 1.
    const auto channel = [&](int shift) { return std::min(1.0, ((p >> shift) & 0xff) / 255.0 / a); };
    return Color::rgba(channel(16), channel(8), channel(0), a);
}

bool Image::writePng(const std::filesystem::path& path) const {
    // Cairo encodes and writes the file; a failure is logged with Cairo's status text, and false
    // is returned.
    const cairo_status_t status = cairo_surface_write_to_png(surface_, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        base::logWarning("could not write " + path.string() + ": " + cairo_status_to_string(status));
        return false;
    }
    return true;
}

}  // namespace gfx
