/*
 * Exercises gfx::Image end to end: solid images, PNG writing and reading from files or bytes,
 * decoding of other formats and refusal of bad bytes, grey frames, concurrent decoding, drawing
 * plain and stretchable images onto a BitmapContext, and lookup of named images in the main
 * bundle. Images carry a point size and a scale, so pixel dimensions are points times scale
 * throughout. Files go into TempFolder directories removed with the object, and the named-image
 * test points the bundle at one and sets the old path back at its end.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "base/Folders.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "platform/gfx/PixelTesting.h"

namespace gfx {
namespace {

using testing::pixelIs;

const Color kRed = Color::rgb255(255, 0, 0);
const Color kGreen = Color::rgb255(0, 255, 0);
const Color kBlue = Color::rgb255(0, 0, 255);

// Makes a fresh directory under the system temp folder, named from the process id and a
// per-process counter, so folders from parallel test processes or several in one test do not
// clash.
class TempFolder {
public:
    TempFolder() {
        path_ = std::filesystem::temp_directory_path() /
                ("gfx-test-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Image, SolidImageHasTheColourInEveryPixelAtItsScale) {
    const auto image = Image::solid(Color::rgb255(255, 120, 0), Size{4, 3}, 2);
    ASSERT_TRUE(image);
    // Four by three points at scale 2 give 8 by 6 pixels.
    EXPECT_EQ(image->pixelWidth(), 8);
    EXPECT_EQ(image->pixelHeight(), 6);
    EXPECT_EQ(image->size(), (Size{4, 3}));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_TRUE(pixelIs(*image, x, y, Color::rgb255(255, 120, 0)));
    }
    // Translucent colours keep their alpha (not premultiplied in pixel()).
    const auto half = Image::solid(Color::rgba(0, 0, 1, 0.5), Size{1, 1});
    ASSERT_TRUE(half);
    EXPECT_TRUE(testing::near(half->pixel(0, 0), Color::rgba(0, 0, 1, 0.5), 3.0 / 255));
    // Outside the bitmap there is nothing.
    EXPECT_TRUE(image->pixel(8, 0).isClear());
    EXPECT_TRUE(image->pixel(-1, 2).isClear());
    // A size of nothing gives no image rather than a broken one.
    EXPECT_FALSE(Image::solid(kRed, Size{0, 5}));
    EXPECT_FALSE(Image::solid(kRed, Size{std::nan(""), 5}));
}

TEST(Image, PngWrittenAndReadBackKeepsEveryPixel) {
    TempFolder folder;
    BitmapContext context(Size{5, 4}, 1);
    context.canvas().fillRect(Rect(0, 0, 5, 4), kBlue);
    context.canvas().fillRect(Rect(1, 1, 2, 2), kRed);
    context.canvas().fillRect(Rect(4, 0, 1, 4), Color::rgba(0, 1, 0, 0.5));
    const auto original = context.image();
    ASSERT_TRUE(original);
    const auto path = folder.path() / "round.png";
    // The half-alpha green column at x 4 checks that translucency survives the round trip.
    ASSERT_TRUE(original->writePng(path));

    // Reading the same 5 by 4 pixels at scale 2 halves the point size to 2.5 by 2; fromEncoded,
    // given no scale, still holds the 5 by 4 pixels compared below.
    const auto fromFile = Image::fromPngFile(path, 2);
    const auto fromBytes = Image::fromEncoded(readFile(path));
    ASSERT_TRUE(fromFile);
    ASSERT_TRUE(fromBytes);
    EXPECT_EQ(fromFile->scale(), 2);
    EXPECT_EQ(fromFile->size(), (Size{2.5, 2}));
    for (const auto& image : {fromFile, fromBytes}) {
        ASSERT_EQ(image->pixelWidth(), 5);
        ASSERT_EQ(image->pixelHeight(), 4);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 5; ++x) EXPECT_TRUE(pixelIs(*image, x, y, original->pixel(x, y)));
        }
    }
    EXPECT_FALSE(original->writePng(folder.path() / "no-such-folder" / "x.png"));
    EXPECT_FALSE(Image::fromPngFile(folder.path() / "missing.png"));
}

TEST(Image, EncodedBytesOfOtherFormatsDecodeAndGarbageDoesNot) {
    // A 2x1 JPEG of white and black, encoded here; JPEG is lossy, so compare loosely.
    const unsigned char rgb[] = {255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0};
    std::string jpeg;
    // stb hands the encoded bytes in chunks to this callback, which appends each to the string
    // passed as context; the arguments after it are width 4, height 1, three channels and quality
    // 100.
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
        },
        &jpeg, 4, 1, 3, rgb, 100);
    ASSERT_FALSE(jpeg.empty());
    const auto image = Image::fromEncoded(jpeg);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 4);
    EXPECT_EQ(image->pixelHeight(), 1);
    EXPECT_GT(image->pixel(0, 0).red, 0.7);
    EXPECT_LT(image->pixel(1, 0).red, 0.3);
    EXPECT_EQ(image->pixel(0, 0).alpha, 1);

    // Empty bytes, plain text, a header that starts like a PNG followed by junk, and a valid JPEG
    // cut to 20 bytes must all give no image.
    for (const std::string& bad : {std::string(), std::string("not an image"),
                                   std::string("\x89PNG\r\n\x1a\n broken"), jpeg.substr(0, 20)}) {
        EXPECT_FALSE(Image::fromEncoded(bad)) << bad.size() << " bytes";
    }
}

TEST(Image, WorkerThreadsDecodeAtTheSameTime) {
    // The image loader and the camera make images off the main thread.
    const auto png = [] {
        TempFolder folder;
        Image::solid(kRed, Size{20, 10})->writePng(folder.path() / "a.png");
        return readFile(folder.path() / "a.png");
    }();
    std::vector<std::thread> workers;
    std::atomic<int> decoded{0};
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([&, i] {
            // Each thread has its own grey level, 0, 60, 120 or 180, so a frame mixed up between
            // threads would fail the exact comparison below, where a grey byte maps to byte / 255.
            const std::vector<std::uint8_t> grey(64 * 48, std::uint8_t(i * 60));
            for (int n = 0; n < 20; ++n) {
                const auto image = Image::fromEncoded(png);
                const auto frame = Image::fromGrey(grey.data(), 64, 48, 64);
                if (image && pixelIs(*image, 19, 9, kRed) && frame &&
                    frame->pixel(63, 47).red == i * 60 / 255.0) {
                    ++decoded;
                }
            }
        });
    }
    for (auto& worker : workers) worker.join();
    // Four threads times 20 rounds, each counted only when both images came out right.
    EXPECT_EQ(decoded, 80);
}

TEST(Image, GreyPixelsBecomeOpaqueGreyAndBadBuffersAreRefused) {
    // Row 0 holds 0, 128, 255 and row 1 holds 10, 20, 30, each followed by a padding byte 99 that
    // the stride of 4 must skip.
    const std::uint8_t frame[] = {0, 128, 255, 99, 10, 20, 30, 99};  // 3x2 with a stride of 4
    const auto image = Image::fromGrey(frame, 3, 2, 4);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 3);
    EXPECT_TRUE(pixelIs(*image, 1, 0, Color::rgb255(128, 128, 128)));
    EXPECT_TRUE(pixelIs(*image, 2, 0, Color::rgb255(255, 255, 255)));
    // Reading 30 here, not 99, shows the second row starts at byte 4.
    EXPECT_TRUE(pixelIs(*image, 2, 1, Color::rgb255(30, 30, 30)));
    EXPECT_FALSE(Image::fromGrey(nullptr, 3, 2, 4));
    EXPECT_FALSE(Image::fromGrey(frame, 3, 2, 2));  // stride shorter than a row
    EXPECT_FALSE(Image::fromGrey(frame, 0, 2, 4));
}

// An image of 3 x 3 zones, each its own colour: caps `left`/`top`, one stretched point, the rest.
Color zoneColor(int column, int row) {
    // Red steps by column and green by row, so each of the nine zones has its own colour: zone (1,
    // 2) is (120, 200, 200).
    return Color::rgb255(40 + 80 * column, 40 + 80 * row, 200);
}

// Fills an image of the given point size and scale with the nine zones; boundaries at 0, left,
// left + 1 and the width make a one-point middle column, and likewise for rows. For 11 by 7 with 5
// and 3 the right part is 5 points wide and the bottom part 3 points tall.
std::shared_ptr<const Image> zonedImage(Size size, int left, int top, double scale) {
    BitmapContext context(size, scale);
    const double xs[] = {0, double(left), left + 1.0, size.width};
    const double ys[] = {0, double(top), top + 1.0, size.height};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            context.canvas().fillRect(
                Rect(xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]),
                zoneColor(column, row));
        }
    }
    return context.image();
}

// The zone a destination pixel must show: `head` pixels of cap, `tail` pixels of rest.
int zoneOf(int pixel, int length, int head, int tail) {
    // With length 31, head 5 and tail 5, pixels 0 to 4 are zone 0, 5 to 25 zone 1 and 26 to 30
    // zone 2.
    return pixel < head ? 0 : pixel >= length - tail ? 2 : 1;
}

TEST(Image, StretchableImageKeepsItsCapsAndStretchesTheMiddle) {
    struct Case {
        double imageScale, canvasScale;
    };
    for (const Case c : {Case{1, 1}, Case{1, 2}, Case{2, 2}, Case{2, 1}}) {
        SCOPED_TRACE("image scale " + std::to_string(c.imageScale) + ", canvas scale " +
                     std::to_string(c.canvasScale));
        const auto image = zonedImage(Size{11, 7}, 5, 3, c.imageScale);
        ASSERT_TRUE(image);
        // The platform's half-and-half caps of an 11 x 7 image: 5 and 3 points.
        const auto stretchable =
            image->stretchable(int(image->size().width * 0.5), int(image->size().height * 0.5));
        EXPECT_TRUE(stretchable->isStretchable());
        EXPECT_FALSE(image->isStretchable());
        EXPECT_EQ(stretchable->leftCap(), 5);
        EXPECT_EQ(stretchable->topCap(), 3);
        EXPECT_EQ(stretchable->size(), (Size{11, 7}));

        BitmapContext context(Size{33, 20}, c.canvasScale);
        context.canvas().drawImage(*stretchable, Rect(1, 2, 31, 17));
        const auto out = context.image();
        const int s = int(c.canvasScale);
        for (int y = 0; y < 20 * s; ++y) {
            for (int x = 0; x < 33 * s; ++x) {
                const int dx = x - 1 * s, dy = y - 2 * s;
                if (dx < 0 || dy < 0 || dx >= 31 * s || dy >= 17 * s) {
                    ASSERT_TRUE(pixelIs(*out, x, y, Color::clear()));
                    continue;
                }
                // Caps keep their point size at any canvas scale, so 5 and 3 points become 5 * s
                // and 3 * s pixels; the right and bottom parts are the image beyond the stretched
                // point, again 5 and 3 points.
                ASSERT_TRUE(
                    pixelIs(*out, x, y,
                            zoneColor(zoneOf(dx, 31 * s, 5 * s, 5 * s), zoneOf(dy, 17 * s, 3 * s, 3 * s))));
            }
        }
    }
}

TEST(Image, StretchableImageAtFractionalPlacesHasNoSeams) {
    const auto image = zonedImage(Size{11, 7}, 5, 3, 2)->stretchable(5, 3);
    BitmapContext context(Size{40, 20}, 2);
    // At scale 2 the destination spans pixels 0.6 to 61.5 across and 0.4 to 35 down, so pixels 1
    // to 60 and 1 to 34 are fully covered.
    context.canvas().drawImage(*image, Rect(0.3, 0.2, 30.45, 17.3));
    const auto out = context.image();
    // Every pixel wholly inside the destination is opaque: the parts meet edge to edge.
    for (int y = 1; y < 35; ++y) {
        for (int x = 1; x < 61; ++x) ASSERT_EQ(out->pixel(x, y).alpha, 1) << x << ", " << y;
    }
}

TEST(Image, StretchableImageDrawnSmallerThanItsCapsShrinksThemAlike) {
    const auto image = zonedImage(Size{11, 7}, 5, 3, 1)->stretchable(5, 3);
    BitmapContext context(Size{5, 7}, 1);
    // The 5-point width cannot hold the 5-point left and right caps, so both shrink alike and the
    // middle column vanishes; the 7-point height still fits 3 + 1 + 3, so row 3 shows the
    // stretched row.
    context.canvas().drawImage(*image, Rect(0, 0, 5, 7));  // no room for the middle column
    const auto out = context.image();
    EXPECT_TRUE(pixelIs(*out, 0, 0, zoneColor(0, 0)));
    EXPECT_TRUE(pixelIs(*out, 4, 6, zoneColor(2, 2)));
    EXPECT_TRUE(pixelIs(*out, 0, 3, zoneColor(0, 1)));
}

TEST(Image, PlainImageScalesIntoItsRectangleWithAlpha) {
    const auto image = Image::solid(kGreen, Size{2, 2});
    BitmapContext context(Size{10, 10}, 1);
    // Six by four points from (2, 2) cover pixels 2 to 7 across and 2 to 5 down, drawn at half
    // alpha.
    context.canvas().drawImage(*image, Rect(2, 2, 6, 4), 0.5);
    const auto out = context.image();
    EXPECT_TRUE(pixelIs(*out, 1, 3, Color::clear()));
    EXPECT_TRUE(testing::near(out->pixel(2, 2), kGreen.withAlpha(0.5), 3.0 / 255));
    EXPECT_TRUE(testing::near(out->pixel(7, 5), kGreen.withAlpha(0.5), 3.0 / 255));
    EXPECT_TRUE(pixelIs(*out, 8, 5, Color::clear()));
    EXPECT_TRUE(pixelIs(*out, 7, 6, Color::clear()));
}

TEST(Image, NamedFindsBundleImagesWithOrWithoutExtensionPreferringDoubleScale) {
    TempFolder bundle;
    const auto previous = base::Bundle::main().path();
    // Points the main bundle at the temporary folder and empties the cache so images from earlier
    // lookups cannot answer.
    base::Bundle::main().setPath(bundle.path());
    Image::clearNamedCache();
    std::filesystem::create_directories(bundle.path() / "images");
    ASSERT_TRUE(Image::solid(kRed, Size{3, 2})->writePng(bundle.path() / "images" / "ico_back.png"));
    ASSERT_TRUE(Image::solid(kBlue, Size{3, 2})->writePng(bundle.path() / "images" / "star.png"));
    // The 2x file is 6 by 4 pixels at scale 2, the same 3 by 2 points as the plain file, and it is
    // the one chosen below.
    ASSERT_TRUE(Image::solid(kGreen, Size{3, 2}, 2)->writePng(bundle.path() / "images" / "star@2x.png"));

    const auto plain = Image::named("ico_back");
    ASSERT_TRUE(plain);
    EXPECT_EQ(Image::named("ico_back.png").get(), plain.get());  // cached, one image for both spellings
    ASSERT_TRUE(Image::named("ico_back.png"));
    EXPECT_TRUE(pixelIs(*Image::named("ico_back.png"), 0, 0, kRed));
    EXPECT_EQ(plain->scale(), 1);
    EXPECT_EQ(plain->size(), (Size{3, 2}));

    const auto star = Image::named("star.png");
    ASSERT_TRUE(star);
    EXPECT_EQ(star->scale(), 2);
    EXPECT_EQ(star->size(), (Size{3, 2}));
    EXPECT_TRUE(pixelIs(*star, 0, 0, kGreen));
    EXPECT_EQ(Image::named("star").get(), star.get());

    EXPECT_FALSE(Image::named("missing"));
    EXPECT_FALSE(Image::named(""));
    // A file shipped later is found: misses are not remembered.
    ASSERT_TRUE(Image::solid(kRed, Size{1, 1})->writePng(bundle.path() / "images" / "missing.png"));
    EXPECT_TRUE(Image::named("missing"));
    // A file that is not a PNG is no image.
    std::ofstream(bundle.path() / "images" / "broken.png") << "not a png";
    EXPECT_FALSE(Image::named("broken"));

    // Puts the bundle path back and empties the cache so later tests see the real bundle.
    base::Bundle::main().setPath(previous);
    Image::clearNamedCache();
}

}  // namespace
}  // namespace gfx
