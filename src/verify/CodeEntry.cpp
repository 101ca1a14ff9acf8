#include "verify/CodeEntry.h"

namespace CodeEntry {

std::string enter(const std::string& current, const std::string& typed) {
    std::string digits;
    for (const std::string* text : {&current, &typed}) {
        for (char c : *text) {
            if (c >= '0' && c <= '9' && digits.size() < kMaxDigits) digits += c;
        }
    }
    std::string shown;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        shown += digits[i];
        if ((i + 1) % 4 == 0 && i + 1 < kMaxDigits) shown += ' ';
    }
    return shown;
}

}  // namespace CodeEntry
