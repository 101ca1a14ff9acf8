/*
 * Checks a size cache for laid-out text against gfx::TextLayout, which the tests treat as the
 * truth: each answer must equal a fresh layout of the same text, style and width. Hit and miss
 * counters tell a cached answer from a new measurement. The tests also check that the cache's byte
 * cost stays within its limit by dropping the entry used longest ago, and that four threads
 * sharing one cache all get the same sizes.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "gfx/TextSizeCache.h"

namespace {

using gfx::Font;
using gfx::LineBreakMode;
using gfx::TextSizeCache;
using gfx::TextStyle;

const std::string kParagraph =
    "菜品很新鲜，服务员态度也很好，上菜速度快。环境干净整洁，停车方便，下次还会再来。"
    "The soup was a little salty, but the fish was excellent and the portions were generous.";

// Builds a style from a font, a line limit and a break mode; the defaults suit every case that
// sets only a font.
TextStyle style(Font font, int maxLines = 0, LineBreakMode mode = LineBreakMode::WordWrap) {
    TextStyle s;
    s.font = font;
    s.maxLines = maxLines;
    s.lineBreak = mode;
    return s;
}

TEST(TextSizeCache, KeepsWhatTheLayoutMeasuresByTextFontWidthAndLineLimit) {
    // Each case after "wrapped" changes one part of its key (width, weight, size or line limit),
    // so each must be a separate entry.
    struct Case {
        const char* name;
        std::string text;
        TextStyle style;
        std::optional<double> width;
    } cases[] = {
        {"one line", "商家回复", style(Font::systemFont(17)), std::nullopt},
        {"wrapped", kParagraph, style(Font::systemFont(17)), 280},
        {"narrower", kParagraph, style(Font::systemFont(17)), 260},
        {"another font", kParagraph, style(Font::boldSystemFont(17)), 280},
        {"another size", kParagraph, style(Font::systemFont(12)), 280},
        {"two lines at most", kParagraph, style(Font::systemFont(17), 2, LineBreakMode::TruncateTail), 280},
        {"empty", "", style(Font::systemFont(17)), 280},
    };
    TextSizeCache cache;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected size is a fresh layout, so the first ask must match it and the second,
        // answered from the cache, must add no miss.
        const gfx::Size expected = gfx::TextLayout(c.text, c.style, c.width).size();
        EXPECT_EQ(cache.size(c.text, c.style, c.width), expected);
        const auto misses = cache.misses();
        EXPECT_EQ(cache.size(c.text, c.style, c.width), expected);
        EXPECT_EQ(cache.misses(), misses) << "the second ask is answered from the cache";
    }
    // Seven distinct cases give seven entries and seven hits, one for each second ask; two cases
    // sharing a key would lower the count.
    EXPECT_EQ(cache.count(), std::size(cases));
    EXPECT_EQ(cache.hits(), std::size(cases));

    // A width that is no width measures one line per line break, as the layout does.
    const auto oneLine = cache.size(kParagraph, style(Font::systemFont(17)), std::nullopt);
    // Widths of 0 and -5 are both taken as no width, so they return the paragraph's one-line size,
    // which the next check shows is wider than the 280 wrap.
    EXPECT_EQ(cache.size(kParagraph, style(Font::systemFont(17)), 0.0), oneLine);
    EXPECT_EQ(cache.size(kParagraph, style(Font::systemFont(17)), -5.0), oneLine);
    EXPECT_GT(oneLine.width, 280);
}

TEST(TextSizeCache, StaysWithinItsBytesDroppingTheSizesUsedLongestAgo) {
    // Each entry is budgeted as its seven-byte text plus 128, 135 bytes, so the 405-byte limit
    // holds "text 00" to "text 02" and a fourth text forces a drop.
    const std::size_t perEntry = std::string("text 00").size() + 128;
    TextSizeCache cache(3 * perEntry);
    const TextStyle s = style(Font::systemFont(17));
    auto text = [](int i) { return std::string("text 0") + std::to_string(i); };
    for (int i = 0; i < 3; ++i) cache.size(text(i), s, std::nullopt);
    cache.size(text(0), s, std::nullopt);  // 0 is now the most recent
    cache.size(text(3), s, std::nullopt);  // drops 1
    EXPECT_EQ(cache.count(), 3u);
    EXPECT_LE(cache.cost(), cache.limit());
    // Texts 0, 2 and 3 are kept, so asking for them again adds no miss; text 1 was dropped and
    // costs exactly one.
    const auto misses = cache.misses();
    cache.size(text(0), s, std::nullopt);
    cache.size(text(2), s, std::nullopt);
    cache.size(text(3), s, std::nullopt);
    EXPECT_EQ(cache.misses(), misses);
    cache.size(text(1), s, std::nullopt);
    EXPECT_EQ(cache.misses(), misses + 1);

    // A text larger than the whole cache is measured and not kept.
    const std::string huge(4 * perEntry, 'x');
    // The huge text is 540 bytes against a 405-byte limit: its size is still right, but the count
    // stays at three.
    EXPECT_EQ(cache.size(huge, s, 200.0), gfx::TextLayout(huge, s, 200.0).size());
    EXPECT_EQ(cache.count(), 3u);
    cache.clear();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.cost(), 0u);
}

TEST(TextSizeCache, ThreadsMeasuringAtOnceGetTheSameSizes) {
    TextSizeCache cache(64 * 1024);
    const TextStyle s = style(Font::systemFont(15));
    const gfx::Size expected = gfx::TextLayout(kParagraph, s, 200.0).size();
    std::vector<std::thread> threads;
    // One counter per thread, written only by that thread, so counting mismatches needs no lock.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                if (cache.size(kParagraph, s, 200.0) != expected) ++wrong[t];
                // i % 10 adds ten more keys, so with the shared paragraph the cache ends with 11
                // entries; the final count check relies on the 64 KiB limit holding all of them.
                cache.size(kParagraph + std::to_string(i % 10), s, 200.0);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
    EXPECT_EQ(cache.count(), 11u);
}

}  // namespace
