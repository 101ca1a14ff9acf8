/*
 * Renders QR codes with libqrencode into greyscale frames and writes frames out as PNG files
 * through stb_image_write. Every drawing call encodes the text again, so qrSide and drawQr give
 * the same side for the same text and module size. qrFrame makes a white frame and draws one code
 * into it. writeCardPng turns a greyscale frame into RGB and paints its top rows one colour.
 */
#include "support/QrImage.h"

#include <qrencode.h>
#include <stb_image_write.h>

#include <memory>
#include <vector>

namespace support {

namespace {

using QrPtr = std::unique_ptr<QRcode, decltype(&QRcode_free)>;

// The deleter releases the code on every return path, and a failed encode gives an empty pointer
// that callers test; version 0 lets libqrencode choose the smallest version that fits.
QrPtr encode(std::string_view text) {
    auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    return QrPtr(QRcode_encodeData(static_cast<int>(text.size()), bytes, 0, QR_ECLEVEL_M), &QRcode_free);
}

// Four blank modules on each side, counted in the side length.
constexpr int kQuietZone = 4;

}  // namespace

int qrSide(std::string_view text, int moduleSize) {
    auto code = encode(text);
    if (!code || moduleSize <= 0) return 0;
    // For a 21-module code at 3 pixels a module: (21 + 8) * 3 = 87 pixels.
    return (code->width + 2 * kQuietZone) * moduleSize;
}

int drawQr(kit::GreyFrame& frame, std::string_view text, int moduleSize, int x, int y) {
    auto code = encode(text);
    if (!code || moduleSize <= 0 || !frame.isValid()) return 0;
    const int modules = code->width + 2 * kQuietZone;
    const int side = modules * moduleSize;
    for (int py = 0; py < side; ++py) {
        const int fy = y + py;
        // Rows outside the frame are skipped, so a code placed partly off the frame is cut off
        // while the returned side stays the full size.
        if (fy < 0 || fy >= frame.height) continue;
        // Maps the pixel row to a module row that is negative inside the top quiet zone; with
        // moduleSize 3, py 13 gives 13 / 3 - 4 = 0, the first row of the code.
        const int my = py / moduleSize - kQuietZone;
        for (int px = 0; px < side; ++px) {
            const int fx = x + px;
            if (fx < 0 || fx >= frame.width) continue;
            const int mx = px / moduleSize - kQuietZone;
            const bool inside = mx >= 0 && my >= 0 && mx < code->width && my < code->width;
            // Bit 0 of each libqrencode module byte marks a dark module; quiet-zone modules are
            // always white.
            const bool dark = inside && (code->data[my * code->width + mx] & 1);
            frame.at(fx, fy) = dark ? 0 : 255;
        }
    }
    return side;
}

kit::GreyFrame qrFrame(std::string_view text, int moduleSize, int x, int y, int width, int height) {
    auto frame = kit::GreyFrame::filled(width, height, 255);
    drawQr(frame, text, moduleSize, x, y);
    return frame;
}

bool writePng(const kit::GreyFrame& frame, const std::string& path) {
    if (!frame.isValid()) return false;
    // A stride of frame.width bytes reads the pixels as rows packed one byte a pixel.
    return stbi_write_png(path.c_str(), frame.width, frame.height, 1, frame.pixels.data(), frame.width) != 0;
}

bool writeCardPng(const kit::GreyFrame& frame, int bandRows, std::uint8_t red, std::uint8_t green,
                  std::uint8_t blue, const std::string& path) {
    if (!frame.isValid()) return false;
    std::vector<std::uint8_t> rgb;
    rgb.reserve(3 * frame.pixels.size());
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::uint8_t g = frame.at(x, y);
            // Rows above bandRows take the band colour: 0 or less gives no band, and the frame's
            // height or more colours the whole image.
            if (y < bandRows) {
                rgb.insert(rgb.end(), {red, green, blue});
            } else {
                rgb.insert(rgb.end(), {g, g, g});
            }
        }
    }
    return stbi_write_png(path.c_str(), frame.width, frame.height, 3, rgb.data(), 3 * frame.width) != 0;
}

}  // namespace support
