/*
 * Exercises the base text helpers with table-driven cases: integer and float reading with clamping
 * and a purity flag, UTF-16 counting and cutting on UTF-8 strings, trimming and printf-style
 * formatting, iconv encoding conversion, the printable-text check and ellipsis truncation. Each
 * table row pairs one input with all its expected results, and the loops stream the input into
 * each failure so the row can be found.
 */
#include "base/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace base;

TEST(Text, IntegerReadingFollowsThePlatform) {
    struct Case {
        const char* text;
        std::int64_t asInt64;
        std::int32_t asInt32;
        // True only when the whole text, apart from surrounding spaces, is one integer: " 12 "
        // counts, while "3.9" and "  -17xyz" read a leading number yet are not pure. An
        // out-of-range number such as "99999999999999999999" is still pure and clamps to each
        // type's maximum.
        bool pure;
    } cases[] = {
        {"42", 42, 42, true},
        {"  -17xyz", -17, -17, false},
        {"+8", 8, 8, true},
        {" 12 ", 12, 12, true},
        {"abc", 0, 0, false},
        {"", 0, 0, false},
        {"-", 0, 0, false},
        {"3.9", 3, 3, false},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int32_t>::max(), true},
        {"99999999999999999999", std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int32_t>::max(), true},
        {"-3000000000", -3000000000LL, std::numeric_limits<std::int32_t>::min(), true},
    };
    for (const auto& c : cases) {
        // The two readers clamp separately: "-3000000000" fits exactly in 64 bits but becomes the
        // 32-bit minimum in intValue.
        EXPECT_EQ(longLongValue(c.text), c.asInt64) << c.text;
        EXPECT_EQ(intValue(c.text), c.asInt32) << c.text;
        EXPECT_EQ(isPureInt(c.text), c.pure) << c.text;
    }
    // floatValue likewise reads a leading number and ignores what follows; text with no number
    // gives 0.
    EXPECT_FLOAT_EQ(floatValue(" 4.5 stars"), 4.5f);
    EXPECT_FLOAT_EQ(floatValue("x"), 0.0f);
}

TEST(Text, Utf16CountsAndCuts) {
    const std::string mixed = "团购a😀";  // 2 + 1 + 2 UTF-16 units
    EXPECT_EQ(utf16Length(mixed), 5u);
    EXPECT_EQ(utf16Substring(mixed, 1, 2), "购a");
    EXPECT_EQ(utf16Substring(mixed, 3), "😀");
    // Byte offset of UTF-16 unit 2: the two ideographs before it take 3 UTF-8 bytes each, so 6.
    EXPECT_EQ(utf8OffsetOfUtf16(mixed, 2), 6u);
    // The last character is the two-unit emoji, and it goes whole rather than leaving half a
    // surrogate pair.
    EXPECT_EQ(dropLastCharacter(mixed), "团购a");
    EXPECT_EQ(dropLastCharacter("123"), "12");
    EXPECT_EQ(dropLastCharacter(""), "");
    EXPECT_EQ(fromUtf16(toUtf16(mixed)), mixed);
}

TEST(Text, TrimAndFormat) {
    EXPECT_EQ(trim(" \t ff7800\n"), "ff7800");
    // The ideographic space counts as whitespace too.
    EXPECT_EQ(trim("\u3000中\u3000"), "中");
    EXPECT_EQ(format("%d(点击拨打)", 5), "5(点击拨打)");
    EXPECT_EQ(formatNumber(3), "3");
    EXPECT_EQ(formatNumber(2.5), "2.5");
    EXPECT_EQ(replaceAll("1234 5678 9", " ", ""), "123456789");
}

TEST(Text, EncodingsRoundTripThroughIconv) {
    const std::string original = "日本のコード";
    auto shiftJis = convertEncoding(original, "UTF-8", "SHIFT_JIS");
    ASSERT_TRUE(shiftJis.has_value());
    EXPECT_NE(*shiftJis, original);
    auto back = convertEncoding(*shiftJis, "SHIFT_JIS", "UTF-8");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, original);
    EXPECT_FALSE(convertEncoding("验证", "UTF-8", "SHIFT_JIS").has_value()) << "simplified characters have no Shift-JIS form";
    EXPECT_TRUE(isValidUtf8(original));
    EXPECT_FALSE(isValidUtf8("\xff\xfe"));
    EXPECT_FALSE(convertEncoding("\xff", "UTF-8", "UTF-16LE").has_value());
    EXPECT_EQ(transliterateToAscii("merchant"), "merchant");
    EXPECT_EQ(transliterateToAscii("caf\u00e9").substr(0, 3), "caf");
}

TEST(Text, PrintableTextIsOneLineOfReadableCharacters) {
    struct Case {
        std::string text;
        bool printable;
    } cases[] = {
        {"", true},
        {"demo 1234", true},
        {"商家😀", true},
        {"a\nb", false},
        {"a\tb", false},
        {std::string("a\0b", 3), false},
        {"a\x7f", false},
        {"a\u0085", false},       // C1 control
        {"a\u2028b", false},      // line separator
        {"a\uFFFF", false},       // non-character
        {"\xff\xfe", false},      // not UTF-8
        {"\xed\xa0\x80", false},  // an encoded surrogate
        {"\xef\xbf\xbd", true},   // a real U+FFFD
    };
    for (const auto& c : cases) EXPECT_EQ(isPrintableText(c.text), c.printable) << c.text;
}

TEST(Text, TruncationKeepsWholeCharactersAndTheLimit) {
    struct Case {
        std::string text;
        std::size_t limit;
        std::string cut;
    } cases[] = {
        {"", 3, ""},
        {"abc", 3, "abc"},
        {"abcd", 3, "ab…"},
        {"团购验证", 4, "团购验证"},
        {"团购验证码", 4, "团购验…"},
        {"a😀b", 4, "a😀b"},  // 4 units fit
        {"a😀bc", 4, "a😀…"},
        {"ab😀c", 4, "ab…"},  // the pair is not split
        {"😀😀😀", 5, "😀😀…"},
        {"abcd", 0, ""},
    };
    for (const auto& c : cases) {
        // The limit counts UTF-16 units including the one-unit ellipsis: "abcd" to 3 keeps "ab"
        // plus "…", and "ab😀c" to 4 drops the emoji because "ab", the pair and the ellipsis would
        // need 5.
        const std::string cut = truncateUtf16(c.text, c.limit);
        EXPECT_EQ(cut, c.cut) << c.text << " to " << c.limit;
        EXPECT_LE(utf16Length(cut), c.limit);
        EXPECT_EQ(truncateUtf16(cut, c.limit), cut) << "cutting again changes nothing";
    }
    const std::string huge(10 * 1024 * 1024, 'x');
    EXPECT_EQ(utf16Length(truncateUtf16(huge, 2000)), 2000u);
}
