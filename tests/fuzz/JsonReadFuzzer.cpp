// libFuzzer target: bytes as a server reply reaches the application. They are decoded
// from a charset the way the request client decodes a body, parsed as JSON (parse errors
// are expected and fine), and every value is read through the null-safe readers the
// screens use, with the text helpers that cut and vet what is shown and kept. Nothing may
// crash, throw or read out of bounds; a cut text keeps within its limit and cuts the same
// a second time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/JsonRead.h"
#include "base/Text.h"
#include "net/HttpClient.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void readText(const std::string& text) {
    const std::string cut = base::truncateUtf16(text, 2000);
    require(base::utf16Length(cut) <= 2000);
    require(base::truncateUtf16(cut, 2000) == cut);
    (void)base::isPrintableText(text);
    (void)base::intValue(text);
    (void)base::longLongValue(text);
    (void)base::doubleValue(text);
}

void readAll(const nlohmann::json& value, int depth) {
    namespace json = base::json;
    readText(json::text(value));
    (void)json::int32(value);
    (void)json::int64(value);
    (void)json::real(value);
    if (depth > 64) return;
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            const std::string& key = it.key();
            require(json::member(value, key) != nullptr);
            (void)json::has(value, key);
            readText(json::text(value, key));
            (void)json::int32(value, key);
            (void)json::int64(value, key);
            (void)json::real(value, key);
            (void)json::array(value, key);
            (void)json::object(value, key);
            readAll(it.value(), depth + 1);
        }
        require(json::member(value, "\x01no such key") == nullptr);
    } else if (value.is_array()) {
        require(json::member(value, "key") == nullptr);
        for (const auto& element : value) readAll(element, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The first byte picks the charset the reply names, as a server's Content-Type would.
    const char* charsets[] = {"", "utf-8", "GBK", "GB2312", "Shift_JIS", "UTF-16", "x-unknown"};
    const std::string_view charset = size > 0 ? charsets[data[0] % 7] : "";
    const auto text = net::decodeBody(bytes, charset);
    const nlohmann::json value = nlohmann::json::parse(text ? *text : std::string(bytes), nullptr, false);
    if (!value.is_discarded()) readAll(value, 0);
    return 0;
}
