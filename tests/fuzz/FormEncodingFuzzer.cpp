// libFuzzer target: the form encoding of requests. The input is cut into keys and values
// (byte 0 ends a key, byte 1 a value; keys starting with byte 2 hold a list). The form's
// body must decode back into exactly the pairs it was made of, whatever the bytes; the
// decoder and the URL escaper must take any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "net/FormEncoding.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

net::Form formOf(std::string_view bytes) {
    net::Form form;
    std::string key, value;
    bool inKey = true;
    for (char c : bytes) {
        if (inKey && c == '\0') {
            inKey = false;
        } else if (!inKey && c == '\x01') {
            if (!key.empty() && key[0] == '\x02') {
                auto& slot = form[key.substr(1)];
                if (!std::holds_alternative<std::vector<std::string>>(slot)) slot = std::vector<std::string>{};
                std::get<std::vector<std::string>>(slot).push_back(value);
            } else {
                form[key] = value;
            }
            key.clear();
            value.clear();
            inKey = true;
        } else {
            (inKey ? key : value) += c;
        }
    }
    return form;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const net::Form form = formOf(bytes);
    const std::string body = net::encodeForm(form);
    for (char c : body) require(c > 0x20 && c < 0x7f);  // nothing raw goes on the wire
    require(net::decodeForm(body) == net::formPairs(form));

    (void)net::decodeForm(bytes);
    (void)net::percentDecode(bytes, true);
    const std::string url = net::escapeUrl(bytes);
    for (char c : url) require(c > 0x20 && c < 0x7f);
    return 0;
}
