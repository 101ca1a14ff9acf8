#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/Object.h"

namespace ui {

// What loading a layout file gave: its top-level objects in file order, and every problem
// found (each also logged as an error). A file that was found and had no problem is ok().
struct LayoutResult {
    std::string name;
    bool found = false;
    std::vector<std::shared_ptr<Object>> objects;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    // The owner loadAll made for a file with an owner class.
    std::shared_ptr<Object> owner;

    bool ok() const { return found && errors.empty(); }
    template <class T>
    std::shared_ptr<T> first() const {
        for (auto& o : objects) {
            if (auto t = std::dynamic_pointer_cast<T>(o)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::shared_ptr<T> last() const {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            if (auto t = std::dynamic_pointer_cast<T>(*it)) return t;
        }
        return nullptr;
    }
};

// Loads layout files: one JSON file per name in the bundle's "layouts" folder
// ("<Name>.json"), a tree of views made through the class registry. Outlets and actions
// of the views go to the file's owner when the file names an owner class, else to the
// top-level object that holds them; after everything is bound, awakeFromNib runs on every
// object the file made. The format is in docs/layout-files.md.
class LayoutLoader {
public:
    // `owner` may be null (for files without an owner class). Options are not used.
    static LayoutResult loadNibNamed(const std::string& name, Object* owner,
                                     const nlohmann::json& options = nlohmann::json());
    static LayoutResult loadFile(const std::filesystem::path& path, Object* owner);
    static LayoutResult loadJson(const nlohmann::json& layout, Object* owner, const std::string& name);

    static std::filesystem::path folder();
    static bool exists(const std::string& name);
    // The names of every file in the folder, sorted.
    static std::vector<std::string> layoutNames();
    // Loads every file of the folder (or those named): a file with an owner class gets a
    // new object of that class (from the class registry) as owner. For a test that every
    // layout file the code names loads without a problem.
    static std::vector<LayoutResult> loadAll(const std::vector<std::string>& names = {});
};

}  // namespace ui
