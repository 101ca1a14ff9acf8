#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// Null-safe text of a reply value: a text as it stands, a number as its full decimal
// text; null, a missing key, an array or object value, or a receiver that is not an
// object give "".
std::string toString(const nlohmann::json& dictionary, const std::string& key);

// A value that a reply hands over to be sent back later (a deal id, say): its text exactly
// as toString gives it; none when the key is missing or null.
std::optional<std::string> handedBack(const nlohmann::json& dictionary, const std::string& key);
