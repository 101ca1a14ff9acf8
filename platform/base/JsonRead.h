#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Null-safe readers for server data, with the phone platform's semantics. They never
// throw. Server data is read only through these.
//
// - text: a string as it stands; a number as its full decimal text; true/false as "1"/"0";
//   null, absent, arrays and objects as the empty text.
// - int32 / int64: a number truncated toward zero (clamped to the type); a string read as
//   the platform reads integers (leading white space, sign, digits, stop at the first
//   other character); true is 1; anything else 0.
// - real: a number as it is; a string read as a decimal number; true is 1; else 0.
// - array / object: the value when it has that type, else none (a list that is not an
//   array counts as absent).
namespace base::json {

using Value = nlohmann::json;

std::string text(const Value& value);
std::int32_t int32(const Value& value);
std::int64_t int64(const Value& value);
double real(const Value& value);

// The member `key` of an object; none when `object` is not an object or lacks the key.
const Value* member(const Value& object, std::string_view key);
// True when the member exists and is not null.
bool has(const Value& object, std::string_view key);

std::string text(const Value& object, std::string_view key);
std::int32_t int32(const Value& object, std::string_view key);
std::int64_t int64(const Value& object, std::string_view key);
double real(const Value& object, std::string_view key);
const Value* array(const Value& object, std::string_view key);
const Value* object(const Value& object, std::string_view key);

}  // namespace base::json
