#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/GreyFrame.h"

namespace support {

// QR codes drawn for the barcode tests: black modules on white, the text's bytes in 8-bit
// mode at error-correction level M, with the standard quiet zone of four modules.

// The side in pixels of the code for `text` at `moduleSize` pixels a module, quiet zone
// included; 0 when the text cannot be encoded.
int qrSide(std::string_view text, int moduleSize);

// Draws the code for `text` into `frame` with the top-left corner of its quiet zone at
// (x, y); parts outside the frame are cut off. Returns the side in pixels, 0 on failure.
int drawQr(kit::GreyFrame& frame, std::string_view text, int moduleSize, int x, int y);

// A white `width` × `height` frame holding one code.
kit::GreyFrame qrFrame(std::string_view text, int moduleSize, int x, int y, int width = 640,
                       int height = 480);

// Writes the frame as an 8-bit greyscale PNG; false on failure.
bool writePng(const kit::GreyFrame& frame, const std::string& path);
// Writes the frame as a colour PNG whose top `bandRows` rows are a band of one colour (a
// card with a coloured heading); false on failure.
bool writeCardPng(const kit::GreyFrame& frame, int bandRows, std::uint8_t red, std::uint8_t green,
                  std::uint8_t blue, const std::string& path);

}  // namespace support
