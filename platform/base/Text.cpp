/*
 * Text helpers over UTF-8 strings: whitespace-tolerant number parsing, printf-style formatting,
 * trimming, replacing and prefix tests, and conversion between UTF-8 and UTF-16 so lengths and
 * offsets can be counted in UTF-16 units. decodeAt is the decoder every UTF-8 walk here uses; on a
 * malformed, overlong or surrogate sequence it returns U+FFFD and advances one byte, so each loop
 * always makes progress. Encoding conversion and transliteration go through iconv, with a
 * per-character '?' fallback.
 */
#include "base/Text.h"

#include <iconv.h>

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace base {

namespace {

// Skips ASCII space and tab through carriage return, plus the UTF-8 no-break and ideographic
// spaces; narrower than isWhiteSpace. Returns the index of the first other byte, or the size.
std::size_t skipWhiteSpace(std::string_view t, std::size_t i) {
    while (i < t.size()) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (c == ' ' || (c >= '\t' && c <= '\r')) {
            ++i;
        } else if (c == 0xC2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) == 0xA0) {
            i += 2;  // no-break space
        } else if (c == 0xE3 && i + 2 < t.size() && static_cast<unsigned char>(t[i + 1]) == 0x80 &&
                   static_cast<unsigned char>(t[i + 2]) == 0x80) {
            i += 3;  // ideographic space
        } else {
            break;
        }
    }
    return i;
}

// Reads [sign]digits from position i; returns the clamped value and the end position.
template <typename Int>
Int readInteger(std::string_view t, std::size_t& i, bool& any) {
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    using Wide = __int128;
    Wide value = 0;
    // any reports whether at least one digit was read; a lone sign reads none and yields 0.
    any = false;
    bool overflow = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
        any = true;
        if (!overflow) {
            value = value * 10 + (t[i] - '0');
            // Up to max + 1 is allowed so the most negative value still fits after negation:
            // "-2147483648" stays in range for int32.
            if (value > static_cast<Wide>(std::numeric_limits<Int>::max()) + 1) overflow = true;
        }
        // Digits keep being consumed after overflow, so i ends after the whole number.
        ++i;
    }
    if (negative) value = -value;
    // Overflow clamps by sign: "99999999999" gives the int32 max, "-99999999999" the min.
    if (overflow || value > std::numeric_limits<Int>::max()) {
        return negative ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
    }
    if (value < std::numeric_limits<Int>::min()) return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

// The caller must have i < s.size().
char32_t decodeAt(std::string_view s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    if (c < 0x80) {
        ++i;
        return c;
    }
    // c >= 0xC2 rejects overlong two-byte forms. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    if ((c & 0xE0) == 0xC0 && c >= 0xC2 && cont(1)) {
        char32_t cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
        i += 2;
        return cp;
    }
    if ((c & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        char32_t cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
        // Rejects overlong three-byte forms and encoded surrogates.
        if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
            i += 3;
            return cp;
        }
    }
    if ((c & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
        char32_t cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
        // Rejects overlong four-byte forms and values past U+10FFFF.
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            i += 4;
            return cp;
        }
    }
    ++i;
    return 0xFFFD;
}

// cp is at most U+10FFFF, as it comes from decodeAt or from joining a surrogate pair.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// Leading whitespace is skipped and anything after the digits ignored: " 42abc" gives 42, "abc"
// gives 0.
std::int32_t intValue(std::string_view text) {
    std::size_t i = skipWhiteSpace(text, 0);
    bool any = false;
    return readInteger<std::int32_t>(text, i, any);
}

std::int64_t longLongValue(std::string_view text) {
    std::size_t i = skipWhiteSpace(text, 0);
    bool any = false;
    return readInteger<std::int64_t>(text, i, any);
}

double doubleValue(std::string_view text) {
    std::size_t i = skipWhiteSpace(text, 0);
    // The copy supplies the NUL terminator strtod needs; strtod follows the current C locale's
    // decimal separator.
    std::string rest(text.substr(i));
    char* end = nullptr;
    const double v = std::strtod(rest.c_str(), &end);
    // No number or NaN gives 0; infinities, including overflow to HUGE_VAL, pass through.
    if (end == rest.c_str() || std::isnan(v)) return 0.0;
    return v;
}

float floatValue(std::string_view text) { return static_cast<float>(doubleValue(text)); }

// Whitespace is allowed on both sides: " 12 " is true, "12a" and "+" are false, and an overflowing
// run of digits still counts.
bool isPureInt(std::string_view text) {
    std::size_t i = skipWhiteSpace(text, 0);
    bool any = false;
    readInteger<std::int64_t>(text, i, any);
    if (!any) return false;
    return skipWhiteSpace(text, i) == text.size();
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    // The measuring pass uses a copy because it consumes the va_list.
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        // One extra byte holds the NUL vsnprintf writes, then is trimmed; n of 0 or less leaves
        // the result empty.
        out.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, args);
        out.resize(static_cast<std::size_t>(n));
    }
    va_end(args);
    return out;
}

std::string formatNumber(double value) {
    // Whole finite values below 1e15 print without a decimal point, 3.0 giving "3"; the bound
    // keeps the long long cast in range. Others use %.15g, so 0.1 gives "0.1".
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        return format("%lld", static_cast<long long>(value));
    }
    return format("%.15g", value);
}

// Matches the Unicode White_Space characters.
bool isWhiteSpace(char32_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string trim(std::string_view text) {
    // Every whitespace code point lies in the Basic Multilingual Plane, so each is one UTF-16
    // unit.
    std::u16string u = toUtf16(text);
    std::size_t b = 0, e = u.size();
    while (b < e && isWhiteSpace(u[b])) ++b;
    while (e > b && isWhiteSpace(u[e - 1])) --e;
    return fromUtf16(std::u16string_view(u).substr(b, e - b));
}

std::string toUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern would match at every position, so the text is returned unchanged.
    if (from.empty()) return std::string(text);
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        // The search resumes after the match, so replacements are never rescanned: "aaa" with "aa"
        // to "b" gives "ba".
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

// substr clamps, so a prefix longer than the text simply compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::u16string toUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = decodeAt(utf8, i);
        // U+1F600 becomes 0xF600, giving the pair D83D DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string fromUtf16(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate (a cut through a pair)
        }
        appendUtf8(out, c);
    }
    return out;
}

// Code points at or above U+10000 count two units; each invalid byte counts one, as U+FFFD.
std::size_t utf16Length(std::string_view utf8) {
    std::size_t n = 0, i = 0;
    while (i < utf8.size()) n += decodeAt(utf8, i) >= 0x10000 ? 2 : 1;
    return n;
}

std::string utf16Substring(std::string_view utf8, std::size_t start, std::size_t length) {
    const std::u16string u = toUtf16(utf8);
    // A start past the end gives empty, substr clamps the length, and a cut through a pair turns
    // the lone half into U+FFFD.
    if (start >= u.size()) return {};
    return fromUtf16(std::u16string_view(u).substr(start, length));
}

std::size_t utf8OffsetOfUtf16(std::string_view utf8, std::size_t utf16Offset) {
    std::size_t units = 0, i = 0;
    while (i < utf8.size() && units < utf16Offset) {
        const std::size_t before = i;
        units += decodeAt(utf8, i) >= 0x10000 ? 2 : 1;
        // An offset inside a surrogate pair maps to the start of that character: in "a😀", offset 2
        // gives byte 1.
        if (units > utf16Offset) return before;
    }
    return i;
}

std::string dropLastCharacter(std::string_view utf8) {
    if (utf8.empty()) return {};
    std::size_t i = utf8.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) --i;
    return std::string(utf8.substr(0, i));
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t before = i;
        if (decodeAt(bytes, i) == 0xFFFD) {
            // A literal U+FFFD is valid; a decoding failure advances by one byte.
            if (i - before != 3) return false;
        }
    }
    return true;
}

bool isPrintableText(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t before = i;
        const char32_t c = decodeAt(bytes, i);
        if (c == 0xFFFD && i - before != 3) return false;  // not UTF-8
        // Rejects C0 controls, DEL and C1 controls.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
        if (c == 0x2028 || c == 0x2029) return false;
        // Rejects the noncharacters U+FDD0 to U+FDEF and every code point ending in FFFE or FFFF.
        if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) return false;
    }
    return true;
}

std::string truncateUtf16(std::string_view utf8, std::size_t maxUtf16, std::string_view ellipsis) {
    // A UTF-8 text never has more UTF-16 units than bytes.
    if (utf8.size() <= maxUtf16) return std::string(utf8);
    const std::size_t ellipsisUnits = utf16Length(ellipsis);
    // keep is the unit budget for text before the ellipsis.
    const std::size_t keep = maxUtf16 > ellipsisUnits ? maxUtf16 - ellipsisUnits : 0;
    std::size_t units = 0, i = 0, keptBytes = 0;
    while (i < utf8.size()) {
        std::size_t j = i;
        const std::size_t next = decodeAt(utf8, j) >= 0x10000 ? 2 : 1;
        if (units + next > maxUtf16) break;
        units += next;
        i = j;
        // keptBytes ends on the last character boundary within keep; the loop goes on up to
        // maxUtf16 to learn whether the whole text fits.
        if (units <= keep) keptBytes = i;
    }
    // A text that fits in maxUtf16 units is returned whole. Otherwise, "abcdef" with max 4 and
    // "..." keeps 1 unit and gives "a...".
    if (i >= utf8.size()) return std::string(utf8);
    std::string out(utf8.substr(0, keptBytes));
    // An ellipsis longer than the limit is left out, giving an empty result.
    if (ellipsisUnits <= maxUtf16) out.append(ellipsis);
    return out;
}

std::optional<std::string> convertEncoding(std::string_view bytes, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    // iconv_open signals an unsupported pair of encodings with (iconv_t)-1.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    std::vector<char> buf(4096);
    // iconv takes char** but only reads the input.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    bool ok = true;
    while (true) {
        char* outPtr = buf.data();
        std::size_t outLeft = buf.size();
        // Once the input is used up, passing a null input pointer is iconv's flush form.
        const std::size_t r = iconv(cd, inLeft > 0 ? &in : nullptr, &inLeft, &outPtr, &outLeft);
        // Output written before an error is kept, so a full buffer loses nothing.
        out.append(buf.data(), buf.size() - outLeft);
        if (r == static_cast<std::size_t>(-1)) {
            // E2BIG only means the buffer filled; the loop continues with a fresh one. Any other
            // error, such as an invalid or truncated sequence, gives nullopt.
            if (errno == E2BIG) continue;
            ok = false;
            break;
        }
        if (inLeft == 0) {
            // Flush any shift state.
            outPtr = buf.data();
            outLeft = buf.size();
            iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
            out.append(buf.data(), buf.size() - outLeft);
            break;
        }
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    return out;
}

std::string transliterateToAscii(std::string_view utf8) {
    bool ascii = true;
    for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // Pure ASCII is returned unchanged without calling iconv.
    if (ascii) return std::string(utf8);
    // //TRANSLIT asks iconv for approximations of characters ASCII lacks.
    if (auto t = convertEncoding(utf8, "UTF-8", "ASCII//TRANSLIT")) return *t;
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = decodeAt(utf8, i);
        // The fallback gives one '?' per non-ASCII code point and per invalid byte.
        out += cp < 0x80 ? static_cast<char>(cp) : '?';
    }
    return out;
}

}  // namespace base
