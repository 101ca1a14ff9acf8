/*
 * Wraps one zbar image scanner, made in the constructor and destroyed in the destructor, and runs
 * it over grey frames. decode first checks the frame and clips the optional crop to it, then wraps
 * the frame's pixels in a zbar image without copying them, scans only the crop and copies each
 * symbol's type name and bytes out before the image is destroyed.
 */
#include "kit/BarcodeDecoder.h"

#include <zbar.h>

#include <algorithm>

#include "base/Log.h"

using namespace zbar;  // the C interface, which zbar.h declares inside namespace zbar

namespace kit {

namespace {
// The Y800 fourcc: one 8-bit grey byte per pixel, the layout of a GreyFrame.
constexpr unsigned long kY800 = zbar_fourcc('Y', '8', '0', '0');
constexpr int kScanDensity = 3;
}  // namespace

BarcodeDecoder::BarcodeDecoder() : scanner_(zbar_image_scanner_create()) {
    zbar_image_scanner_set_config(scanner_, ZBAR_NONE, ZBAR_CFG_X_DENSITY, kScanDensity);
    zbar_image_scanner_set_config(scanner_, ZBAR_NONE, ZBAR_CFG_Y_DENSITY, kScanDensity);
}

BarcodeDecoder::~BarcodeDecoder() {
    zbar_image_scanner_destroy(scanner_);
}

std::vector<BarcodeSymbol> BarcodeDecoder::decode(const GreyFrame& frame, std::optional<PixelRect> crop) {
    std::vector<BarcodeSymbol> found;
    if (!frame.isValid()) {
        base::logWarning("barcode: frame ignored, its size does not match its pixels");
        return found;
    }
    PixelRect area{0, 0, frame.width, frame.height};
    if (crop) {
        // Clips the crop to the frame; a negative width or height counts as 0. Example: a 640×480
        // frame and crop {-10, 400, 100, 200} give x0 0, y0 400, x1 90, y1 480, so the area is {0,
        // 400, 90, 80}.
        const int x0 = std::max(crop->x, 0), y0 = std::max(crop->y, 0);
        const int x1 = std::min(crop->x + std::max(crop->width, 0), frame.width);
        const int y1 = std::min(crop->y + std::max(crop->height, 0), frame.height);
        // A crop outside the frame or of zero size returns no symbols without touching zbar.
        if (x1 <= x0 || y1 <= y0) return found;
        area = PixelRect{x0, y0, x1 - x0, y1 - y0};
    }

    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, kY800);
    // The image keeps the whole frame's size, so the crop below is given in frame pixels.
    zbar_image_set_size(image, static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height));
    zbar_image_set_crop(image, static_cast<unsigned>(area.x), static_cast<unsigned>(area.y),
                        static_cast<unsigned>(area.width), static_cast<unsigned>(area.height));
    // zbar reads the caller's buffer in place; the frame outlives this call.
    zbar_image_set_data(image, frame.pixels.data(), frame.pixels.size(), nullptr);

    // zbar_scan_image returns how many symbols it found and a negative value on error, so an error
    // gives no symbols.
    if (zbar_scan_image(scanner_, image) > 0) {
        for (const zbar_symbol_t* s = zbar_image_first_symbol(image); s; s = zbar_symbol_next(s)) {
            const char* data = zbar_symbol_get_data(s);
            const unsigned length = zbar_symbol_get_data_length(s);
            // The explicit length keeps zero bytes inside the data; a null data pointer gives an
            // empty string.
            found.push_back(BarcodeSymbol{zbar_get_symbol_name(zbar_symbol_get_type(s)),
                                          data ? std::string(data, length) : std::string()});
        }
    }
    // The symbols belong to the image, so it goes only after their data has been copied; it was
    // given no cleanup function, so the frame's pixels are left alone.
    zbar_image_destroy(image);
    return found;
}

}  // namespace kit
