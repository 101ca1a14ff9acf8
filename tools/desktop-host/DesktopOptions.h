#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gfx/Geometry.h"

namespace desktop {

// A phone the application can believe it runs on: its screen in points and its system.
struct DeviceProfile {
    std::string name;           // the flag's value: "iphone5"
    std::string model;          // for the window title: "iPhone 5"
    gfx::Size screenSize;       // points
    std::string systemVersion;  // "7.0"
};

struct ParsedOptions;

// The flags of the desktop host (those left after --data-dir):
//   --profile iphone5|iphone4|iphone6   --camera-image FILE   --camera-device DEV
//   --headless   --help
// Each flag with a value takes it as the next argument or after "=".
struct DesktopOptions {
    bool help = false;
    bool headless = false;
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
