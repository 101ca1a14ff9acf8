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
    // Namespaces are not part of the name ("ui::Label" is "Label"), unless templates make
    // the name ambiguous.
    if (name.find('<') == std::string::npos) {
        if (const auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
    }
    return name;
}

std::string Object::className() const { return demangledClassName(typeid(*this)); }

void assertMainThread() { assert(base::RunLoop::main().isMainThread()); }

}  // namespace ui
