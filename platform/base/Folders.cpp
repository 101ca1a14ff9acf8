/*
 * Finds the application's resource and data folders. Bundle::main is one process-wide bundle whose
 * path defaults to resources/ beside the executable; its Info.plist is read on the first
 * infoDictionary call and kept until setPath clears it. Folders takes its data root from an
 * explicit setting, then $XDG_DATA_HOME, then $HOME, then the current folder, and creates
 * Documents and Caches under that root each time they are asked for.
 */
#include "base/Folders.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "base/Log.h"
#include "base/PropertyList.h"

namespace base {

namespace {

std::filesystem::path& dataRootSetting() {
    // Allocated on the heap and never deleted, so the setting is never destroyed, even while the
    // program exits.
    static std::filesystem::path* root = new std::filesystem::path();
    return *root;
}

std::filesystem::path ensureFolder(const std::filesystem::path& p) {
    std::error_code ec;
    // A failure is only logged and the path is returned anyway, so a caller may get a folder that
    // does not exist.
    std::filesystem::create_directories(p, ec);
    if (ec) logError("cannot create folder " + p.string() + ": " + ec.message());
    return p;
}

}  // namespace

Bundle& Bundle::main() {
    static Bundle* bundle = new Bundle();
    return *bundle;
}

std::filesystem::path Bundle::path() const {
    if (!path_.empty()) return path_;
    return Folders::executableDir() / "resources";
}

void Bundle::setPath(const std::filesystem::path& path) {
    path_ = path;
    infoLoaded_ = false;
    info_ = nlohmann::json();
}

std::filesystem::path Bundle::resourcePath(const std::string& name) const { return path() / name; }

const nlohmann::json& Bundle::infoDictionary() const {
    if (!infoLoaded_) {
        // The flag is set before the read, so a missing or unreadable plist is not tried again: it
        // stays an empty object until setPath resets the flag.
        infoLoaded_ = true;
        auto plist = readPropertyList(resourcePath("Info.plist"));
        info_ = plist && plist->is_object() ? *plist : nlohmann::json::object();
    }
    return info_;
}

std::string Bundle::infoString(const std::string& key) const {
    const auto& info = infoDictionary();
    auto it = info.find(key);
    if (it == info.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

std::filesystem::path Folders::executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When /proc/self/exe cannot be read, the current folder is used in its place.
    if (ec) return std::filesystem::current_path();
    return exe.parent_path();
}

std::filesystem::path Folders::dataRoot() {
    const auto& set = dataRootSetting();
    if (!set.empty()) return set;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "merchant";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "merchant";
}

void Folders::setDataRoot(const std::filesystem::path& root) { dataRootSetting() = root; }

std::filesystem::path Folders::documents() { return ensureFolder(dataRoot() / "Documents"); }

std::filesystem::path Folders::caches() { return ensureFolder(dataRoot() / "Caches"); }

}  // namespace base
