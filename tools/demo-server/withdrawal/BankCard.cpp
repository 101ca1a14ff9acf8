/*
 * Checks bank card numbers by length and the Luhn sum, and masks them for display.
 */
#include "BankCard.h"

namespace demo {

bool BankCard::isValidNumber(std::string_view digits) {
    if (digits.size() < 12 || digits.size() > 19) return false;
    int sum = 0;
    bool doubled = false;
    // Walks from the rightmost digit, doubling every second one; example: 8 doubled is 16, counted
    // as 7.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it < '0' || *it > '9') return false;
        int d = *it - '0';
        if (doubled) {
            d *= 2;
            if (d > 9) d -= 9;
        }
        sum += d;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

std::string BankCard::masked(std::string_view digits) {
    // Below 8 digits the first four and last four would overlap, so the text comes back unmasked.
    if (digits.size() < 8) return std::string(digits);
    return std::string(digits.substr(0, 4)) + " **** **** " + std::string(digits.substr(digits.size() - 4));
}

}  // namespace demo
