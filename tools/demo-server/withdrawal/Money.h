#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

// Amounts of money as the withdrawal calls read and write them: whole cents inside,
// yuan with two decimals outside.
class Money {
public:
    // "1234.50" for 123450.
    static std::string text(std::int64_t cents);
    // The cents of a positive amount written as digits with at most two decimals
    // ("100", "0.5", "10.25"); none for anything else ("0", "abc", "10.555", "-1", "1e3").
    static std::optional<std::int64_t> parseAmount(std::string_view text);
};

}  // namespace demo
