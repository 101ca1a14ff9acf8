#pragma once

#include "kit/GreyFrame.h"

namespace kit {

// Where a camera picture sits relative to the screen.
//
// The phone's camera delivers its pictures in the sensor's own orientation, which is the
// screen turned a quarter: the frame's x axis runs down the screen (frame x = screen y)
// and its y axis runs across the screen from right to left (frame y = screen x mirrored).
// A screen point (sx, sy) of a view Wr wide and Hr high therefore lies at the normalised
// frame point (sy / Hr, 1 - sx / Wr), and a screen rectangle (x, y, w, h) covers the
// normalised frame rectangle with origin (y / Hr, 1 - (x + w) / Wr), extent (h / Hr, w / Wr).
// Every camera source of this kit delivers its frames in that orientation.

// A rectangle in normalised frame coordinates: 0..1 along the frame's width (x) and
// height (y). The barcode reader's scan crop is given this way; (0, 0, 1, 1) is the whole
// frame.
struct NormalRect {
    double x = 0;
    double y = 0;
    double width = 1;
    double height = 1;
};

// A rectangle in whole pixels of a frame.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// The pixels of a `frameWidth` × `frameHeight` frame that the normalised crop covers:
// its origin is (x × frameWidth, y × frameHeight) and its extent (width × frameWidth,
// height × frameHeight), widened outwards to whole pixels and clipped to the frame. A crop
// with no area inside the frame (or with a value that is not a number) gives an empty
// rectangle, which scans nothing.
//
// Example: the scan screen's crop on a 320 × 568 screen is (50/568, 0, 270/568, 1), which
// on a 640 × 480 frame covers x 56..360 (the screen's rows 50 to 320) and every row of
// the frame (the screen's full width): PixelRect{56, 0, 305, 480}.
PixelRect scanCropToPixels(const NormalRect& crop, int frameWidth, int frameHeight);

// Turns a frame in the camera's orientation the right way up for display on the screen:
// the result is frame.height wide and frame.width high, and its pixel (sx, sy) is the
// frame's pixel (sy, frame.height - 1 - sx). An invalid frame gives an empty frame.
GreyFrame toScreenOrientation(const GreyFrame& frame);

// The inverse: a picture as the screen shows it, turned into the camera's orientation.
// Sources whose pictures come upright (a webcam, an image file) use it so that every frame
// reaches the scanner as a phone camera would deliver it.
GreyFrame fromScreenOrientation(const GreyFrame& upright);

}  // namespace kit
