#pragma once

#include <string>
#include <string_view>

namespace demo {

// Bank card numbers as the withdrawal calls check and show them.
class BankCard {
public:
    // 12 to 19 digits that pass the Luhn check.
    static bool isValidNumber(std::string_view digits);
    // "6222 **** **** 2222": the first and the last four digits.
    static std::string masked(std::string_view digits);
};

}  // namespace demo
