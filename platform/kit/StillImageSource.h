#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/CameraSource.h"

namespace kit {

// Shows a picture from a PNG (or any format stb_image reads) as the camera picture: for a
// machine without a camera, and for demonstrations. The file holds the picture the right
// way up (transparent parts count as white paper). It is read at open() and delivered again
// and again, at once after open() and then once every `interval`: in the camera's
// orientation in grey for the scanner, with the colour picture as the frame's preview.
// Once the view is known (setViewport), the picture is held into the view's scan window,
// scaled to fit it, on a dark surround filling the view, as a person holds a code up to the
// camera; the frame is then the view's size.
class StillImageSource final : public CameraSource {
public:
    static constexpr std::chrono::milliseconds kDefaultInterval{100};
    // Larger pictures are refused rather than decoded.
    static constexpr int kMaxSide = 8192;

    // An upright colour picture, 8-bit RGB, rows top to bottom without padding.
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgb;
        bool isValid() const {
            return width > 0 && height > 0 &&
                   rgb.size() == 3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        }
    };

    explicit StillImageSource(std::string path, std::chrono::milliseconds interval = kDefaultInterval);

    std::string description() const override { return "image " + path_; }
    std::optional<std::string> open() override;
    std::shared_ptr<const GreyFrame> nextFrame(std::chrono::milliseconds timeout) override;
    void close() override;

    const std::string& path() const { return path_; }
    void setViewport(const Viewport& viewport) override;

    // The picture held into the viewport's window (what the view shows).
    static Picture holdUp(const Picture& picture, const Viewport& viewport);
    // The frame for a picture: its grey in the camera's orientation, the colour as preview.
    static GreyFrame frameOf(const Picture& upright);

    // Reads an image file as a colour picture the right way up; the reason on failure.
    static std::optional<Picture> load(const std::string& path, std::string* error = nullptr);
    // The same in grey.
    static std::optional<GreyFrame> loadGrey(const std::string& path, std::string* error = nullptr);

private:
    std::string path_;
    std::chrono::milliseconds interval_;
    void compose();  // with mutex_ held
    std::optional<Picture> upright_;
    std::optional<Viewport> viewport_;
    std::shared_ptr<const GreyFrame> frame_;
    std::chrono::steady_clock::time_point due_;
};

}  // namespace kit
