/*
 * Maps class names to entries holding an optional factory, a base-class name, and named outlet
 * setters/getters and action binders. Lookups of outlets and actions walk lineage, the chain of
 * base names from the class upward, so a subclass finds what its bases registered and its own
 * registrations shadow theirs. The shared instance registers the toolkit's classes when first
 * used. Registering a name again reuses its entry, so factories, outlets and actions may be added
 * in any order.
 */
#include "ui/ClassRegistry.h"

#include <algorithm>

#include "base/Log.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PickerView.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace ui {

ClassRegistry& ClassRegistry::shared() {
    static ClassRegistry registry;
    return registry;
}

ClassRegistry::ClassRegistry() { registerToolkit(); }

// Control and NavigationController get no factory, so create fails for them and hasClass is false,
// but they still link their subclasses to their bases. ViewController has no base.
void ClassRegistry::registerToolkit() {
    registerClass<View>("View");
    registerBase("Control", "View");
    registerClass<Label>("Label", "View");
    registerClass<Button>("Button", "Control");
    registerClass<ImageView>("ImageView", "View");
    registerClass<TextField>("TextField", "Control");
    registerClass<ScrollView>("ScrollView", "View");
    registerClass<TextView>("TextView", "ScrollView");
    registerClass<TableView>("TableView", "ScrollView");
    registerClass<TableViewCell>("TableViewCell", "View");
    registerClass<PickerView>("PickerView", "View");
    registerClass<ActivityIndicatorView>("ActivityIndicatorView", "View");
    registerClass<ViewController>("ViewController");
    registerBase("NavigationController", "ViewController");
}

// An empty baseName keeps any base set earlier, and the entry's outlets and actions survive a
// re-registration.
void ClassRegistry::registerClass(const std::string& name, Factory factory, const std::string& baseName) {
    Entry& e = classes_[name];
    e.factory = std::move(factory);
    if (!baseName.empty()) e.base = baseName;
}

void ClassRegistry::registerBase(const std::string& name, const std::string& baseName) {
    Entry& e = classes_[name];
    if (!baseName.empty()) e.base = baseName;
}

bool ClassRegistry::hasClass(const std::string& name) const {
    auto it = classes_.find(name);
    return it != classes_.end() && it->second.factory;
}

std::shared_ptr<Object> ClassRegistry::create(const std::string& name) const {
    auto it = classes_.find(name);
    if (it == classes_.end() || !it->second.factory) {
        base::logError("ui: no class named \"" + name + "\" is registered");
        return nullptr;
    }
    return it->second.factory();
}

// Stops at an empty base, at a name with no entry (that name is still included), or when a name
// repeats, so a cycle cannot loop. For example, "TextView" gives TextView, ScrollView, View.
std::vector<std::string> ClassRegistry::lineage(const std::string& name) const {
    std::vector<std::string> chain;
    std::string current = name;
    while (!current.empty() && std::find(chain.begin(), chain.end(), current) == chain.end()) {
        chain.push_back(current);
        auto it = classes_.find(current);
        if (it == classes_.end()) break;
        current = it->second.base;
    }
    return chain;
}

bool ClassRegistry::isKindOf(const std::string& name, const std::string& ancestor) const {
    const auto chain = lineage(name);
    return std::find(chain.begin(), chain.end(), ancestor) != chain.end();
}

void ClassRegistry::registerOutlet(const std::string& ownerClass, const std::string& outlet, OutletSetter setter,
                                   bool optional, OutletGetter getter) {
    classes_[ownerClass].outlets[outlet] = {std::move(setter), optional, std::move(getter)};
}

// The lineage comes from the object's className(), so the object must be named as it was
// registered. An outlet found without a getter yields null, and the search does not continue to a
// base class.
std::shared_ptr<Object> ClassRegistry::outletValue(Object& owner, const std::string& outlet) const {
    for (const auto& name : lineage(owner.className())) {
        auto it = classes_.find(name);
        if (it == classes_.end()) continue;
        if (auto o = it->second.outlets.find(outlet); o != it->second.outlets.end()) {
            return o->second.getter ? o->second.getter(owner) : nullptr;
        }
    }
    return nullptr;
}

const ClassRegistry::OutletSetter* ClassRegistry::findOutlet(const std::string& ownerClass,
                                                            const std::string& outlet) const {
    for (const auto& name : lineage(ownerClass)) {
        auto it = classes_.find(name);
        if (it == classes_.end()) continue;
        if (auto o = it->second.outlets.find(outlet); o != it->second.outlets.end()) return &o->second.setter;
    }
    return nullptr;
}

// Names are deduplicated, the class's own first, each class's in name order. A name counts as
// required when any class in the chain registers it without optional.
std::vector<std::string> ClassRegistry::requiredOutlets(const std::string& ownerClass) const {
    std::vector<std::string> names;
    for (const auto& name : lineage(ownerClass)) {
        auto it = classes_.find(name);
        if (it == classes_.end()) continue;
        for (const auto& [outlet, entry] : it->second.outlets) {
            if (!entry.optional && std::find(names.begin(), names.end(), outlet) == names.end()) names.push_back(outlet);
        }
    }
    return names;
}

void ClassRegistry::registerActionBinder(const std::string& ownerClass, const std::string& action,
                                         ActionBinder binder) {
    classes_[ownerClass].actions[action] = std::move(binder);
}

// The nearest class declaring the action wins, the same rule findOutlet and outletValue use.
const ClassRegistry::ActionBinder* ClassRegistry::findAction(const std::string& ownerClass,
                                                            const std::string& action) const {
    for (const auto& name : lineage(ownerClass)) {
        auto it = classes_.find(name);
        if (it == classes_.end()) continue;
        if (auto a = it->second.actions.find(action); a != it->second.actions.end()) return &a->second;
    }
    return nullptr;
}

}  // namespace ui
