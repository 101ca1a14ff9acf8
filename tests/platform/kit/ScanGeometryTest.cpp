/*
 * Checks the geometry that links the upright screen to the camera frame. It converts normalised
 * crop rectangles to whole-pixel rectangles clipped to a frame, and turns grey frames between
 * screen and camera orientation. The tests tie the two together: a rectangle marked on the screen
 * picture, turned into camera orientation, covers exactly the pixels its crop names.
 */
#include "kit/ScanGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using kit::GreyFrame;
using kit::NormalRect;
using kit::PixelRect;

TEST(ScanGeometry, NormalisedCropsBecomeWholePixelsClippedToTheFrame) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each case crops a 640x480 frame and expects the pixel rectangle shown, or an empty one.
    struct Case {
        const char* what;
        NormalRect crop;
        PixelRect expected;
    } cases[] = {
        {"whole frame", {0, 0, 1, 1}, {0, 0, 640, 480}},
        {"scan screen band on 320x568", {50.0 / 568, 0, 270.0 / 568, 1}, {56, 0, 305, 480}},
        {"widened outwards to whole pixels", {0.1001, 0.2501, 0.1, 0.1}, {64, 120, 65, 49}},
        {"clipped at the edges", {-0.5, 0.5, 1, 1}, {0, 240, 320, 240}},
        {"beyond the frame", {1.2, 0, 0.5, 1}, {}},
        {"no width", {0.2, 0.2, 0, 0.5}, {}},
        {"negative height", {0.2, 0.2, 0.5, -0.5}, {}},
        {"not a number", {nan, 0, 1, 1}, {}},
    };
    // The crop's start is rounded down and its end up. For 0.1001 wide 0.1 on 640, x is 64.06
    // floored to 64 and the end is 128.06 rounded up to 129, so the width is 65. The 50/568 band
    // gives x 56.3 rounded down to 56 and an end of 360.6 rounded up to 361, so the width is 305.
    // A start of -0.5 clips to 0 and its end of 320 sets the width to 320.
    for (const auto& c : cases) EXPECT_EQ(kit::scanCropToPixels(c.crop, 640, 480), c.expected) << c.what;
    // A frame with no width leaves nothing to crop, even for the whole-frame crop.
    EXPECT_TRUE(kit::scanCropToPixels({0, 0, 1, 1}, 0, 480).isEmpty());
}

// The documented relation between the screen and the camera frame, checked end to end: a
// rectangle marked on the upright picture lands, after turning the picture into the
// camera's orientation, exactly on the pixels that the screen-to-frame formula names.
TEST(ScanGeometry, ScreenRectanglesMapOntoTheCameraFrameAsDocumented) {
    // A 32x56 upright screen picture, black apart from a 12x20 white rectangle at (5, 10).
    const int Wr = 32, Hr = 56;
    const int x = 5, y = 10, w = 12, h = 20;
    GreyFrame screen = GreyFrame::filled(Wr, Hr, 0);
    for (int sy = y; sy < y + h; ++sy)
        for (int sx = x; sx < x + w; ++sx) screen.at(sx, sy) = 255;

    // Turning into camera orientation swaps the sides, so the frame is 56 wide and 32 high.
    const GreyFrame frame = kit::fromScreenOrientation(screen);
    ASSERT_EQ(frame.width, Hr);
    ASSERT_EQ(frame.height, Wr);
    // The crop's x comes from the screen's y, and its y from the right edge of the screen
    // rectangle counted from 1. Here the crop is 10/56, 1 - 17/32, 20/56 and 12/32, which should
    // give the pixels (10, 15) with size 20x12.
    const NormalRect crop{double(y) / Hr, 1.0 - double(x + w) / Wr, double(h) / Hr, double(w) / Wr};
    const PixelRect marked = kit::scanCropToPixels(crop, frame.width, frame.height);
    EXPECT_EQ(marked, (PixelRect{y, Wr - x - w, h, w}));
    for (int fy = 0; fy < frame.height; ++fy) {
        for (int fx = 0; fx < frame.width; ++fx) {
            const bool inside = fx >= marked.x && fx < marked.x + marked.width && fy >= marked.y &&
                                fy < marked.y + marked.height;
            ASSERT_EQ(frame.at(fx, fy), inside ? 255 : 0) << fx << "," << fy;
        }
    }
    // Turning the frame back upright must restore the screen picture exactly.
    EXPECT_EQ(kit::toScreenOrientation(frame).pixels, screen.pixels);
}

TEST(ScanGeometry, TurningAFrameUprightPutsItsTopRowOnTheRightOfTheScreen) {
    // A 3x2 camera frame: rows "1 2 3" and "4 5 6".
    GreyFrame frame{3, 2, {1, 2, 3, 4, 5, 6}};
    const GreyFrame upright = kit::toScreenOrientation(frame);
    EXPECT_EQ(upright.width, 2);
    EXPECT_EQ(upright.height, 3);
    // The upright picture's first row reads the frame's first column from bottom to top, 4 then 1,
    // so the frame's top row 1 2 3 becomes the right-hand column.
    EXPECT_EQ(upright.pixels, (std::vector<std::uint8_t>{4, 1, 5, 2, 6, 3}));
    // Two pixels cannot fill a 3x2 frame, so the result is marked invalid.
    EXPECT_FALSE(kit::toScreenOrientation(GreyFrame{3, 2, {1, 2}}).isValid());
}

}  // namespace
