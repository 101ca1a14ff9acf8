#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "DemoCrypto.h"

namespace demo {

// What the upgrade check ("biz_version") answers.
enum class UpgradeMode { None, Optional, Forced };

// The command line of merchant-demo-server.
struct DemoOptions {
    static constexpr const char* kDefaultAccount = "demo";
    static constexpr const char* kDefaultPassword = "demo1234";

    int port = 8080;
    std::filesystem::path db;  // empty: defaultDatabasePath()
    std::string account = kDefaultAccount;
    std::string password = kDefaultPassword;
    // True when --account or --password was given: the account's password is then
    // set again on an existing database, so the flags always take effect.
    bool accountGiven = false;
    UpgradeMode upgrade = UpgradeMode::None;
    // How withdrawals and card bindings are confirmed: a text-message code (on) or the
    // account's login password (off).
    bool smsOn = true;
    bool help = false;
    // PBKDF2 rounds for passwords set by this server (no flag; the tests lower it).
    int passwordIterations = DemoCrypto::kPasswordIterations;

    // $XDG_DATA_HOME/merchant-demo-server/demo.db, or ~/.local/share/... when unset.
    static std::filesystem::path defaultDatabasePath();
    static std::string usageText();

    // The options, or a one-line error message.
    static std::variant<DemoOptions, std::string> parse(const std::vector<std::string>& args);
};

}  // namespace demo
