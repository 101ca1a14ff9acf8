/*
 * Checks how DemoOptions::parse turns an argument list into options or a refusal message: the
 * defaults and the data-folder path they derive, each flag, and a table of command lines that must
 * be refused.
 */
#include "DemoOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>

using demo::DemoOptions;
using demo::UpgradeMode;

namespace {

// Unwraps a successful parse; on a refusal it records a failure with the message and returns
// default options, so the calling test carries on and reports its own mismatches.
DemoOptions parsed(const std::vector<std::string>& args) {
    auto result = DemoOptions::parse(args);
    if (auto* message = std::get_if<std::string>(&result)) {
        ADD_FAILURE() << "refused: " << *message;
        return {};
    }
    return std::get<DemoOptions>(result);
}

}  // namespace

TEST(DemoOptions, DefaultsToTheSampleAccountOnPort8080UnderTheDataFolder) {
    ::setenv("XDG_DATA_HOME", "/tmp/demo-options-xdg", 1);
    const DemoOptions options = parsed({});
    EXPECT_EQ(options.port, 8080);
    EXPECT_EQ(options.account, "demo");
    EXPECT_EQ(options.password, "demo1234");
    EXPECT_FALSE(options.accountGiven);
    EXPECT_EQ(options.upgrade, UpgradeMode::None);
    EXPECT_TRUE(options.smsOn);
    // With XDG_DATA_HOME set, the database sits in a merchant-demo-server folder under it; once
    // that variable is unset, the path falls back to .local/share under HOME.
    EXPECT_EQ(options.db, "/tmp/demo-options-xdg/merchant-demo-server/demo.db");

    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/tmp/demo-options-home", 1);
    EXPECT_EQ(parsed({}).db, "/tmp/demo-options-home/.local/share/merchant-demo-server/demo.db");

    const std::string usage = DemoOptions::usageText();
    for (const char* text :
         {"--port", "--db", "--account", "--password", "--upgrade", "--sms", "\"demo\"", "\"demo1234\""}) {
        EXPECT_NE(usage.find(text), std::string::npos) << text;
    }
}

TEST(DemoOptions, ReadsEveryFlag) {
    const DemoOptions options = parsed({"--port", "18080", "--db", "/tmp/x.db", "--account", "shop",
                                        "--password", "pw", "--upgrade", "forced"});
    EXPECT_EQ(options.port, 18080);
    EXPECT_EQ(options.db, "/tmp/x.db");
    EXPECT_EQ(options.account, "shop");
    EXPECT_EQ(options.password, "pw");
    EXPECT_TRUE(options.accountGiven);
    EXPECT_EQ(options.upgrade, UpgradeMode::Forced);
    EXPECT_EQ(parsed({"--upgrade", "optional"}).upgrade, UpgradeMode::Optional);
    EXPECT_FALSE(parsed({"--sms", "off"}).smsOn);
    EXPECT_TRUE(parsed({"--sms", "on"}).smsOn);
    // Giving only a password is enough to count as a given account.
    EXPECT_TRUE(parsed({"--password", "x"}).accountGiven);
    EXPECT_TRUE(parsed({"--help"}).help);
}

TEST(DemoOptions, RefusesBadCommandLines) {
    // Each case must be refused: a missing value, a non-numeric, out-of-range, negative or
    // trailing-garbage port, an unknown mode, empty strings, an unknown flag, a bare positional
    // value, and an sms value other than on or off.
    const std::vector<std::vector<std::string>> cases = {
        {"--port"},        {"--port", "http"}, {"--port", "65536"},
        {"--port", "-1"},  {"--port", "80x"},  {"--upgrade", "maybe"},
        {"--account", ""}, {"--password", ""}, {"--db", ""},
        {"--verbose"},     {"8080"},           {"--sms", "yes"},
        {"--sms"},
    };
    for (const auto& args : cases) {
        const auto result = DemoOptions::parse(args);
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << args[0];
        EXPECT_FALSE(std::get<std::string>(result).empty());
    }
}
