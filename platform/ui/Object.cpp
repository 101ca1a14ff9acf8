#include "ui/Object.h"

#include <cassert>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

#include "base/RunLoop.h"

namespace ui {

std::string demangledClassName(const std::type_info& type) {
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && raw) ? raw : type.name();
    std::free(raw);
    constexpr std::string_view prefix = "ui::";
    if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
    return name;
}

std::string Object::className() const { return demangledClassName(typeid(*this)); }

void assertMainThread() { assert(base::RunLoop::main().isMainThread()); }

}  // namespace ui
