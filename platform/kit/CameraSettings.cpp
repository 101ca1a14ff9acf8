/*
 * Keeps one process-wide CameraSettings behind a mutex: current() returns a copy and setCurrent()
 * replaces it, both under the lock, so any thread reads a whole value. makeSource prefers the
 * host's own source to choosing one.
 */
#include "kit/CameraSettings.h"

#include <mutex>

#include "kit/CameraSource.h"

namespace kit {

namespace {

std::mutex& settingsMutex() {
    static std::mutex mutex;
    return mutex;
}

CameraSettings& processSettings() {
    static CameraSettings settings;
    return settings;
}

}  // namespace

CameraSettings CameraSettings::current() {
    std::lock_guard lock(settingsMutex());
    return processSettings();
}

void CameraSettings::setCurrent(CameraSettings settings) {
    std::lock_guard lock(settingsMutex());
    processSettings() = std::move(settings);
}

std::shared_ptr<CameraSource> CameraSettings::makeSource(const std::string& deviceFolder) const {
    // The same shared source is handed to every caller; it is not copied.
    if (source) return source;
    return CameraSource::choose(*this, deviceFolder);
}

}  // namespace kit
