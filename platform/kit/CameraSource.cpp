/*
 * Base-class plumbing for sources: an interrupt flag and a condition variable guarded by mutex_,
 * which subclasses use to wait for frames; torch-mode bookkeeping; and picking a concrete source
 * from the settings. interrupt() sets the flag and wakes waiters, waitUntil() reports false once
 * it is set, and a subclass's open() is expected to clear it again.
 */
#include "kit/CameraSource.h"

#include <algorithm>
#include <filesystem>

#include "base/Log.h"
#include "base/Text.h"
#include "kit/NoCameraSource.h"
#include "kit/StillImageSource.h"
#include "kit/VideoDeviceSource.h"

namespace kit {

void CameraSource::interrupt() {
    {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
    }
    // Notifies after the lock is released, so woken waiters do not block on it straight away.
    wake_.notify_all();
}

void CameraSource::clearInterrupt() {
    std::lock_guard lock(mutex_);
    interrupted_ = false;
}

bool CameraSource::isInterrupted() const {
    std::lock_guard lock(mutex_);
    return interrupted_;
}

bool CameraSource::waitUntil(std::unique_lock<std::mutex>& lock,
                             std::chrono::steady_clock::time_point deadline,
                             const std::function<bool()>& ready) {
    wake_.wait_until(lock, deadline, [&] { return interrupted_ || ready(); });
    // wait_until also returns at the deadline, so the condition is tested again: a timeout or an
    // interrupt gives false.
    return !interrupted_ && ready();
}

void CameraSource::notify() {
    wake_.notify_all();
}

void CameraSource::setTorchMode(int mode) {
    if (mode != 0 && mode != 1) {
        base::logWarning(base::format("camera: torch mode %d ignored (0 off, 1 on)", mode));
        return;
    }
    // exchange stores the new mode and returns the old one, so setting 1 twice calls applyTorch
    // only once.
    if (torch_.exchange(mode) != mode) applyTorch(mode);
}

std::vector<std::string> CameraSource::videoDevices(const std::string& folder) {
    std::vector<std::pair<long, std::string>> found;
    std::error_code ec;
    // A missing or unreadable folder ends the loop through `ec` without throwing, keeping whatever
    // was already found.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // "video" alone is skipped, and the digit test then drops names such as "videox", so
        // "video0" gives the number "0".
        if (!base::startsWith(name, "video") || name.size() == 5) continue;
        const std::string number = name.substr(5);
        if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        found.emplace_back(base::longLongValue(number), it->path().string());
    }
    // Sorts by number, so video2 comes before video10, where a string sort would put video10
    // first.
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& [number, path] : found) paths.push_back(std::move(path));
    return paths;
}

std::shared_ptr<CameraSource> CameraSource::choose(const CameraSettings& settings,
                                                   const std::string& deviceFolder) {
    std::error_code ec;
    if (!settings.device.empty()) {
        if (std::filesystem::exists(settings.device, ec))
            return std::make_shared<VideoDeviceSource>(settings.device);
        // A named device that is missing is logged, and the search falls back to the first device
        // in the folder.
        base::logWarning("camera: video device " + settings.device + " not found");
    }
    const auto devices = videoDevices(deviceFolder);
    if (!devices.empty()) return std::make_shared<VideoDeviceSource>(devices.front());
    if (!settings.imageFile.empty()) return std::make_shared<StillImageSource>(settings.imageFile);
    return std::make_shared<NoCameraSource>();
}

}  // namespace kit
