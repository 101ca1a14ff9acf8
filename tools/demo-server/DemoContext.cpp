#include "DemoContext.h"

namespace demo {

std::string DemoContext::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

std::string DemoContext::imageUrl(std::string_view name) const {
    return url("/images/" + std::string(name));
}

}  // namespace demo
