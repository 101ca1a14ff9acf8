/*
 * Converts between integer cents and decimal yuan text. parseAmount accepts only plain digits with
 * an optional one- or two-digit fraction and refuses zero. text always prints two decimals and
 * keeps the sign.
 */
#include "Money.h"

#include <cstdio>

namespace demo {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Amounts up to a trillion yuan; longer digit strings are refused before they overflow.
constexpr std::size_t kMaxWholeDigits = 12;

}  // namespace

std::string Money::text(std::int64_t cents) {
    // Negating through uint64 handles even the lowest int64 value; example: -1250 prints as
    // "-12.50".
    const bool negative = cents < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%llu.%02llu", negative ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 100),
                  static_cast<unsigned long long>(magnitude % 100));
    return buffer;
}

// Example: "12.5" gives whole 12 and fraction 50, so 1250 cents; "12.", ".5", "+3" and "0.00" are
// refused.
std::optional<std::int64_t> Money::parseAmount(std::string_view text) {
    std::size_t i = 0;
    std::int64_t whole = 0;
    while (i < text.size() && isDigit(text[i])) {
        // A 13th whole digit is refused, so whole stays at most 999999999999 and whole * 100 fits
        // in int64.
        if (i == kMaxWholeDigits) return std::nullopt;
        whole = whole * 10 + (text[i] - '0');
        ++i;
    }
    if (i == 0) return std::nullopt;
    std::int64_t fraction = 0;
    if (i < text.size()) {
        if (text[i] != '.') return std::nullopt;
        const std::string_view decimals = text.substr(i + 1);
        if (decimals.empty() || decimals.size() > 2) return std::nullopt;
        for (char c : decimals) {
            if (!isDigit(c)) return std::nullopt;
            fraction = fraction * 10 + (c - '0');
        }
        // A single decimal counts as tenths: "5" becomes 50 cents.
        if (decimals.size() == 1) fraction *= 10;
    }
    const std::int64_t cents = whole * 100 + fraction;
    if (cents <= 0) return std::nullopt;
    return cents;
}

}  // namespace demo
