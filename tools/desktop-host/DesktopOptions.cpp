/*
 * Turns the desktop host's command-line flags into a DesktopOptions or a one-line error, and
 * builds the --help text from the same profile table, so that both always list the profiles in the
 * same order. Each parse starts from default options, walks the arguments left to right and stops
 * at the first bad flag; a later flag of the same kind overrides an earlier one. The profile table
 * is a function-local static built on first use, so the pointers findProfile returns stay valid
 * for the life of the process.
 */
#include "DesktopOptions.h"

namespace desktop {

const std::vector<DeviceProfile>& DesktopOptions::profiles() {
    // Every screen of the application is laid out for 320 x 568 points: a shorter phone
    // would hide keys under the keyboard and cut off what they show.
    static const std::vector<DeviceProfile> known = {
        {"iphone5", "iPhone 5", {320, 568}, {320, 568}, "7.0"},
        {"iphone6", "iPhone 6", {320, 568}, {375, 667}, "8.0"},
    };
    return known;
}

// A linear search with an exact, case-sensitive match; "iPhone5" finds nothing and gives nullptr.
const DeviceProfile* DesktopOptions::findProfile(const std::string& name) {
    for (const auto& p : profiles()) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

std::string DesktopOptions::usage() {
    std::string profileNames;
    for (const auto& p : profiles()) {
        // A separator goes before every name but the first, giving "iphone5|iphone6".
        if (!profileNames.empty()) profileNames += "|";
        profileNames += p.name;
    }
    std::string text = "usage: merchant [--data-dir DIR] [--profile " + profileNames +
                       "] [--camera-image FILE] [--camera-device DEV] [--headless] [--verbose] [--help]\n"
                       "\n"
                       "  --data-dir DIR        keep the application's Documents and Caches in DIR\n"
                       "                        (default $XDG_DATA_HOME/merchant)\n"
                       "  --profile NAME        the phone to show:\n";
    // Drops any fraction of the size: 320.0 x 568.0 prints as "320x568".
    auto size = [](gfx::Size s) {
        return std::to_string(static_cast<int>(s.width)) + "x" + std::to_string(static_cast<int>(s.height));
    };
    for (const auto& p : profiles()) {
        // A profile whose phone screen differs from its layout size is described as scaled, as for
        // iphone6, whose 320x568 points fill its 375x667.
        const bool scaled = !(p.displaySize == p.screenSize);
        text += "                          " + p.name + "  " + p.model + ", " + size(p.screenSize) +
                " points" + (scaled ? " scaled to fill its " + size(p.displaySize) : std::string()) +
                ", iOS " + p.systemVersion + (&p == &profiles().front() ? " (default)" : "") + "\n";
    }
    text +=
        "  --camera-image FILE   the scan screen's camera shows this picture (PNG or JPEG)\n"
        "                        when no video device is present\n"
        "  --camera-device DEV   the video device to scan with (default: the first /dev/video*)\n"
        "  --headless            run without a window (no display needed)\n"
        "  --verbose             also log the debug detail (each request's keys, SQL, drawing)\n"
        "  --help                this text\n"
        "\n"
        "In the window the mouse is the finger (press, drag, release) and the keyboard types\n"
        "into the focused field, as do clicks on the phone's keyboard; Backspace deletes,\n"
        "Ctrl+V pastes, Return ends editing (in the sign-in's account field it goes on to the\n"
        "password field). Closing the window ends the application.\n";
    return text;
}

ParsedOptions DesktopOptions::parse(const std::vector<std::string>& arguments) {
    DesktopOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string flag = arguments[i];
        std::optional<std::string> inlineValue;
        // Only an argument starting with "--" is split at its first "=": "--profile=iphone6" gives
        // the flag "--profile" and the value "iphone6", while "-h=1" stays whole and falls to the
        // unknown-flag branch.
        if (const auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = flag.substr(eq + 1);
            flag.resize(eq);
        }
        // The value of a flag that takes one.
        auto value = [&](std::string& out) -> bool {
            if (inlineValue) {
                out = *inlineValue;
            } else if (i + 1 < arguments.size()) {
                // Consumes the next argument as the value whatever it looks like, so
                // "--camera-image --headless" takes "--headless" as the file name.
                out = arguments[++i];
            } else {
                return false;
            }
            // An empty value, whether "--profile=" or an empty next argument, counts as missing
            // and gives the flag's "needs" error.
            return !out.empty();
        };
        // Any "=" counts as a value, even an empty one: "--help=" is refused as taking a value.
        auto noValue = [&] { return !inlineValue; };

        if (flag == "--help" || flag == "-h") {
            if (!noValue()) return {std::nullopt, "merchant: " + flag + " takes no value"};
            options.help = true;
        } else if (flag == "--headless") {
            if (!noValue()) return {std::nullopt, "merchant: --headless takes no value"};
            options.headless = true;
        } else if (flag == "--verbose") {
            if (!noValue()) return {std::nullopt, "merchant: --verbose takes no value"};
            options.verbose = true;
        } else if (flag == "--profile") {
            std::string name;
            if (!value(name)) return {std::nullopt, "merchant: --profile needs a phone: iphone5 or iphone6"};
            const DeviceProfile* p = findProfile(name);
            if (!p)
                return {std::nullopt, "merchant: unknown profile \"" + name + "\"; use iphone5 or iphone6"};
            options.profile = *p;
        } else if (flag == "--camera-image") {
            if (!value(options.cameraImage))
                return {std::nullopt, "merchant: --camera-image needs a picture file"};
        } else if (flag == "--camera-device") {
            if (!value(options.cameraDevice))
                return {std::nullopt, "merchant: --camera-device needs a video device"};
        } else if (flag == "--data-dir") {
            // The application takes "--data-dir DIR"; one left here had no folder after it.
            return {std::nullopt, "merchant: --data-dir needs a folder after a space: --data-dir DIR"};
        } else {
            // Quotes the argument as given, with any "=value" still attached, not the trimmed
            // flag.
            return {std::nullopt, "merchant: unknown flag \"" + arguments[i] + "\"; see merchant --help"};
        }
    }
    return {options, {}};
}

}  // namespace desktop
