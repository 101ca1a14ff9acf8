#pragma once

#include <memory>
#include <string>
#include <typeinfo>

// The phone platform's UI toolkit: application, windows, views, controls, view controllers,
// navigation, alerts, tables, pickers, scroll views, text input, animations, layout files and
// rendering. Everything in this namespace belongs to the main thread (see base::RunLoop).
namespace ui {

// The common base of views, controllers, alerts and the other objects that layout files,
// targets and delegates refer to. Objects live in std::shared_ptr; back references to them
// are std::weak_ptr, so an object must be owned by a shared_ptr before anything keeps a
// reference to it (add targets and delegates after construction, not in a constructor).
class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The name by which the class registry and layout files know the class. By default the
    // C++ class name without its namespaces ("Label", "LoginController").
    virtual std::string className() const;

    // Called on every object that a layout file created, after all of the file's outlets and
    // actions are bound.
    virtual void awakeFromNib() {}

    // This object as a shared_ptr of type T; null when it is not owned by a shared_ptr (yet)
    // or is not a T.
    template <class T>
    std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }
    template <class T>
    std::shared_ptr<const T> sharedAs() const {
        return std::dynamic_pointer_cast<const T>(weak_from_this().lock());
    }
};

// The class name of a C++ type as className() gives it.
std::string demangledClassName(const std::type_info& type);

// Debug builds stop when ui is touched off the main thread.
void assertMainThread();

}  // namespace ui
