/*
 * Captures webcam pictures with zbar's video input and hands them out as grey frames in the
 * camera's orientation. open() creates the zbar video handle, negotiates a format, starts capture
 * and probes the V4L2 flash control through the device's descriptor. nextFrame() polls that
 * descriptor in short slices so interrupts are noticed, then converts one image to grey and copies
 * it out. close() and the destructor switch the light off before stopping capture, and mutex_
 * guards opening, closing and the light.
 */
#include "kit/VideoDeviceSource.h"

#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <zbar.h>

#include <algorithm>
#include <cerrno>

#include "base/Log.h"
#include "base/Text.h"
#include "kit/ScanGeometry.h"

using namespace zbar;  // the C interface, which zbar.h declares inside namespace zbar

namespace kit {

namespace {

// The 8-bit greyscale format each captured image is converted to before its pixels are copied.
constexpr unsigned long kY800 = zbar_fourcc('Y', '8', '0', '0');
// nextFrame() waits in slices of this length so that interrupt() is noticed promptly.
constexpr std::chrono::milliseconds kPollSlice{50};

std::string videoError(zbar_video_t* video, const char* what) {
    // The error text from zbar, trimmed. When it is empty only `what` is returned, for example
    // "cannot start capture".
    std::string text = base::trim(zbar_video_error_string(video, 0));
    return std::string(what) + (text.empty() ? std::string() : ": " + text);
}

}  // namespace

VideoDeviceSource::VideoDeviceSource(std::string device) : device_(std::move(device)) {}

VideoDeviceSource::~VideoDeviceSource() {
    std::lock_guard lock(mutex_);
    // Closing here stops capture and turns the light off when the object goes away still open.
    closeLocked();
}

std::optional<std::string> VideoDeviceSource::open() {
    clearInterrupt();
    std::lock_guard lock(mutex_);
    // Opening again while already open changes nothing and reports success.
    if (video_) return std::nullopt;
    zbar_video_t* video = zbar_video_create();
    if (!video) return "cannot open " + device_;
    auto fail = [&](const char* what) {
        std::string error = videoError(video, what);
        zbar_video_destroy(video);
        base::logWarning("camera: " + device_ + ": " + error);
        return std::optional<std::string>(device_ + ": " + error);
    };
    // Each failure after creation goes through fail, which destroys the half-set-up handle so
    // nothing is left open.
    if (zbar_video_open(video, device_.c_str()) < 0) return fail("cannot open the device");
    if (zbar_negotiate_format(video, nullptr) < 0) return fail("no usable picture format");
    if (zbar_video_enable(video, 1) < 0) return fail("cannot start capture");
    video_ = video;
    // The descriptor serves both for polling in nextFrame() and for the light's ioctl calls; a
    // negative one rules out both.
    fd_ = zbar_video_get_fd(video);

    hasTorch_ = false;
    if (fd_ >= 0) {
        v4l2_queryctrl query{};
        query.id = V4L2_CID_FLASH_LED_MODE;
        // The light counts as present only when the device knows the flash control and has not
        // disabled it.
        hasTorch_ = ioctl(fd_, VIDIOC_QUERYCTRL, &query) == 0 && !(query.flags & V4L2_CTRL_FLAG_DISABLED);
    }
    // A torch mode chosen before opening is applied now that the device is known.
    applyTorchLocked(torchMode());
    base::logInfo(base::format("camera: %s open, %dx%d%s", device_.c_str(), zbar_video_get_width(video),
                               zbar_video_get_height(video), hasTorch_ ? ", with a light" : ""));
    return std::nullopt;
}

std::shared_ptr<const GreyFrame> VideoDeviceSource::nextFrame(std::chrono::milliseconds timeout) {
    if (!video_) return nullptr;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (fd_ >= 0) {
        // Wait for a filled buffer in short slices, so that an interrupt is not missed.
        for (;;) {
            if (isInterrupted()) return nullptr;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left <= std::chrono::milliseconds(0)) return nullptr;
            pollfd wait{fd_, POLLIN, 0};
            // Each poll waits for the time left or 50 ms, whichever is less, so interrupt() and
            // the deadline are checked between slices.
            const int ready = poll(&wait, 1, static_cast<int>(std::min(left, kPollSlice).count()));
            if (ready > 0 && (wait.revents & POLLIN)) break;
            // An event other than readable data, or a poll error other than an interrupted call,
            // means the device is gone. A timeout or EINTR just tries again.
            if (ready > 0 || (ready < 0 && errno != EINTR)) {
                base::logWarning("camera: " + device_ + " stopped delivering pictures");
                return nullptr;
            }
        }
    }
    if (isInterrupted()) return nullptr;

    zbar_image_t* image = zbar_video_next_image(video_);
    if (!image) return nullptr;
    zbar_image_t* grey = zbar_image_convert(image, kY800);
    zbar_image_destroy(image);  // hands the capture buffer back to the device
    if (!grey) return nullptr;

    GreyFrame upright;
    upright.width = static_cast<int>(zbar_image_get_width(grey));
    upright.height = static_cast<int>(zbar_image_get_height(grey));
    const auto* data = static_cast<const std::uint8_t*>(zbar_image_get_data(grey));
    const std::size_t size =
        static_cast<std::size_t>(upright.width) * static_cast<std::size_t>(upright.height);
    // Pixels are copied only when the converted data covers width × height bytes. Otherwise the
    // frame stays empty, fails isValid() and nothing is returned.
    if (data && size > 0 && zbar_image_get_data_length(grey) >= size)
        upright.pixels.assign(data, data + size);
    zbar_image_destroy(grey);
    if (!upright.isValid()) return nullptr;
    return std::make_shared<const GreyFrame>(fromScreenOrientation(upright));
}

void VideoDeviceSource::close() {
    std::lock_guard lock(mutex_);
    closeLocked();
}

void VideoDeviceSource::closeLocked() {
    if (!video_) return;
    // The light goes off before capture stops, while the descriptor is still usable.
    if (hasTorch_) applyTorchLocked(0);
    zbar_video_enable(video_, 0);
    zbar_video_destroy(video_);
    video_ = nullptr;
    // Clearing the handle and the descriptor makes nextFrame() return nothing and lets open()
    // start again.
    fd_ = -1;
}

bool VideoDeviceSource::hasTorch() const {
    std::lock_guard lock(mutex_);
    return hasTorch_;
}

void VideoDeviceSource::applyTorch(int mode) {
    std::lock_guard lock(mutex_);
    applyTorchLocked(mode);
}

void VideoDeviceSource::applyTorchLocked(int mode) {
    // Without an open device or a light this does nothing; any nonzero mode switches the torch on.
    if (!video_ || !hasTorch_) return;
    v4l2_control control{};
    control.id = V4L2_CID_FLASH_LED_MODE;
    control.value = mode ? V4L2_FLASH_LED_MODE_TORCH : V4L2_FLASH_LED_MODE_NONE;
    if (ioctl(fd_, VIDIOC_S_CTRL, &control) != 0)
        base::logWarning("camera: " + device_ + ": the light cannot be switched");
}

}  // namespace kit
