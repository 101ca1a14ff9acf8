#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gfx/Geometry.h"

namespace desktop {

// A phone the application can believe it runs on: the screen it lays out on, in points,
// the phone's own screen that shows it, and the system. A phone larger than the screens the
// application was made for shows them scaled to fill its screen, as such phones ran older
// applications (an iPhone 6 shows the 320 x 568 screen on its 375 x 667).
struct DeviceProfile {
    std::string name;           // the flag's value: "iphone5"
    std::string model;          // for the window title: "iPhone 5"
    gfx::Size screenSize;       // points the application lays out on
    gfx::Size displaySize;      // points of the phone's screen that shows them
    std::string systemVersion;  // "7.0"
};

struct ParsedOptions;

// The flags of the desktop host (those left after --data-dir):
//   --profile iphone5|iphone6   --camera-image FILE   --camera-device DEV
//   --headless   --verbose   --help
// Each flag with a value takes it as the next argument or after "=".
struct DesktopOptions {
    bool help = false;
    bool headless = false;
    bool verbose = false;
    DeviceProfile profile = profiles().front();
    std::string cameraImage;
    std::string cameraDevice;

    // The options, or the message that says what is wrong with the flags.
    static ParsedOptions parse(const std::vector<std::string>& arguments);
    // What --help prints.
    static std::string usage();

    // The known profiles, the default first.
    static const std::vector<DeviceProfile>& profiles();
    static const DeviceProfile* findProfile(const std::string& name);
};

struct ParsedOptions {
    std::optional<DesktopOptions> options;
    std::string error;
};

}  // namespace desktop
