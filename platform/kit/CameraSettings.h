#pragma once

#include <memory>
#include <string>

namespace kit {

class CameraSource;

// Which camera the barcode reader uses, as the host configures it. The process keeps one
// set of settings: the host sets it at start-up (the desktop host from its command line),
// and every barcode reader view made without a source of its own takes its camera from it.
struct CameraSettings {
    std::string device;     // a video device, e.g. "/dev/video2"; empty: the first one present
    std::string imageFile;  // a PNG shown as the camera picture when no video device is present
    // A source the host made itself (a frame feed of its own capture, or a test's); when set
    // it is used as it is, in place of any device or image file.
    std::shared_ptr<CameraSource> source = nullptr;

    // Any thread: the process's settings (all empty until a host sets them).
    static CameraSettings current();
    static void setCurrent(CameraSettings settings);

    // The source these settings name: `source` when set, else the named video device when it
    // exists, the first video device in `deviceFolder`, the image file, or "no camera".
    std::shared_ptr<CameraSource> makeSource(const std::string& deviceFolder = "/dev") const;
};

}  // namespace kit
