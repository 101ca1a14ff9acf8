/*
 * Keeps one process-wide device profile, created on first use and given its defaults by reset.
 */
#include "ui/Device.h"

#include "base/Text.h"

namespace ui {

Device& Device::current() {
    static Device device;
    return device;
}

double Device::systemVersionNumber() const { return base::doubleValue(systemVersion_); }

void Device::reset() {
    systemVersion_ = "7.0";
    model_ = "iPhone";
    screenSize_ = {320, 568};
    scale_ = 2;
    languages_ = {"zh-Hans", "en"};
}

}  // namespace ui
