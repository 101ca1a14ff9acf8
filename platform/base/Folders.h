#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace base {

// The application bundle: the shipped resources/ folder that the build places beside
// the executable, with its Info.plist describing the application.
class Bundle {
public:
    static Bundle& main();

    std::filesystem::path path() const;
    void setPath(const std::filesystem::path& path);
    std::filesystem::path resourcePath(const std::string& name) const;
    // The keys of the bundle's "Info.plist" (an empty object when it is missing).
    const nlohmann::json& infoDictionary() const;
    std::string infoString(const std::string& key) const;

private:
    Bundle() = default;
    std::filesystem::path path_;
    mutable bool infoLoaded_ = false;
    mutable nlohmann::json info_;
};

// The application's own folders. Documents and Caches live under a data folder that
// defaults to $XDG_DATA_HOME/merchant (or ~/.local/share/merchant).
class Folders {
public:
    static std::filesystem::path executableDir();
    static std::filesystem::path dataRoot();
    static void setDataRoot(const std::filesystem::path& root);
    // Created on first use.
    static std::filesystem::path documents();
    static std::filesystem::path caches();
};

}  // namespace base
