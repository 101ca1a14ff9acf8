#pragma once

#include "kit/CameraSource.h"

// zbar declares its C interface inside namespace zbar when compiled as C++.
namespace zbar {
struct zbar_video_s;
}

namespace kit {

// A V4L2 video device (a webcam) read through zbar's own video input. A webcam's picture
// comes the right way up, so each frame is made greyscale and turned into the camera's
// orientation. The torch switches the device's flash light (V4L2_CID_FLASH_LED_MODE) when
// the device has one; otherwise the mode is only recorded.
class VideoDeviceSource final : public CameraSource {
public:
    explicit VideoDeviceSource(std::string device);
    ~VideoDeviceSource() override;

    std::string description() const override { return device_; }
    std::optional<std::string> open() override;
    std::shared_ptr<const GreyFrame> nextFrame(std::chrono::milliseconds timeout) override;
    void close() override;
    bool hasTorch() const override;

    const std::string& device() const { return device_; }

protected:
    void applyTorch(int mode) override;

private:
    // With mutex_ held.
    void closeLocked();
    void applyTorchLocked(int mode);

    std::string device_;
    zbar::zbar_video_s* video_ = nullptr;
    int fd_ = -1;
    bool hasTorch_ = false;
};

}  // namespace kit
