#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/CameraSettings.h"
#include "kit/ScanGeometry.h"
#include "kit/GreyFrame.h"

namespace kit {

// Where the barcode scanner's pictures come from. Every source delivers greyscale frames
// in the camera's orientation (see ScanGeometry.h). The scanner's own thread opens the
// source, pulls frames and closes it again; interrupt() and the torch may be called from
// any thread.
class CameraSource {
public:
    virtual ~CameraSource() = default;

    // False only for the source that stands for "no camera".
    virtual bool isAvailable() const { return true; }
    // A short name for messages: the device path, the image file, "no camera".
    virtual std::string description() const = 0;

    // Starts delivering frames; the reason when it cannot. Clears an earlier interrupt().
    virtual std::optional<std::string> open() = 0;
    // The next frame, waiting at most `timeout`; null when none came in time, after
    // interrupt(), or while the source is not open.
    virtual std::shared_ptr<const GreyFrame> nextFrame(std::chrono::milliseconds timeout) = 0;
    // Stops delivering and lets the device go. Closing a closed source does nothing.
    virtual void close() = 0;

    // Makes a waiting nextFrame() return at once, and every later one until open().
    void interrupt();

    // Torch mode 0 (off) or 1 (on); other values are ignored. Kept across open() and
    // close(); a source with a light switches it, the others only record the mode.
    void setTorchMode(int mode);
    int torchMode() const { return torch_.load(); }
    virtual bool hasTorch() const { return false; }

    // The view that shows this source: its size in pixels (screen orientation), its scan
    // crop and the window into which a code is held (upright pixels of the view; empty: the
    // middle of the crop). A live camera ignores it; a source that shows a picture instead
    // of a scene holds the picture into that window, as a person holds up a code.
    struct Viewport {
        int width = 0;
        int height = 0;
        NormalRect crop;
        PixelRect window;
    };
    virtual void setViewport(const Viewport& /*viewport*/) {}

    // The video devices ("videoN") in `folder`, by number.
    static std::vector<std::string> videoDevices(const std::string& folder = "/dev");
    // The source for these settings: the named video device when it exists, else the first
    // video device in `deviceFolder`, else the image file when one is named, else "no camera".
    static std::shared_ptr<CameraSource> choose(const CameraSettings& settings,
                                                const std::string& deviceFolder = "/dev");

protected:
    // Called by setTorchMode() with a valid mode that differs from the last one.
    virtual void applyTorch(int /*mode*/) {}

    void clearInterrupt();
    bool isInterrupted() const;
    // With `lock` held on mutex_: waits until `ready()` holds, interrupt() is called or
    // `deadline` has passed. True when ready() holds and no interrupt came.
    bool waitUntil(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline,
                   const std::function<bool()>& ready);
    // Wakes waitUntil() to test its condition again.
    void notify();

    mutable std::mutex mutex_;

private:
    std::condition_variable wake_;
    bool interrupted_ = false;
    std::atomic<int> torch_{0};
};

}  // namespace kit
