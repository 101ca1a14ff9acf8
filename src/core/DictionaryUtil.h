#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// Null-safe text of a reply value: a text as it stands, a number as its full decimal
// text; null, a missing key, an array or object value, or a receiver that is not an
// object give "".
std::string toString(const nlohmann::json& dictionary, const std::string& key);

// An id that a reply hands over to be sent back later (a goods id, a deal id): its text
// when it is a whole decimal number of at most 20 digits (a minus sign allowed); none when
// the key is missing or null or holds anything else.
std::optional<std::string> idText(const nlohmann::json& dictionary, const std::string& key);
