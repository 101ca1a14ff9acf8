#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Text helpers with the phone platform's semantics. Texts are UTF-8; lengths, cuts and
// ranges that the platform counts in UTF-16 code units are counted the same way here.
namespace base {

// Integer reading as the platform's text classes do it: leading white space is skipped,
// an optional sign and then digits are taken, reading stops at the first other character;
// no digits give 0; a value out of range gives the nearest limit.
std::int32_t intValue(std::string_view text);
std::int64_t longLongValue(std::string_view text);
// Leading white space skipped, then the longest prefix that reads as a decimal number; 0 when none.
double doubleValue(std::string_view text);
float floatValue(std::string_view text);
// True when the whole text, white space around it aside, is one integer with optional sign.
bool isPureInt(std::string_view text);

// printf-style formatting into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The decimal text of a double as "%g"-style shortest form ("1", "0.5", "12.75").
std::string formatNumber(double value);

bool isWhiteSpace(char32_t c);
// White space and line ends removed at both ends.
std::string trim(std::string_view text);
std::string toUpperAscii(std::string_view text);
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);

// UTF-8 <-> UTF-16. Invalid UTF-8 sequences count as U+FFFD.
std::u16string toUtf16(std::string_view utf8);
std::string fromUtf16(std::u16string_view utf16);
std::size_t utf16Length(std::string_view utf8);
// The UTF-16 range [start, start + length) of a UTF-8 text, clamped to the text.
std::string utf16Substring(std::string_view utf8, std::size_t start,
                           std::size_t length = std::u16string::npos);
// Byte offset in the UTF-8 text of a UTF-16 offset (clamped to the end).
std::size_t utf8OffsetOfUtf16(std::string_view utf8, std::size_t utf16Offset);
// The text without its last character (a whole code point); empty stays empty.
std::string dropLastCharacter(std::string_view utf8);

bool isValidUtf8(std::string_view bytes);
// True when the bytes are valid UTF-8 holding no control character (C0, DEL, C1), no line
// or paragraph separator and no non-character: text that reads as it prints, on one line.
bool isPrintableText(std::string_view bytes);
// The text when it has at most `maxUtf16` UTF-16 code units; else its first whole
// characters followed by `ellipsis`, the whole `maxUtf16` units at most. Only the kept
// part of a long text is looked at.
std::string truncateUtf16(std::string_view utf8, std::size_t maxUtf16, std::string_view ellipsis = "…");
// Converts bytes between two iconv encodings; none when the text cannot be converted.
std::optional<std::string> convertEncoding(std::string_view bytes, const char* from, const char* to);
// ASCII transliteration of a UTF-8 text (characters without one become "?").
std::string transliterateToAscii(std::string_view utf8);

}  // namespace base
