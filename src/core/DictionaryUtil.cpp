/*
 * Thin wrappers that read reply values as text through base::json.
 */
#include "core/DictionaryUtil.h"

#include "base/JsonRead.h"

std::string toString(const nlohmann::json& dictionary, const std::string& key) {
    return base::json::text(dictionary, key);
}

std::optional<std::string> handedBack(const nlohmann::json& dictionary, const std::string& key) {
    // Only the key's presence decides none; the text comes from the same reader toString uses.
    if (!base::json::has(dictionary, key)) return std::nullopt;
    return base::json::text(dictionary, key);
}
