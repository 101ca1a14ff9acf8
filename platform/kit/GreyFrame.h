#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace gfx {
class Image;
}

namespace kit {

// One greyscale picture (zbar's "Y800"): one byte per pixel, rows top to bottom, no
// padding between rows. Camera sources hand these to the barcode scanner.
struct GreyFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    // The same picture in colour, the right way up, for a source that has one; the view
    // shows it in place of the grey pixels.
    std::shared_ptr<const gfx::Image> preview = nullptr;

    static GreyFrame filled(int width, int height, std::uint8_t value) {
        GreyFrame frame;
        if (width <= 0 || height <= 0) return frame;
        frame.width = width;
        frame.height = height;
        frame.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), value);
        return frame;
    }

    // True when the size is positive and the buffer holds exactly width × height bytes.
    bool isValid() const {
        return width > 0 && height > 0 &&
               pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }

    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    std::uint8_t& at(int x, int y) {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

}  // namespace kit
