// The include rules of docs/architecture.md, checked on the source tree:
//   - platform/ never includes a header of the application (src/);
//   - inside platform/, base, gfx, ui, net and kit include only their own layer and the
//     layers before them in that order;
//   - in src/, core includes only the platform; shell the platform and core; a screen
//     folder (verify, manage, reviews, withdraw) the platform, core, shell and itself,
//     never another screen folder; app may include anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Where a file lies: "platform" or "src", and its folder there ("ui", "manage").
struct Area {
    std::string tree;
    std::string folder;
    bool operator==(const Area&) const = default;
};

std::optional<Area> areaOf(const fs::path& root, const fs::path& file) {
    const fs::path rel = fs::relative(file, root);
    auto it = rel.begin();
    if (it == rel.end()) return std::nullopt;
    const std::string tree = it->string();
    if (tree != "platform" && tree != "src") return std::nullopt;
    if (++it == rel.end()) return std::nullopt;
    fs::path rest = *it;
    if (++it == rel.end()) return std::nullopt;  // a file directly in the tree (CMakeLists.txt)
    return Area{tree, rest.string()};
}

const std::vector<std::string> kPlatformLayers = {"base", "gfx", "ui", "net", "kit"};
const std::set<std::string> kScreenFolders = {"verify", "manage", "reviews", "withdraw"};

// Why `from` may not include `to`; empty when it may.
std::string ruleBroken(const Area& from, const Area& to) {
    if (from.tree == "platform") {
        if (to.tree == "src") return "the platform includes an application header";
        const auto rank = [](const std::string& layer) {
            return std::find(kPlatformLayers.begin(), kPlatformLayers.end(), layer) - kPlatformLayers.begin();
        };
        if (rank(to.folder) > rank(from.folder))
            return "platform/" + from.folder + " includes the higher layer " + to.folder;
        return {};
    }
    if (to.tree == "platform" || from.folder == "app" || to.folder == from.folder) return {};
    if (to.folder == "app") return "only app/ itself includes app/";
    if (from.folder == "core") return "core/ includes " + to.folder + "/";
    if (from.folder == "shell" && to.folder != "core")
        return "shell/ includes the screen folder " + to.folder + "/";
    if (kScreenFolders.count(from.folder) && kScreenFolders.count(to.folder)) {
        return from.folder + "/ includes the screens of " + to.folder + "/";
    }
    return {};
}

// Every broken rule under `root` (a tree holding platform/ and src/), as "file: include: why".
std::vector<std::string> brokenIncludes(const fs::path& root) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> out;
    for (const char* tree : {"platform", "src"}) {
        if (!fs::exists(root / tree)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / tree)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const auto from = areaOf(root, entry.path());
            if (!from) continue;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const fs::path name = m[1].str();
                // Found as the compiler finds it: beside the file, then in the include roots.
                std::optional<Area> to;
                for (const fs::path& dir : {entry.path().parent_path(), root / "src", root / "platform"}) {
                    if (fs::exists(dir / name)) {
                        to = areaOf(root, fs::weakly_canonical(dir / name));
                        break;
                    }
                }
                if (!to) continue;  // a header of another tree (tests, tools) or generated
                const std::string why = ruleBroken(*from, *to);
                if (!why.empty()) {
                    out.push_back(fs::relative(entry.path(), root).string() + ": " + name.string() + ": " +
                                  why);
                }
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

TEST(IncludeRules, TheSourceTreeKeepsThem) {
    const auto broken = brokenIncludes(fs::weakly_canonical(MERCHANT_SOURCE_DIR));
    EXPECT_TRUE(broken.empty()) << joined(broken);
}

TEST(IncludeRules, EachRuleCatchesWhatItForbids) {
    struct Case {
        Area from, to;
        bool allowed;
    } cases[] = {
        {{"platform", "ui"}, {"src", "core"}, false},     {{"platform", "base"}, {"platform", "gfx"}, false},
        {{"platform", "gfx"}, {"platform", "ui"}, false}, {{"platform", "ui"}, {"platform", "kit"}, false},
        {{"platform", "kit"}, {"platform", "net"}, true}, {{"platform", "ui"}, {"platform", "base"}, true},
        {{"src", "core"}, {"src", "shell"}, false},       {{"src", "shell"}, {"src", "manage"}, false},
        {{"src", "shell"}, {"src", "core"}, true},        {{"src", "manage"}, {"src", "reviews"}, false},
        {{"src", "verify"}, {"src", "app"}, false},       {{"src", "manage"}, {"src", "shell"}, true},
        {{"src", "manage"}, {"platform", "kit"}, true},   {{"src", "app"}, {"src", "withdraw"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.tree + "/" + c.from.folder + " -> " + c.to.tree + "/" + c.to.folder);
        EXPECT_EQ(ruleBroken(c.from, c.to).empty(), c.allowed);
    }
}

TEST(IncludeRules, AScanFindsAPlatformFileIncludingAnApplicationHeader) {
    const fs::path root = fs::temp_directory_path() / ("include-rules-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const auto write = [&](const fs::path& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    };
    write("src/core/MyTool.h", "#pragma once\n");
    write("src/manage/Goods.h", "#pragma once\n#include \"core/MyTool.h\"\n");
    write("platform/ui/View.h", "#pragma once\n");
    write("platform/ui/Label.h", "#pragma once\n#include \"View.h\"\n  #  include \"core/MyTool.h\"\n");
    const auto broken = brokenIncludes(root);
    fs::remove_all(root);
    EXPECT_EQ(broken, std::vector<std::string>{"platform/ui/Label.h: core/MyTool.h: the platform includes an "
                                               "application header"});
}

}  // namespace
