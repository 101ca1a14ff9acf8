#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/FormEncoding.h"

namespace demo {

// One decoded request of the application: the pairs of its form body.
class DemoRequest {
public:
    DemoRequest() = default;
    explicit DemoRequest(net::FormPairs pairs) : pairs_(std::move(pairs)) {}

    // The value of a plain key (the last one when it is sent twice, as the platform's
    // server takes it); empty text when absent.
    std::string text(std::string_view key) const;
    bool has(std::string_view key) const;
    // The elements sent as "key[]" pairs, in order.
    std::vector<std::string> list(std::string_view key) const;

    // A whole number written in decimal digits only (no sign, no spaces), or nullopt.
    std::optional<long long> number(std::string_view key) const;

    std::string ctl() const { return text("ctl"); }
    std::string act() const { return text("act"); }

private:
    net::FormPairs pairs_;
};

}  // namespace demo
