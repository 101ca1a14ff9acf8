#pragma once

#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

namespace base {

// Reads a property list (XML or binary) into a JSON value: dictionaries become objects,
// arrays arrays, strings, integers, reals and booleans themselves; data and dates become
// text. None when the file is missing or not a property list.
std::optional<nlohmann::json> readPropertyList(const std::filesystem::path& path);

}  // namespace base
