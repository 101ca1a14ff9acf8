/*
 * Checks text measuring and layout: single-line widths, wrapping of Chinese and Latin text, line
 * limits with truncation modes, alignment, attributed colour and font runs over UTF-16 ranges,
 * repair of malformed input, and measuring on worker threads. Several tests draw a TextLayout into
 * a BitmapContext at scale 2 and check where ink falls against the layout's own size and character
 * rectangles, which are indexed in UTF-16 units.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "base/Text.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "gfx/TextLayout.h"

namespace gfx {
namespace {

const std::string kReview = "这家店的菜品非常新鲜，服务也很周到，环境干净整洁，下次还会再来，推荐给大家！";

// Builds a style with the given font; the defaults are word wrap, no line limit (0) and left
// alignment.
TextStyle styleOf(const Font& font, LineBreakMode mode = LineBreakMode::WordWrap, int maxLines = 0,
                  TextAlignment alignment = TextAlignment::Left) {
    TextStyle style;
    style.font = font;
    style.lineBreak = mode;
    style.maxLines = maxLines;
    style.alignment = alignment;
    return style;
}

// Concatenating the lines lets a test check that layout neither lost nor repeated a character.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line;
    return all;
}

bool inked(const Color& c) {
    // Alpha above 0.3 counts as ink, leaving faint antialiased edges out.
    return c.alpha > 0.3;
}

TEST(TextLayout, OneLineWidthGrowsWithTheTextInWholePoints) {
    const Font font = Font::systemFont(17);
    // A CJK ideograph is one em wide: 17 points at 17 points.
    EXPECT_EQ(measureText("中文", font).width, 34);
    EXPECT_EQ(measureText("中文", font.withSize(14)).width, 28);
    double last = 0;
    for (const std::string text : {"1", "12", "12a", "12ab中", "12ab中文 Shop", "12ab中文 Shop 2015-06-01"}) {
        const Size size = measureText(text, font);
        EXPECT_GT(size.width, last) << text;
        EXPECT_EQ(size.width, std::ceil(size.width)) << text;
        // Widths are rounded up to whole points, and a single line is as tall as the font's line
        // height rounded up.
        EXPECT_EQ(size.height, std::ceil(font.lineHeight())) << text;
        last = size.width;
    }
    EXPECT_GT(measureText("商家回复", Font::boldSystemFont(17)).height, 0);
    // Nothing to show measures nothing.
    EXPECT_EQ(measureText("", font), (Size{0, 0}));
    EXPECT_EQ(measureText("", font, 100), (Size{0, 0}));
    EXPECT_EQ(TextLayout("", styleOf(font)).lineCount(), 0);
    EXPECT_TRUE(TextLayout("", styleOf(font)).lines().empty());
}

TEST(TextLayout, ChineseTextWrapsAtTheWidthAndDrawsInsideItsMeasuredSize) {
    const Font font = Font::systemFont(17);
    const TextLayout layout(kReview, styleOf(font), 120.0);
    const Size size = layout.size();
    ASSERT_GT(layout.lineCount(), 1);
    EXPECT_LE(size.width, 120);
    EXPECT_EQ(joined(layout.lines()), kReview);  // every character once, broken between characters
    EXPECT_EQ(size, measureText(kReview, font, 120));
    // The 1e-6 keeps floating-point excess in lines times line height from rounding up to a whole
    // extra point.
    EXPECT_EQ(size.height, std::ceil(layout.lineCount() * font.lineHeight() - 1e-6));

    // Drawn at 2x into a bitmap with room to spare: ink only inside the measured size, and
    // ink in the last line too.
    const double scale = 2;
    // Twenty spare points on each axis leave room for any ink drawn outside the measured size to
    // be caught.
    BitmapContext context(Size{size.width + 20, size.height + 20}, scale);
    layout.draw(context.canvas(), {0, 0});
    const auto out = context.image();
    // Every character of kReview is one UTF-16 unit, so this is the last character's box, and its
    // vertical range is the last line.
    const Rect last = layout.characterRect(base::utf16Length(kReview) - 1);
    bool lastLineInked = false;
    for (int y = 0; y < out->pixelHeight(); ++y) {
        for (int x = 0; x < out->pixelWidth(); ++x) {
            if (!inked(out->pixel(x, y))) continue;
            ASSERT_LT(y, size.height * scale) << x;
            ASSERT_LT(x, size.width * scale) << y;
            if (y >= last.minY() * scale && y < last.maxY() * scale) lastLineInked = true;
        }
    }
    EXPECT_TRUE(lastLineInked);
}

TEST(TextLayout, WordWrapKeepsWordsWholeUnlessAWordIsWiderThanTheLine) {
    const Font font = Font::systemFont(17);
    // A width exactly that of "merchant reply" makes the break fall after it, with the trailing
    // space kept on the first line.
    const double width = measureText("merchant reply", font).width;
    const TextLayout words("merchant reply text here", styleOf(font), width);
    ASSERT_EQ(words.lineCount(), 2);
    EXPECT_EQ(words.lines()[0], "merchant reply ");
    EXPECT_EQ(words.lines()[1], "text here");

    // A word wider than 60 points is broken between letters instead of overflowing.
    const TextLayout longWord("abcdefghijklmnopqrstuvwxyz", styleOf(font), 60.0);
    EXPECT_GT(longWord.lineCount(), 1);
    EXPECT_LE(longWord.size().width, 60);
    EXPECT_EQ(joined(longWord.lines()), "abcdefghijklmnopqrstuvwxyz");
}

TEST(TextLayout, MaxLinesCutsTheTextAndTruncatingModesEndWithAnEllipsis) {
    const Font font = Font::systemFont(17);
    const std::string ellipsis = "…";
    struct Case {
        LineBreakMode mode;
        int maxLines;
        bool ellipsisAtEnd, ellipsisAtStart;
    };
    // Tail truncation ends the last kept line with an ellipsis and head truncation starts it with
    // one; word wrap and clip just stop at the limit, so their lines are a prefix of the review.
    for (const Case c :
         {Case{LineBreakMode::TruncateTail, 2, true, false},
          Case{LineBreakMode::TruncateTail, 1, true, false},
          Case{LineBreakMode::TruncateHead, 1, false, true}, Case{LineBreakMode::WordWrap, 2, false, false},
          Case{LineBreakMode::Clip, 1, false, false}}) {
        SCOPED_TRACE("mode " + std::to_string(int(c.mode)) + ", " + std::to_string(c.maxLines) + " lines");
        const TextLayout layout(kReview, styleOf(font, c.mode, c.maxLines), 120.0);
        ASSERT_EQ(layout.lineCount(), c.maxLines);
        // Height follows the kept line count, not the whole review's.
        EXPECT_EQ(layout.size().height, std::ceil(c.maxLines * font.lineHeight() - 1e-6));
        EXPECT_LE(layout.size().width, 120);
        const auto lines = layout.lines();
        EXPECT_EQ(base::endsWith(lines.back(), ellipsis), c.ellipsisAtEnd) << lines.back();
        EXPECT_EQ(base::startsWith(lines.back(), ellipsis), c.ellipsisAtStart) << lines.back();
        if (!c.ellipsisAtEnd && !c.ellipsisAtStart) {
            EXPECT_TRUE(base::startsWith(kReview, joined(lines)));
        }
    }
    // Lines that fit are left alone, ellipsis or not.
    EXPECT_EQ(TextLayout("短评", styleOf(font, LineBreakMode::TruncateTail, 1), 120.0).lines(),
              std::vector<std::string>{"短评"});
    // Without a width a text has a line per line break; a limit keeps the first ones.
    EXPECT_EQ(TextLayout("第一行\n第二行", styleOf(font)).lineCount(), 2);
    EXPECT_EQ(TextLayout("第一行\n第二行", styleOf(font, LineBreakMode::TruncateTail, 1)).lines(),
              std::vector<std::string>{"第一行"});
}

TEST(TextLayout, AlignmentPlacesLinesWithinTheWidth) {
    const Font font = Font::systemFont(17);
    const double textWidth = measureText("回复", font).width;
    struct Case {
        TextAlignment alignment;
        double x;
    };
    // Center starts at (100 - w) / 2 and right at 100 - w, where w is the text's width; the
    // layout's own width stays w.
    for (const Case c : {Case{TextAlignment::Left, 0}, Case{TextAlignment::Center, (100 - textWidth) / 2},
                         Case{TextAlignment::Right, 100 - textWidth}}) {
        const TextLayout layout("回复", styleOf(font, LineBreakMode::WordWrap, 0, c.alignment), 100.0);
        EXPECT_NEAR(layout.characterRect(0).x(), c.x, 0.6) << int(c.alignment);
        EXPECT_EQ(layout.size().width, textWidth);
    }
    const TextLayout layout("回复", styleOf(font), 100.0);
    // Index 2 is past the last character of a two-unit text, so its rect is the caret after both
    // 17-point ideographs, at 34.
    EXPECT_NEAR(layout.characterRect(2).x(), 34, 0.01);  // the caret place after the text
    // The baseline lies below the ascender, with half a point of slack, and above the line's
    // bottom.
    EXPECT_GT(layout.baseline(), font.ascender() - 0.5);
    EXPECT_LT(layout.baseline(), font.lineHeight());
}

TEST(TextLayout, AttributedRunsColourTheCharactersOfTheirUtf16Ranges) {
    // UTF-16: the emoji is units 0-1, "中" 2, "文" 3, "ab" 4-5.
    AttributedText text{"😀中文ab", {}};
    // Each run is a start and length in UTF-16 units, then an optional colour and an optional
    // font.
    text.runs.push_back({2, 1, Color::rgb255(255, 0, 0), std::nullopt});
    text.runs.push_back({4, 2, Color::rgb255(0, 0, 255), std::nullopt});
    text.runs.push_back({3, 1, std::nullopt, Font::boldSystemFont(30)});
    text.runs.push_back({40, 5, Color::rgb255(0, 255, 0), std::nullopt});  // beyond the text: nothing
    const TextLayout layout(text, styleOf(Font::systemFont(20)));
    const double scale = 2;
    BitmapContext context(layout.size(), scale);
    layout.draw(context.canvas(), {0, 0});
    const auto out = context.image();

    struct Ink {
        int red = 0, blue = 0, dark = 0;
    };
    const auto inkIn = [&](std::size_t from, std::size_t to) {
        // The box is the union of the range's first and last character rects; one pixel is skipped
        // at each side so antialiased ink from a neighbour is not counted.
        const Rect box = layout.characterRect(from).unionWith(layout.characterRect(to - 1));
        Ink ink;
        for (int y = int(box.minY() * scale); y < int(box.maxY() * scale); ++y) {
            for (int x = int(box.minX() * scale) + 1; x < int(box.maxX() * scale) - 1; ++x) {
                const Color c = out->pixel(x, y);
                if (!inked(c)) continue;
                // Each comparison adds 0 or 1, counting clearly red, clearly blue and dark pixels.
                ink.red += c.red > 0.6 && c.green < 0.35 && c.blue < 0.35;
                ink.blue += c.blue > 0.6 && c.red < 0.35 && c.green < 0.35;
                ink.dark += c.red < 0.3 && c.green < 0.3 && c.blue < 0.3;
            }
        }
        return ink;
    };
    const Ink emoji = inkIn(0, 2), zhong = inkIn(2, 3), wen = inkIn(3, 4), latin = inkIn(4, 6);
    EXPECT_EQ(emoji.red + emoji.blue, 0);
    EXPECT_GT(zhong.red, 20);
    EXPECT_EQ(zhong.blue + zhong.dark, 0);
    // "文" has no colour run, so it draws in the default dark colour, in the bold 30-point font.
    EXPECT_GT(wen.dark, 20);
    EXPECT_EQ(wen.red + wen.blue, 0);
    EXPECT_GT(latin.blue, 10);
    EXPECT_EQ(latin.red + latin.dark, 0);
    // The font run makes "文" larger than its neighbour.
    EXPECT_GT(layout.characterRect(3).width(), layout.characterRect(2).width() * 1.3);
}

TEST(TextLayout, BrokenTextIsRepairedNotRefused) {
    const Font font = Font::systemFont(17);
    // Invalid bytes are replaced by something with width rather than dropped, while the NUL below
    // is removed entirely.
    EXPECT_GT(measureText("ab\xff\xfe"
                          "cd",
                          font)
                  .width,
              measureText("abcd", font).width);
    EXPECT_EQ(measureText(std::string("ab\0cd", 5), font), measureText("abcd", font));
    // A run length of npos, far past the text, is clamped to the text and changes no size.
    AttributedText text{"ab", {{1, std::string::npos, Color::redColor(), std::nullopt}}};
    EXPECT_EQ(TextLayout(text, styleOf(font)).size(), measureText("ab", font));
    // A NaN width measures like no width at all.
    EXPECT_EQ(measureText("ab", font, std::nan("")), measureText("ab", font));
}

TEST(TextLayout, WorkerThreadsMeasureWithTheirOwnContextAlike) {
    const Font font = Font::systemFont(17);
    const Size here = measureText(kReview, font, 150);
    Size there;
    // join makes the thread's write to there visible before the comparison.
    std::thread([&] { there = measureText(kReview, font, 150); }).join();
    EXPECT_EQ(there, here);
}

// How fast measuring is belongs to bench/TextBench.cpp; here, that a list's worth of rows
// measures to sensible heights one after another.
TEST(TextLayout, EveryRowOfAListMeasures) {
    const Font font = Font::systemFont(17);
    const double one = measureText(kReview, font, 280).height;
    ASSERT_GT(one, 0);
    // With a row number prefixed, each height must stay between the plain review's height and
    // twice it.
    for (int i = 0; i < 300; ++i) {
        const double h = measureText(std::to_string(i) + kReview, font, 280).height;
        ASSERT_GE(h, one) << i;
        ASSERT_LE(h, 2 * one) << i;
    }
}

}  // namespace
}  // namespace gfx
