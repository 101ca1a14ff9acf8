/*
 * Checks that every image name the source code uses ships with the application and loads, and that
 * every layout file loads with its outlets and actions. Image names are found by scanning the
 * source files under the directory given by MERCHANT_SOURCE_DIR with regular expressions, not by
 * running the code. Layouts are loaded through ui::LayoutLoader after the application's classes
 * are registered.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/ApplicationClasses.h"
#include "base/Text.h"
#include "gfx/Image.h"
#include "ui/LayoutLoader.h"

namespace {

// Image names the application's code hands to the image lookups: the first argument of
// every Image::named / resizedImage / itemWithIcon call, and every ".png" literal.
std::set<std::string> imageNamesInCode() {
    // Group 1 is the first string-literal argument, and group 2 an optional second string literal.
    // For example, resizedImage("a", "b") yields both "a" and "b", while a first argument that is
    // not a literal is not matched at all.
    const std::regex call(R"((?:Image::named|resizedImage|itemWithIcon|addItemWithIcon)\(\s*\"([^\"]+)\"(?:\s*,\s*\"([^\"]+)\")?)");
    // Only names made of letters, digits and underscores are taken, so a literal such as "a-b.png"
    // is not matched.
    const std::regex png(R"(\"([A-Za-z0-9_]+\.png)\")");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(MERCHANT_SOURCE_DIR "/src")) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        // The whole file is read into one string so that a call spread over lines is still
        // matched.
        text << in.rdbuf();
        const std::string s = text.str();
        for (auto it = std::sregex_iterator(s.begin(), s.end(), call); it != std::sregex_iterator(); ++it) {
            names.insert((*it)[1]);
            if ((*it)[2].matched) names.insert((*it)[2]);
        }
        for (auto it = std::sregex_iterator(s.begin(), s.end(), png); it != std::sregex_iterator(); ++it) {
            names.insert((*it)[1]);
        }
    }
    return names;
}

TEST(Resources, EveryImageTheCodeNamesIsShippedAndLoads) {
    const auto names = imageNamesInCode();
    // A lower bound on the count, so a scan of a wrong folder, which finds nothing, fails here
    // instead of letting the loop pass with nothing checked.
    EXPECT_GE(names.size(), 12u) << "the scan found the image names";
    for (const auto& name : names) {
        EXPECT_TRUE(gfx::Image::named(name)) << name;
    }
}

TEST(Resources, EveryLayoutFileLoadsWithItsOutletsAndActions) {
    // The classes must be registered before loadAll so the class names used in layouts can be
    // created.
    registerApplicationClasses();
    const auto results = ui::LayoutLoader::loadAll();
    EXPECT_GE(results.size(), 2u);
    for (const auto& result : results) {
        std::string problems;
        // Each error of a layout goes on its own indented line of the failure message.
        for (const auto& e : result.errors) problems += "\n  " + e;
        EXPECT_TRUE(result.ok()) << result.name << problems;
    }
}

}  // namespace
