#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/GreyFrame.h"
#include "kit/ScanGeometry.h"

// zbar declares its C interface inside namespace zbar when compiled as C++.
namespace zbar {
struct zbar_image_scanner_s;
}

namespace kit {

// One code found in a picture.
struct BarcodeSymbol {
    std::string typeName;  // zbar's name of the symbology, e.g. "QR-Code", "EAN-13"
    std::string data;      // the decoded bytes exactly as zbar returns them

    bool operator==(const BarcodeSymbol&) const = default;
};

// zbar's image scanner with its default symbologies and a scan density of 3 in both
// directions. Not thread-safe: each thread that decodes keeps its own decoder.
class BarcodeDecoder {
public:
    BarcodeDecoder();
    ~BarcodeDecoder();
    BarcodeDecoder(const BarcodeDecoder&) = delete;
    BarcodeDecoder& operator=(const BarcodeDecoder&) = delete;

    // The codes found in `frame` (within `crop` when one is given), in zbar's order.
    // zbar left at its defaults guesses the character set of a code's bytes and may hand
    // back a conversion of them (UTF-8 text can come back as Shift-JIS read as UTF-8); the
    // data is kept as zbar gives it. An invalid frame or an empty crop gives no symbols.
    std::vector<BarcodeSymbol> decode(const GreyFrame& frame, std::optional<PixelRect> crop = std::nullopt);

private:
    zbar::zbar_image_scanner_s* scanner_;
};

}  // namespace kit
