/*
 * Tests the data folders under a settable root, the XML property-list reader, and the main
 * bundle's location and info. Each test that writes to disk uses a temporary path named with the
 * process id and removes it afterwards.
 */
#include "base/Folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "base/PropertyList.h"

namespace fs = std::filesystem;
using base::Bundle;
using base::Folders;

TEST(Folders, DocumentsAndCachesLiveUnderTheDataRoot) {
    const fs::path tmp = fs::temp_directory_path() / ("folders-test-" + std::to_string(::getpid()));
    Folders::setDataRoot(tmp);
    EXPECT_EQ(Folders::documents(), tmp / "Documents");
    // Asking for documents has created the folder on disk, not just computed its path.
    EXPECT_TRUE(fs::is_directory(tmp / "Documents"));
    EXPECT_TRUE(fs::is_directory(Folders::caches()));

    // Clearing the root makes it fall back to XDG_DATA_HOME with "merchant" appended.
    Folders::setDataRoot({});
    ::setenv("XDG_DATA_HOME", tmp.c_str(), 1);
    EXPECT_EQ(Folders::dataRoot(), tmp / "merchant");
    fs::remove_all(tmp);
}

TEST(PropertyList, ReadsAnXmlDictionary) {
    const fs::path file = fs::temp_directory_path() / ("plist-test-" + std::to_string(::getpid()) + ".plist");
    std::ofstream(file) << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>domain</key><string>127.0.0.1:8080</string>
<key>host</key><string></string>
<key>n</key><integer>3</integer>
<key>list</key><array><true/><real>1.5</real></array>
</dict></plist>)";
    auto plist = base::readPropertyList(file);
    ASSERT_TRUE(plist.has_value());
    EXPECT_EQ((*plist)["domain"], "127.0.0.1:8080");
    // An empty string element reads as an empty string, not as absent.
    EXPECT_EQ((*plist)["host"], "");
    EXPECT_EQ((*plist)["n"], 3);
    EXPECT_EQ((*plist)["list"][0], true);
    // A missing file yields no value instead of failing.
    EXPECT_FALSE(base::readPropertyList(file.string() + ".missing").has_value());
    fs::remove(file);
}

TEST(Bundle, ReadsInfoFromTheShippedResources) {
    // The bundle is the resources folder beside the executable.
    EXPECT_EQ(Bundle::main().path(), Folders::executableDir() / "resources");
    EXPECT_EQ(Bundle::main().infoString("CFBundleExecutable"), "merchant");
}
