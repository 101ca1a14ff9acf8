/*
 * Parses the command line into DemoOptions, checking each flag's value and returning a one-line
 * error instead of throwing, and supplies the default data path and the usage text. Arguments are
 * read left to right, so a flag given twice keeps its last value.
 */
#include "DemoOptions.h"

#include <charconv>
#include <cstdlib>

namespace demo {

namespace fs = std::filesystem;

fs::path DemoOptions::defaultDatabasePath() {
    fs::path base;
    // An empty variable counts as unset and falls through to HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".local" / "share";
    } else {
        // With neither variable set, the data goes under the working directory, e.g.
        // ./merchant-demo-server/demo.db.
        base = fs::current_path();
    }
    return base / "merchant-demo-server" / "demo.db";
}

std::string DemoOptions::usageText() {
    return std::string(
               "usage: merchant-demo-server [options]\n"
               "A local demo of the platform's server for the merchant application.\n"
               "It listens on 127.0.0.1 only and answers form-encoded POSTs (the application\n"
               "posts to http://127.0.0.1:8080/biz/index.php).\n"
               "\n"
               "  --port N          port to listen on (default 8080; 0 picks a free one)\n"
               "  --db FILE         SQLite file of the demo data (default: ") +
           defaultDatabasePath().string() +
           ")\n"
           "                    created with a small shop's sample data on first start\n"
           "  --account NAME    the sample account's name (default \"" +
           kDefaultAccount +
           "\")\n"
           "  --password PW     the sample account's password (default \"" +
           kDefaultPassword +
           "\")\n"
           "                    given on a later start, it resets that account's password\n"
           "  --upgrade MODE    what the upgrade check answers: none, optional or forced\n"
           "                    (default none)\n"
           "  --sms on|off      confirm withdrawals and card bindings with a text-message\n"
           "                    code (printed on standard output, default on) or with the\n"
           "                    login password (off)\n"
           "  --help            show this text\n";
}

std::variant<DemoOptions, std::string> DemoOptions::parse(const std::vector<std::string>& args) {
    DemoOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Help takes no value and does not stop parsing, so a later bad flag still returns an
        // error.
        if (flag == "--help" || flag == "-h") {
            options.help = true;
            continue;
        }
        // Unknown flags are refused before a value is looked for, so a lone "--foo" reports
        // unknown, not missing value.
        if (flag != "--port" && flag != "--db" && flag != "--account" && flag != "--password" &&
            flag != "--upgrade" && flag != "--sms") {
            return "unknown option: " + flag;
        }
        if (i + 1 >= args.size()) return flag + " needs a value";
        // Advancing i consumes the value, so it is never read as a flag: "--account --port" names
        // the account "--port".
        const std::string& value = args[++i];
        if (flag == "--port") {
            int port = -1;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
            // The whole text must be a number: "80x" leaves end short, "-1" and "70000" fall
            // outside 0 to 65535, and an int overflow sets error.
            if (error != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535) {
                return "--port needs a number from 0 to 65535, not \"" + value + "\"";
            }
            options.port = port;
        } else if (flag == "--db") {
            if (value.empty()) return "--db needs a file name";
            options.db = value;
        } else if (flag == "--account") {
            if (value.empty()) return "--account needs a name";
            options.account = value;
            options.accountGiven = true;
        } else if (flag == "--password") {
            if (value.empty()) return "--password needs a password";
            options.password = value;
            // A password alone also sets accountGiven, so the default account's password is reset.
            options.accountGiven = true;
        } else if (flag == "--sms") {
            if (value != "on" && value != "off") return "--sms needs on or off, not \"" + value + "\"";
            options.smsOn = value == "on";
        } else if (value == "none") {
            options.upgrade = UpgradeMode::None;
        } else if (value == "optional") {
            options.upgrade = UpgradeMode::Optional;
        } else if (value == "forced") {
            options.upgrade = UpgradeMode::Forced;
        } else {
            return "--upgrade needs none, optional or forced, not \"" + value + "\"";
        }
    }
    // An empty path here means no --db was given, since an empty --db value is refused above.
    if (options.db.empty()) options.db = defaultDatabasePath();
    return options;
}

}  // namespace demo
