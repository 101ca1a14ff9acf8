/*
 * Answers lookups on a request's decoded form pairs by scanning the stored list each time. `text`
 * scans from the back, so the last pair with the key wins; `has` accepts any match, even one with
 * an empty value. `list` collects the values of pairs named key plus "[]", and `number` parses
 * what `text` returns.
 */
#include "DemoRequest.h"

#include <charconv>

namespace demo {

std::string DemoRequest::text(std::string_view key) const {
    for (auto it = pairs_.rbegin(); it != pairs_.rend(); ++it) {
        if (it->first == key) return it->second;
    }
    return {};
}

bool DemoRequest::has(std::string_view key) const {
    for (const auto& pair : pairs_) {
        if (pair.first == key) return true;
    }
    return false;
}

std::vector<std::string> DemoRequest::list(std::string_view key) const {
    const std::string name = std::string(key) + "[]";
    std::vector<std::string> values;
    for (const auto& pair : pairs_) {
        if (pair.first == name) values.push_back(pair.second);
    }
    return values;
}

std::optional<long long> DemoRequest::number(std::string_view key) const {
    const std::string value = text(key);
    // Eighteen digits always fit a long long, so from_chars can fail here only on the format. An
    // absent key yields empty text and is refused like "".
    if (value.empty() || value.size() > 18) return std::nullopt;
    long long n = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, n);
    // from_chars accepts a leading minus, so "-5" would parse; the sign check refuses it. A "+" or
    // a space already stops from_chars. For example, "007" gives 7.
    if (error != std::errc() || stop != end || value[0] == '-') return std::nullopt;
    return n;
}

}  // namespace demo
