#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/Log.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "platform/gfx/PixelTesting.h"

namespace gfx {
namespace {

using testing::pixelIs;

const Color kRed = Color::rgb255(255, 0, 0);
const Color kWhite = Color::whiteColor();
const Color kBlue = Color::rgb255(0, 0, 255);

// A 2 x 2 point tile with one red point in its top-left corner.
std::shared_ptr<const Image> tile(double scale) {
    BitmapContext context(Size{2, 2}, scale);
    context.canvas().fillRect(Rect(0, 0, 2, 2), kWhite);
    context.canvas().fillRect(Rect(0, 0, 1, 1), kRed);
    return context.image();
}

TEST(Canvas, PatternColourTilesItsImageAtItsPointSize) {
    struct Case {
        double tileScale, canvasScale;
    };
    // (A 1x tile on a 2x canvas is interpolated, as the platform's is, so it is left out.)
    for (const auto [tileScale, canvasScale] : {Case{1, 1}, Case{2, 2}, Case{2, 1}}) {
        {
            SCOPED_TRACE("tile scale " + std::to_string(tileScale) + ", canvas scale " +
                         std::to_string(canvasScale));
            BitmapContext context(Size{10, 6}, canvasScale);
            context.canvas().fillRect(Rect(0, 0, 10, 6), Color::patternImage(tile(tileScale)));
            const auto out = context.image();
            const int s = int(canvasScale);
            for (int y = 0; y < 6 * s; ++y) {
                for (int x = 0; x < 10 * s; ++x) {
                    const bool red = (x / s) % 2 == 0 && (y / s) % 2 == 0;
                    ASSERT_TRUE(pixelIs(*out, x, y, red ? kRed : kWhite));
                }
            }
        }
    }
    // Tiles start at the user-space origin: after a translation by one point they shift by one.
    BitmapContext context(Size{4, 4}, 1);
    context.canvas().translate(1, 1);
    context.canvas().fillRect(Rect(-1, -1, 4, 4), Color::patternImage(tile(1)));
    const auto out = context.image();
    EXPECT_TRUE(pixelIs(*out, 1, 1, kRed));
    EXPECT_TRUE(pixelIs(*out, 0, 0, kWhite));
    EXPECT_TRUE(pixelIs(*out, 3, 3, kRed));
}

TEST(Canvas, TransparencyLayerCompositesOverlappingDrawingOnce) {
    BitmapContext context(Size{6, 2}, 1);
    Canvas& canvas = context.canvas();
    canvas.beginTransparencyLayer();
    canvas.fillRect(Rect(0, 0, 4, 2), kBlue);
    canvas.fillRect(Rect(2, 0, 4, 2), kBlue);  // overlaps columns 2 and 3
    canvas.endTransparencyLayer(0.5);
    const auto out = context.image();
    for (int x = 0; x < 6; ++x)
        EXPECT_TRUE(testing::near(out->pixel(x, 0), kBlue.withAlpha(0.5), 3.0 / 255)) << x;
}

TEST(Canvas, UnbalancedRestoreAndLayerEndAreIgnoredAndDrawingGoesOn) {
    base::LogCapture log;
    BitmapContext context(Size{4, 4}, 1);
    Canvas& canvas = context.canvas();
    canvas.restore();
    canvas.endTransparencyLayer(0.5);
    canvas.save();
    canvas.endTransparencyLayer(0.5);  // the open level is a save, not a layer
    canvas.restore();
    canvas.fillRect(Rect(0, 0, 4, 4), kRed);
    EXPECT_TRUE(pixelIs(*context.image(), 3, 3, kRed));
    EXPECT_TRUE(log.contains("restore without its opening call"));
}

TEST(Canvas, ShapesFillWhereTheyShould) {
    BitmapContext context(Size{40, 40}, 1);
    Canvas& canvas = context.canvas();
    canvas.fillRoundedRect(Rect(0, 0, 20, 20), 8, kRed);
    // A five-pointed star given point to point: non-zero winding fills its centre too.
    std::vector<Point> star;
    for (int i = 0; i < 5; ++i) {
        const double angle = -M_PI / 2 + i * 4 * M_PI / 5;
        star.push_back({30 + 9 * std::cos(angle), 30 + 9 * std::sin(angle)});
    }
    canvas.fillPolygon(star, kBlue);
    canvas.fillEllipse(Rect(20, 0, 20, 10), kRed);
    const auto out = context.image();
    EXPECT_TRUE(pixelIs(*out, 0, 0, Color::clear()));  // rounded corner
    EXPECT_TRUE(pixelIs(*out, 10, 10, kRed));
    EXPECT_TRUE(pixelIs(*out, 19, 10, kRed));
    EXPECT_TRUE(pixelIs(*out, 30, 30, kBlue));           // the star's centre
    EXPECT_TRUE(pixelIs(*out, 30, 24, kBlue));           // its top point
    EXPECT_TRUE(pixelIs(*out, 22, 22, Color::clear()));  // between two points
    EXPECT_TRUE(pixelIs(*out, 30, 5, kRed));             // the ellipse's centre
    EXPECT_TRUE(pixelIs(*out, 20, 0, Color::clear()));   // outside the ellipse, in its box
}

TEST(Canvas, ClipsAndTransformsApplyInPoints) {
    BitmapContext context(Size{10, 10}, 2);
    Canvas& canvas = context.canvas();
    canvas.save();
    canvas.clipToRect(Rect(2, 2, 3, 3));
    canvas.fillRect(Rect(0, 0, 10, 10), kRed);
    canvas.restore();
    canvas.save();
    canvas.concat(AffineTransform::translation(6, 6));
    canvas.clipToRoundedRect(Rect(0, 0, 4, 4), 2);
    canvas.fillRect(Rect(0, 0, 10, 10), kBlue);
    canvas.restore();
    const auto out = context.image();
    EXPECT_TRUE(pixelIs(*out, 3, 3, Color::clear()));  // pixel (3,3) is point (1.5,1.5)
    EXPECT_TRUE(pixelIs(*out, 4, 4, kRed));
    EXPECT_TRUE(pixelIs(*out, 9, 9, kRed));
    EXPECT_TRUE(pixelIs(*out, 10, 10, Color::clear()));
    EXPECT_TRUE(pixelIs(*out, 16, 16, kBlue));
    EXPECT_TRUE(pixelIs(*out, 12, 12, Color::clear()));  // the rounded clip's corner
    // A transform that cannot be inverted is refused rather than breaking the context.
    canvas.concat(AffineTransform::scale(0, 0));
    canvas.fillRect(Rect(0, 0, 1, 1), kRed);
    EXPECT_TRUE(pixelIs(*context.image(), 0, 0, kRed));
}

TEST(Canvas, StrokesAreCentredOnTheirPath) {
    BitmapContext context(Size{12, 12}, 1);
    Canvas& canvas = context.canvas();
    canvas.strokeRect(Rect(2, 2, 8, 8), 2, kRed);
    canvas.strokeLine({0, 11.5}, {12, 11.5}, 1, kBlue);
    const auto out = context.image();
    EXPECT_TRUE(pixelIs(*out, 1, 5, kRed));  // half the width outside
    EXPECT_TRUE(pixelIs(*out, 2, 5, kRed));  // half inside
    EXPECT_TRUE(pixelIs(*out, 3, 5, Color::clear()));
    EXPECT_TRUE(pixelIs(*out, 0, 5, Color::clear()));
    EXPECT_TRUE(pixelIs(*out, 6, 11, kBlue));
}

TEST(Canvas, OpaqueBitmapStartsBlackAndSizesRoundUp) {
    BitmapContext context(Size{2.5, 1}, 2, true);
    const auto out = context.image();
    EXPECT_EQ(out->pixelWidth(), 5);
    EXPECT_EQ(out->pixelHeight(), 2);
    EXPECT_TRUE(pixelIs(*out, 4, 1, Color::black()));
    BitmapContext odd(Size{1.2, 0.5}, 1);
    EXPECT_EQ(odd.image()->pixelWidth(), 2);
    EXPECT_EQ(odd.image()->pixelHeight(), 1);
}

}  // namespace
}  // namespace gfx
