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
    std::lock_guard lock(mutex_);
    upright_ = std::move(upright);
    compose();
    due_ = std::chrono::steady_clock::now();
    return std::nullopt;
}

void StillImageSource::setViewport(int width, int height, const NormalRect& crop) {
    std::lock_guard lock(mutex_);
    if (width <= 0 || height <= 0) {
        viewport_.reset();
    } else {
        viewport_ = std::make_tuple(width, height, crop);
    }
    if (upright_) compose();
}

void StillImageSource::compose() {
    const GreyFrame shown =
        viewport_ ? placeInCrop(*upright_, std::get<0>(*viewport_), std::get<1>(*viewport_), std::get<2>(*viewport_))
                  : *upright_;
    frame_ = std::make_shared<const GreyFrame>(fromScreenOrientation(shown));
}

GreyFrame StillImageSource::placeInCrop(const GreyFrame& picture, int width, int height, const NormalRect& crop) {
    constexpr std::uint8_t kSurround = 40;
    GreyFrame out = GreyFrame::filled(width, height, kSurround);
    if (!picture.isValid()) return out;
    // The crop in frame coordinates, turned to the screen: frame x runs along the screen's
    // height, frame y across its width from the right.
    const PixelRect inFrame = scanCropToPixels(crop, height, width);
    const double top = inFrame.x, bottom = inFrame.x + inFrame.width;
    const double left = width - (inFrame.y + inFrame.height), right = width - inFrame.y;
    const double boxW = right - left, boxH = bottom - top;
    if (inFrame.isEmpty() || boxW <= 0 || boxH <= 0) return out;
    // A little margin inside the crop keeps the code's quiet zone in the scanned area.
    const double fit = 0.9 * std::min(boxW / picture.width, boxH / picture.height);
    const double w = picture.width * fit, h = picture.height * fit;
    const double x0 = left + (boxW - w) / 2, y0 = top + (boxH - h) / 2;
    for (int y = std::max(0, static_cast<int>(y0)); y < std::min(height, static_cast<int>(y0 + h)); ++y) {
        const int sy = std::clamp(static_cast<int>((y - y0) / fit), 0, picture.height - 1);
        for (int x = std::max(0, static_cast<int>(x0)); x < std::min(width, static_cast<int>(x0 + w)); ++x) {
            const int sx = std::clamp(static_cast<int>((x - x0) / fit), 0, picture.width - 1);
            out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                picture.at(sx, sy);
        }
    }
    return out;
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
    upright_.reset();
}

}  // namespace kit
