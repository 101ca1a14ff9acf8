#include "kit/BarcodeDecoder.h"

#include <gtest/gtest.h>

#include "support/QrImage.h"

namespace {

using kit::BarcodeSymbol;
using kit::GreyFrame;

// The scan screen's crop on a 320 x 568 screen: the frame's x from row 50 to row 320.
const kit::NormalRect kScreenBand{50.0 / 568, 0, 270.0 / 568, 1};
const kit::PixelRect kBandPixels = kit::scanCropToPixels(kScreenBand, 640, 480);  // x 56..360

TEST(BarcodeDecoder, ReadsACustomersCodeFromAFullFrame) {
    kit::BarcodeDecoder decoder;
    const auto found = decoder.decode(support::qrFrame("tuan123456789012", 4, 250, 170));
    EXPECT_EQ(found, (std::vector<BarcodeSymbol>{{"QR-Code", "tuan123456789012"}}));
}

TEST(BarcodeDecoder, ReadsOnlyInsideTheCrop) {
    kit::BarcodeDecoder decoder;
    const int side = support::qrSide("tuan123456789012", 4);
    ASSERT_LT(side, kBandPixels.width);
    const auto inside = support::qrFrame("tuan123456789012", 4, kBandPixels.x + 10, 100);
    const auto outside = support::qrFrame("tuan123456789012", 4, kBandPixels.x + kBandPixels.width + 20, 100);
    const auto straddling =
        support::qrFrame("tuan123456789012", 4, kBandPixels.x + kBandPixels.width - side / 2, 100);

    EXPECT_EQ(decoder.decode(inside, kBandPixels).size(), 1u);
    EXPECT_TRUE(decoder.decode(outside, kBandPixels).empty());
    EXPECT_TRUE(decoder.decode(straddling, kBandPixels).empty());
    EXPECT_EQ(decoder.decode(outside).size(), 1u) << "the same picture without a crop";
}

TEST(BarcodeDecoder, TwoCodesInOnePictureComeInZbarsOrder) {
    // zbar lists the code it found last first: the one further down and to the right.
    kit::BarcodeDecoder decoder;
    for (bool swapped : {false, true}) {
        GreyFrame frame = GreyFrame::filled(640, 480, 255);
        support::drawQr(frame, swapped ? "event2222" : "youhui1111", 4, 20, 20);
        support::drawQr(frame, swapped ? "youhui1111" : "event2222", 4, 400, 300);
        const auto found = decoder.decode(frame);
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0].data, swapped ? "youhui1111" : "event2222");
        EXPECT_EQ(found[1].data, swapped ? "event2222" : "youhui1111");
    }
}

// What zbar at its defaults makes of UTF-8 Chinese text: it guesses the character set
// from the bytes, and for some texts guesses Shift-JIS, handing back that reading of the
// bytes as UTF-8. Converting such a result from UTF-8 back to Shift-JIS gives the
// original bytes. The decoder passes zbar's result on untouched.
TEST(BarcodeDecoder, KeepsZbarsReadingOfUtf8ChineseText) {
    kit::BarcodeDecoder decoder;
    struct Case {
        std::string encoded;
        std::string returned;
    } cases[] = {
        {"tuan优惠券", "tuan\xe8\x8e\xa8\xe4\xbf\xb6\xce\x92\xe8\x9b\xbb\xef\xbd\xb8"},  // "tuan莨俶Β蛻ｸ"
        {"你好，世界", "你好，世界"},
    };
    for (const auto& c : cases) {
        const auto found = decoder.decode(support::qrFrame(c.encoded, 4, 100, 100));
        ASSERT_EQ(found.size(), 1u) << c.encoded;
        EXPECT_EQ(found[0].data, c.returned) << c.encoded;
    }
}

TEST(BarcodeDecoder, FindsNothingInBlankBadOrEmptyPictures) {
    kit::BarcodeDecoder decoder;
    const auto code = support::qrFrame("tuan123456789012", 4, 100, 100);
    EXPECT_TRUE(decoder.decode(GreyFrame::filled(640, 480, 255)).empty());
    EXPECT_TRUE(decoder.decode(GreyFrame{640, 480, std::vector<std::uint8_t>(100, 255)}).empty());
    EXPECT_TRUE(decoder.decode(GreyFrame{}).empty());
    EXPECT_TRUE(decoder.decode(code, kit::PixelRect{}).empty());
    EXPECT_TRUE(decoder.decode(code, kit::PixelRect{700, 0, 50, 50}).empty());
    EXPECT_EQ(decoder.decode(code, kit::PixelRect{-50, -50, 2000, 2000}).size(), 1u)
        << "clipped to the frame";
}

}  // namespace
