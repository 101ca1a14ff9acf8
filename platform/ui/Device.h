#pragma once

#include <string>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {

// The profile of the phone the application believes it runs on. Tests and the desktop host
// set it before launch; the application reads it (system version tests, screen size).
class Device {
public:
    static Device& current();

    // The system version as text ("6.1", "7.0", "8.0"); default "7.0".
    const std::string& systemVersion() const { return systemVersion_; }
    void setSystemVersion(const std::string& version) { systemVersion_ = version; }
    // The version read as a floating-point number (as the application's version tests do).
    double systemVersionNumber() const;
    bool isIOS7OrLater() const { return systemVersionNumber() >= 7.0; }

    std::string systemName() const { return "iPhone OS"; }
    const std::string& model() const { return model_; }
    void setModel(const std::string& model) { model_ = model; }

    // Screen size in points (default 320 x 568) and pixels per point (default 2).
    gfx::Size screenSize() const { return screenSize_; }
    void setScreenSize(gfx::Size size) { screenSize_ = size; }
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }

    // The user's languages, most preferred first (default "zh-Hans", "en").
    const std::vector<std::string>& preferredLanguages() const { return languages_; }
    void setPreferredLanguages(std::vector<std::string> languages) { languages_ = std::move(languages); }

    // Back to the defaults above.
    void reset();

private:
    Device() { reset(); }
    std::string systemVersion_;
    std::string model_;
    gfx::Size screenSize_;
    double scale_ = 2;
    std::vector<std::string> languages_;
};

}  // namespace ui
