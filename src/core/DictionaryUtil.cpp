#include "core/DictionaryUtil.h"

#include "base/JsonRead.h"

std::string toString(const nlohmann::json& dictionary, const std::string& key) {
    return base::json::text(dictionary, key);
}
