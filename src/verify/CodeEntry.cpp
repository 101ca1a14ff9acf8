/*
 * Every edit rebuilds the field's text from its digits alone: enter gathers and caps them, grouped
 * adds the spaces, and withoutLastDigit strips everything but digits before reusing enter.
 */
#include "verify/CodeEntry.h"

namespace CodeEntry {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string grouped(const std::string& digits) {
    std::string shown;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        shown += digits[i];
        if ((i + 1) % 4 == 0 && i + 1 < kMaxDigits) shown += ' ';
    }
    return shown;
}

}  // namespace

std::string enter(const std::string& current, const std::string& typed) {
    std::string digits;
    for (const std::string* text : {&current, &typed}) {
        for (char c : *text) {
            // Digits past the twelfth are dropped, those already in `current` counted first.
            if (isDigit(c) && digits.size() < kMaxDigits) digits += c;
        }
    }
    return grouped(digits);
}

std::string withoutLastDigit(const std::string& current) {
    std::string digits;
    for (char c : current) {
        if (isDigit(c)) digits += c;
    }
    if (!digits.empty()) digits.pop_back();
    return enter("", digits);
}

bool keepsToTheRules(const std::string& code) {
    std::size_t digits = 0;
    for (char c : code) {
        // A space counts wherever it stands, so "12 34" passes as four digits.
        if (c == ' ') continue;
        if (!isDigit(c)) return false;
        ++digits;
    }
    return digits <= kMaxDigits;
}

}  // namespace CodeEntry
