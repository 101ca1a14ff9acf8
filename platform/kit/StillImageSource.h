#pragma once

#include <optional>
#include <tuple>

#include "kit/CameraSource.h"

namespace kit {

// Shows a picture from a PNG (or any format stb_image reads) as the camera picture: for a
// machine without a camera, and for demonstrations. The file holds the picture the right
// way up, as the screen would show it; it is read at open(), made greyscale (transparent
// parts count as white paper), turned into the camera's orientation, and delivered again
// and again: at once after open(), then once every `interval`.
class StillImageSource final : public CameraSource {
public:
    static constexpr std::chrono::milliseconds kDefaultInterval{100};
    // Larger pictures are refused rather than decoded.
    static constexpr int kMaxSide = 8192;

    explicit StillImageSource(std::string path, std::chrono::milliseconds interval = kDefaultInterval);

    std::string description() const override { return "image " + path_; }
    std::optional<std::string> open() override;
    std::shared_ptr<const GreyFrame> nextFrame(std::chrono::milliseconds timeout) override;
    void close() override;

    const std::string& path() const { return path_; }
    // From now on the picture is delivered inside the crop of a view of this size, scaled
    // to fit, on a dark surround.
    void setViewport(int width, int height, const NormalRect& crop) override;
    // The picture placed in the crop of a view, the right way up (what the view shows).
    static GreyFrame placeInCrop(const GreyFrame& picture, int width, int height, const NormalRect& crop);

    // Reads an image file as a greyscale picture the right way up; the reason on failure.
    static std::optional<GreyFrame> loadGrey(const std::string& path, std::string* error = nullptr);

private:
    std::string path_;
    std::chrono::milliseconds interval_;
    void compose();  // with mutex_ held
    std::optional<GreyFrame> upright_;
    std::optional<std::tuple<int, int, NormalRect>> viewport_;
    std::shared_ptr<const GreyFrame> frame_;
    std::chrono::steady_clock::time_point due_;
};

}  // namespace kit
