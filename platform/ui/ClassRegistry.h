#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "ui/Object.h"
#include "ui/TargetAction.h"

namespace ui {

// Classes by name, and the outlets and actions that each class offers to layout files.
// The toolkit registers its own views ("View", "Label", "Button", ...); the application
// registers its views, cells, controllers and its application delegate, each with its base
// class so that outlets and actions of a base class are found for a subclass:
//
//   ui::ClassRegistrar<StoresCell>("TableViewCell")
//       .outlet("storesLable", &StoresCell::storesLable);
//   ui::ClassRegistrar<LoginController>("ViewController")
//       .outlet("userFiled", &LoginController::_userFiled)
//       .action("loginAction", &LoginController::loginAction);
//
// (ClassRegistrar names the class as className() does; the registry's own calls below
// take the name on every line.)
class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<Object>()>;
    // Binds `value` to the outlet of `owner`; false when the value has the wrong type.
    using OutletSetter = std::function<bool(Object& owner, const std::shared_ptr<Object>& value)>;
    // Reads the outlet of `owner` (for tests and tools that find views by outlet).
    using OutletGetter = std::function<std::shared_ptr<Object>(Object& owner)>;
    // Makes the target-action pair of the action for `owner`.
    using ActionBinder = std::function<TargetAction(Object& owner)>;

    static ClassRegistry& shared();

    // --- Classes
    void registerClass(const std::string& name, Factory factory, const std::string& baseName = "");
    template <class T>
    void registerClass(const std::string& name, const std::string& baseName = "") {
        registerClass(
            name, [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); }, baseName);
    }
    // A class known only as the base of others (no factory): its outlets and actions count.
    void registerBase(const std::string& name, const std::string& baseName);
    bool hasClass(const std::string& name) const;
    // A new object of the class; null (and a logged error) when the name is unknown.
    std::shared_ptr<Object> create(const std::string& name) const;
    // The class and its bases, the class first.
    std::vector<std::string> lineage(const std::string& name) const;
    bool isKindOf(const std::string& name, const std::string& ancestor) const;

    // --- Outlets: a member that is a std::weak_ptr<T> or std::shared_ptr<T>, or a setter.
    // An optional outlet may be missing from a file; a required one is reported.
    template <class Owner, class Pointer>
    void registerOutlet(const std::string& ownerClass, const std::string& outlet, Pointer Owner::*member,
                        bool optional = false) {
        using Element = typename Pointer::element_type;
        registerOutlet(
            ownerClass, outlet,
            [member](Object& owner, const std::shared_ptr<Object>& value) {
                auto* o = dynamic_cast<Owner*>(&owner);
                auto typed = std::dynamic_pointer_cast<Element>(value);
                if (!o || (value && !typed)) return false;
                o->*member = typed;
                return true;
            },
            optional,
            [member](Object& owner) -> std::shared_ptr<Object> {
                auto* o = dynamic_cast<Owner*>(&owner);
                if (!o) return nullptr;
                if constexpr (requires { (o->*member).lock(); }) {
                    return std::static_pointer_cast<Object>((o->*member).lock());
                } else {
                    return std::static_pointer_cast<Object>(o->*member);
                }
            });
    }
    void registerOutlet(const std::string& ownerClass, const std::string& outlet, OutletSetter setter,
                        bool optional = false, OutletGetter getter = nullptr);
    // The object an outlet of `owner` holds now; null when unknown or unset.
    std::shared_ptr<Object> outletValue(Object& owner, const std::string& outlet) const;
    // The setter of the outlet for a class or its bases; null when none registered it.
    const OutletSetter* findOutlet(const std::string& ownerClass, const std::string& outlet) const;
    // The required outlets of a class and its bases.
    std::vector<std::string> requiredOutlets(const std::string& ownerClass) const;

    // --- Actions: a member function taking nothing or the sender (T* or std::shared_ptr<T>).
    template <class Owner, class Arg>
    void registerAction(const std::string& ownerClass, const std::string& action,
                        void (Owner::*handler)(Arg)) {
        registerActionBinder(ownerClass, action, [handler](Object& owner) {
            return TargetAction::member(dynamic_cast<Owner*>(&owner), handler);
        });
    }
    template <class Owner>
    void registerAction(const std::string& ownerClass, const std::string& action, void (Owner::*handler)()) {
        registerActionBinder(ownerClass, action, [handler](Object& owner) {
            return TargetAction::member(dynamic_cast<Owner*>(&owner), handler);
        });
    }
    void registerActionBinder(const std::string& ownerClass, const std::string& action, ActionBinder binder);
    const ActionBinder* findAction(const std::string& ownerClass, const std::string& action) const;

private:
    ClassRegistry();
    void registerToolkit();

    struct Outlet {
        OutletSetter setter;
        bool optional = false;
        OutletGetter getter;
    };
    struct Entry {
        Factory factory;
        std::string base;
        std::map<std::string, Outlet> outlets;
        std::map<std::string, ActionBinder> actions;
    };
    std::map<std::string, Entry> classes_;
};

// Registers one class, named as className() names it (the C++ class name without
// namespaces), with its base class, then its outlets and actions, each written once:
//
//   ui::ClassRegistrar<GoodsCell>("TableViewCell")
//       .outlet("sub_name", &GoodsCell::sub_name)
//       .action("deliveryAction", &GoodsDetailCell::deliveryAction);
//
// Members may belong to a base class of T.
template <class T>
class ClassRegistrar {
public:
    explicit ClassRegistrar(const std::string& baseName = "")
        : registry_(ClassRegistry::shared()), name_(demangledClassName(typeid(T))) {
        registry_.registerClass<T>(name_, baseName);
    }

    const std::string& name() const { return name_; }

    template <class Owner, class Pointer>
    ClassRegistrar& outlet(const std::string& outlet, Pointer Owner::*member, bool optional = false) {
        static_assert(std::is_base_of_v<Owner, T>, "the outlet is a member of another class");
        registry_.registerOutlet(name_, outlet, member, optional);
        return *this;
    }
    template <class Owner, class Handler>
    ClassRegistrar& action(const std::string& action, Handler Owner::*handler) {
        static_assert(std::is_base_of_v<Owner, T>, "the action is a member of another class");
        registry_.registerAction(name_, action, handler);
        return *this;
    }

private:
    ClassRegistry& registry_;
    std::string name_;
};

}  // namespace ui
