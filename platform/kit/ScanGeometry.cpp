#include "kit/ScanGeometry.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// The whole-pixel span [first, last) that covers the normalised span [start, start + extent)
// of `size` pixels, clipped to [0, size].
void pixelSpan(double start, double extent, int size, int& first, int& last) {
    first = last = 0;
    if (!std::isfinite(start) || !std::isfinite(extent) || extent <= 0 || size <= 0) return;
    const double from = std::clamp(start * size, 0.0, static_cast<double>(size));
    const double to = std::clamp((start + extent) * size, 0.0, static_cast<double>(size));
    // Edges computed from whole screen points carry rounding noise; an edge within a
    // millionth of a pixel of a whole number is that number.
    constexpr double kNoise = 1e-6;
    first = static_cast<int>(std::floor(from + kNoise));
    last = static_cast<int>(std::ceil(to - kNoise));
    if (last <= first) first = last = 0;
}

}  // namespace

PixelRect scanCropToPixels(const NormalRect& crop, int frameWidth, int frameHeight) {
    int x0, x1, y0, y1;
    pixelSpan(crop.x, crop.width, frameWidth, x0, x1);
    pixelSpan(crop.y, crop.height, frameHeight, y0, y1);
    if (x1 <= x0 || y1 <= y0) return {};
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

GreyFrame toScreenOrientation(const GreyFrame& frame) {
    if (!frame.isValid()) return {};
    GreyFrame out = GreyFrame::filled(frame.height, frame.width, 0);
    for (int sy = 0; sy < out.height; ++sy) {
        for (int sx = 0; sx < out.width; ++sx) out.at(sx, sy) = frame.at(sy, frame.height - 1 - sx);
    }
    return out;
}

GreyFrame fromScreenOrientation(const GreyFrame& upright) {
    if (!upright.isValid()) return {};
    GreyFrame out = GreyFrame::filled(upright.height, upright.width, 0);
    for (int fy = 0; fy < out.height; ++fy) {
        for (int fx = 0; fx < out.width; ++fx) out.at(fx, fy) = upright.at(out.height - 1 - fy, fx);
    }
    return out;
}

}  // namespace kit
