/*
 * Helpers for pixel assertions: near compares colours within a tolerance, describe prints one as
 * 8-bit rgba, and pixelIs joins them into a GoogleTest AssertionResult whose failure names the
 * pixel and both colours.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gfx/Color.h"
#include "gfx/Image.h"

namespace gfx::testing {

// Colours compared to within one step of 8-bit rounding.
inline bool near(const Color& a, const Color& b, double tolerance = 1.5 / 255) {
    // When both alphas are within the tolerance the colour channels are ignored, since an
    // invisible pixel's colour does not matter.
    if (a.alpha <= tolerance && b.alpha <= tolerance) return true;  // both transparent
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

inline std::string describe(const Color& c) {
    return "rgba(" + std::to_string(std::lround(c.red * 255)) + ", " +
           std::to_string(std::lround(c.green * 255)) + ", " + std::to_string(std::lround(c.blue * 255)) +
           ", " + std::to_string(std::lround(c.alpha * 255)) + ")";
}

inline ::testing::AssertionResult pixelIs(const Image& image, int x, int y, const Color& expected) {
    const Color got = image.pixel(x, y);
    if (near(got, expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << describe(got) << ", expected " << describe(expected);
}

}  // namespace gfx::testing
