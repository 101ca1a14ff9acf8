#include "core/DictionaryUtil.h"

#include "base/JsonRead.h"

std::string toString(const nlohmann::json& dictionary, const std::string& key) {
    return base::json::text(dictionary, key);
}

std::optional<std::string> idText(const nlohmann::json& dictionary, const std::string& key) {
    if (!base::json::has(dictionary, key)) return std::nullopt;
    const std::string text = base::json::text(dictionary, key);
    const std::size_t digits = text.size() - (text.starts_with('-') ? 1 : 0);
    if (digits == 0 || digits > 20) return std::nullopt;
    for (std::size_t i = text.size() - digits; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    }
    return text;
}
