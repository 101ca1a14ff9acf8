/*
 * A plain value type for a solid RGBA colour or an image-pattern colour. Canvas clamps the
 * components when it draws, and it tiles `pattern` whenever that is set. Equality compares the
 * pattern pointer, not the pixels of the image.
 */
#pragma once

#include <memory>

namespace gfx {

class Image;

// An RGBA colour with components from 0 to 1 (not premultiplied), or a pattern colour
// that tiles an image.
struct Color {
    // The default is transparent black, which is what clear() returns.
    double red = 0, green = 0, blue = 0, alpha = 0;
    std::shared_ptr<const Image> pattern;  // set for a pattern colour

    static Color rgba(double r, double g, double b, double a = 1.0) { return {r, g, b, a, nullptr}; }
    // 0-255 components.
    static Color rgb255(int r, int g, int b, double a = 1.0) { return {r / 255.0, g / 255.0, b / 255.0, a, nullptr}; }
    static Color white(double white, double alpha = 1.0) { return {white, white, white, alpha, nullptr}; }
    static Color clear() { return {}; }
    static Color black() { return rgba(0, 0, 0, 1); }
    static Color whiteColor() { return rgba(1, 1, 1, 1); }
    static Color redColor() { return rgba(1, 0, 0, 1); }
    // Pattern colours start at alpha 1; Canvas applies a lower alpha over the tiles.
    static Color patternImage(std::shared_ptr<const Image> image) { return {0, 0, 0, 1, std::move(image)}; }

    bool isPattern() const { return pattern != nullptr; }
    // A pattern colour never counts as clear, even at alpha 0.
    bool isClear() const { return !pattern && alpha <= 0; }
    Color withAlpha(double a) const {
        Color c = *this;
        c.alpha = a;
        return c;
    }
    friend bool operator==(const Color& x, const Color& y) {
        return x.red == y.red && x.green == y.green && x.blue == y.blue && x.alpha == y.alpha && x.pattern == y.pattern;
    }
};

}  // namespace gfx
