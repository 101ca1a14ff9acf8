/*
 * Reads a whole file into memory, lets libplist parse it, and converts the resulting node tree to
 * nlohmann::json recursively. toJson maps each node type to a JSON value and frees the keys,
 * strings, buffers and iterators libplist hands out; readPropertyList frees the root once the JSON
 * copy exists. A file that cannot be opened gives nullopt without logging, while contents libplist
 * cannot parse give nullopt and an error log line.
 */
#include "base/PropertyList.h"

#include <plist/plist.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "base/Log.h"

namespace base {

namespace {

nlohmann::json toJson(plist_t node) {
    switch (plist_get_node_type(node)) {
        case PLIST_DICT: {
            nlohmann::json obj = nlohmann::json::object();
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, it, &key, &value);
                // The iterator signals the end by leaving key null.
                if (!key) break;
                // nlohmann::json objects keep keys sorted by default, so dictionary order is not
                // preserved.
                obj[key] = toJson(value);
                // Keys, strings, data buffers and the iterator come from libplist's allocator and
                // are released with free().
                std::free(key);
            }
            std::free(it);
            return obj;
        }
        case PLIST_ARRAY: {
            nlohmann::json arr = nlohmann::json::array();
            const uint32_t n = plist_array_get_size(node);
            // Recursion depth equals the nesting depth of the property list.
            for (uint32_t i = 0; i < n; ++i) arr.push_back(toJson(plist_array_get_item(node, i)));
            return arr;
        }
        case PLIST_STRING: {
            char* s = nullptr;
            plist_get_string_val(node, &s);
            // A null string value becomes an empty JSON string.
            std::string out = s ? s : "";
            std::free(s);
            return out;
        }
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return b != 0;
        }
        case PLIST_UINT: {
            uint64_t v = 0;
            plist_get_uint_val(node, &v);
            return v;
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return d;
        }
        case PLIST_DATA: {
            char* data = nullptr;
            uint64_t len = 0;
            plist_get_data_val(node, &data, &len);
            // Passing the length keeps embedded zero bytes; the raw bytes become a JSON string
            // without any encoding.
            std::string out(data ? data : "", data ? len : 0);
            std::free(data);
            return out;
        }
        // Any other node type yields an empty string.
        default:
            return "";
    }
}

}  // namespace

std::optional<nlohmann::json> readPropertyList(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    plist_t root = nullptr;
    // libplist tells XML from binary by the bytes themselves.
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    // A parse failure leaves root null.
    if (!root) {
        logError("property list unreadable: " + path.string());
        return std::nullopt;
    }
    nlohmann::json out = toJson(root);
    plist_free(root);
    return out;
}

}  // namespace base
