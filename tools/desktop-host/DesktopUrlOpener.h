#pragma once

#include <functional>
#include <string>
#include <vector>

namespace desktop {

// Where the application's URL openings go on a desktop: web links to the desktop's browser
// (xdg-open), a telephone number to an alert that shows it (a computer does not dial), and
// anything else only to the log.
class DesktopUrlOpener {
public:
    enum class Kind { Browser, Telephone, Ignored };
    struct Decision {
        Kind kind = Kind::Ignored;
        std::string number;  // for Telephone: the number as the URL gives it
        bool operator==(const Decision&) const = default;
    };
    static Decision decide(const std::string& url);

    // Starts a program with an argument vector (no shell); false when it could not start.
    using Spawn = std::function<bool(const std::vector<std::string>& argv)>;
    explicit DesktopUrlOpener(Spawn spawn = spawnDetached);

    // Acts on the decision for `url` (main thread: the telephone alert is a view).
    void open(const std::string& url) const;

    // Starts argv[0] (searched in PATH) with posix_spawn and reaps it when it ends.
    static bool spawnDetached(const std::vector<std::string>& argv);

    static constexpr const char* kPhoneTitle = "拨打电话";
    static constexpr const char* kPhoneNote = "本机不能拨打电话，请用手机拨打";
    static constexpr const char* kPhoneButton = "知道了";

private:
    Spawn spawn_;
};

}  // namespace desktop
