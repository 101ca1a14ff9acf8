#include "kit/StillImageSource.h"

#include <stb_image.h>

#include <algorithm>

#include "base/Log.h"
#include "base/Text.h"
#include "kit/ScanGeometry.h"

namespace kit {

StillImageSource::StillImageSource(std::string path, std::chrono::milliseconds interval)
    : path_(std::move(path)),
      interval_(interval < std::chrono::milliseconds(1) ? std::chrono::milliseconds(1) : interval) {}

std::optional<GreyFrame> StillImageSource::loadGrey(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<GreyFrame> {
        if (error) *error = "cannot read image " + path + ": " + why;
        return std::nullopt;
    };
    int width = 0, height = 0, channels = 0;
    if (!stbi_info(path.c_str(), &width, &height, &channels)) return fail(stbi_failure_reason());
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return fail(base::format("size %dx%d is not supported", width, height));

    // Grey and alpha, so a transparent background comes out as white paper, not black.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 2);
    if (!data) return fail(stbi_failure_reason());
    GreyFrame frame = GreyFrame::filled(width, height, 255);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        const unsigned grey = data[2 * i], alpha = data[2 * i + 1];
        frame.pixels[i] = static_cast<std::uint8_t>((grey * alpha + 255u * (255u - alpha) + 127u) / 255u);
    }
    stbi_image_free(data);
    return frame;
}

std::optional<std::string> StillImageSource::open() {
    clearInterrupt();
    std::string error;
    auto upright = loadGrey(path_, &error);
    if (!upright) {
        base::logWarning("camera: " + error);
        return error;
    }
    auto frame = std::make_shared<const GreyFrame>(fromScreenOrientation(*upright));
    std::lock_guard lock(mutex_);
    frame_ = std::move(frame);
    due_ = std::chrono::steady_clock::now();
    return std::nullopt;
}

std::shared_ptr<const GreyFrame> StillImageSource::nextFrame(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    if (!frame_) return nullptr;
    const auto due = due_;
    const auto reached = [due] { return std::chrono::steady_clock::now() >= due; };
    if (!waitUntil(lock, std::min(due, deadline), reached) || !frame_) return nullptr;
    due_ = std::max(due + interval_, std::chrono::steady_clock::now());
    return frame_;
}

void StillImageSource::close() {
    std::lock_guard lock(mutex_);
    frame_.reset();
}

}  // namespace kit
