#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kit/BarcodeDecoder.h"
#include "kit/CameraSource.h"
#include "kit/ScanGeometry.h"

namespace kit {

// Reads codes from a camera source on a thread of its own and reports each picture in
// which it found any. Everything here except latestFrame() and framesScanned() is called
// on the main thread, and every handler runs there, on a later turn of the main run loop.
// No handler runs after stop() has returned, nor after the scanner is gone.
class BarcodeScanner {
public:
    // The codes of one picture, in zbar's order, and that picture (camera orientation).
    using ReadHandler = std::function<void(const std::vector<BarcodeSymbol>& symbols,
                                           const std::shared_ptr<const GreyFrame>& image)>;
    // The source could not be opened ("no camera", a device that failed, a missing file).
    using ErrorHandler = std::function<void(const std::string& error)>;
    // A new picture is available from latestFrame(). Calls are coalesced: while one is
    // waiting to run, newer pictures add no further call.
    using FrameHandler = std::function<void()>;

    // Without a source the scanner has no camera.
    explicit BarcodeScanner(std::shared_ptr<CameraSource> source = nullptr);
    ~BarcodeScanner();
    BarcodeScanner(const BarcodeScanner&) = delete;
    BarcodeScanner& operator=(const BarcodeScanner&) = delete;

    // Replaces the source; a running scanner stops and starts again on the new one, which
    // takes over the torch mode.
    void setSource(std::shared_ptr<CameraSource> source);
    const std::shared_ptr<CameraSource>& source() const { return source_; }
    // False when there is no camera behind the source.
    bool isCameraAvailable() const;

    // The part of each picture that is decoded, in normalised coordinates of the camera
    // frame (see ScanGeometry.h); (0, 0, 1, 1), the whole picture, by default. Takes effect
    // from the next picture.
    void setScanCrop(NormalRect crop);
    NormalRect scanCrop() const;

    // 0 off, 1 on; passed to the source (other values are ignored).
    void setTorchMode(int mode);
    int torchMode() const;

    void setReadHandler(ReadHandler handler);
    void setErrorHandler(ErrorHandler handler);
    void setFrameHandler(FrameHandler handler);

    // Opens the source and starts decoding on the scanner's thread. Does nothing while
    // running.
    void start();
    // Stops decoding, closes the source and waits for the thread. Safe to call at any time
    // and more than once; handlers already posted are dropped.
    void stop();
    // True from start() until stop(), or until the source failed to open.
    bool isRunning() const;

    // Any thread: the last picture the source delivered (kept after stop()), or null.
    std::shared_ptr<const GreyFrame> latestFrame() const;
    // Any thread: how many pictures have been decoded since the scanner was made.
    std::uint64_t framesScanned() const;

private:
    // Shared by the scanner, its thread and the tasks it posts to the main loop, so that a
    // posted task can still check its generation after the scanner is gone.
    struct State;
    static void run(std::shared_ptr<State> state, std::shared_ptr<CameraSource> source,
                    std::uint64_t generation);

    std::shared_ptr<State> state_;
    std::shared_ptr<CameraSource> source_;
    std::thread thread_;
    int torchMode_ = 0;
};

}  // namespace kit
