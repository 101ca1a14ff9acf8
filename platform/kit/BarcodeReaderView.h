#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/BarcodeDecoder.h"
#include "kit/BarcodeScanner.h"
#include "kit/CameraSource.h"
#include "kit/ScanGeometry.h"
#include "ui/View.h"

namespace gfx {
class Image;
}

namespace kit {

class BarcodeReaderView;

// What a barcode reader view's delegate answers, one small interface per call.

// Codes were found in a picture: the symbols of that one picture in zbar's order (the
// reader never reports an empty set) and the picture the right way up. Main thread.
class BarcodeReaderViewDelegate {
public:
    virtual ~BarcodeReaderViewDelegate() = default;
    virtual void readerViewDidReadSymbols(BarcodeReaderView* reader, const std::vector<BarcodeSymbol>& symbols,
                                          const std::shared_ptr<const gfx::Image>& image) = 0;
};

// Optional: the camera could not be started (no camera, a device that failed, a missing
// picture file); the reader stays dark. Main thread.
class BarcodeReaderViewFailureDelegate {
public:
    virtual ~BarcodeReaderViewFailureDelegate() = default;
    virtual void readerViewDidFailToStart(BarcodeReaderView* reader, const std::string& error) = 0;
};

// The camera picture with a barcode reader behind it. The view shows the latest picture of
// its camera source, turned the right way up (in colour when the source gives one) and
// scaled to fill its bounds, centred (the overflow is cut off), on black; it stays black
// without a camera. Decoding is the BarcodeScanner's, on
// a thread of its own; the delegate hears of reads on the main thread, and of nothing after
// stop() or once the view is gone.
class BarcodeReaderView : public ui::View {
public:
    // Without a source the view takes the camera that the process's CameraSettings name.
    explicit BarcodeReaderView(const gfx::Rect& frame, std::shared_ptr<CameraSource> source = nullptr);
    ~BarcodeReaderView() override;

    // Kept weakly; it answers the BarcodeReaderView*Delegate interfaces it implements.
    std::shared_ptr<ui::Object> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ui::Object>& delegate) { delegate_ = delegate; }

    // Replaces the camera; a running reader starts again on the new one.
    void setSource(std::shared_ptr<CameraSource> source);
    const std::shared_ptr<CameraSource>& source() const { return scanner_.source(); }
    // False when there is no camera behind the source.
    bool isCameraAvailable() const { return scanner_.isCameraAvailable(); }
    // Why the camera did not start, empty when it did or has not been started.
    const std::string& cameraError() const { return cameraError_; }

    // 0 off, 1 on (other values are ignored); a camera with a light switches it.
    void setTorchMode(int mode) { scanner_.setTorchMode(mode); }
    int torchMode() const { return scanner_.torchMode(); }

    // The part of each picture that is decoded, in normalised coordinates of the camera
    // picture, whose x axis runs down the screen (see ScanGeometry.h); the whole picture by
    // default.
    void setScanCrop(NormalRect crop);
    NormalRect scanCrop() const { return scanner_.scanCrop(); }
    // Where a camera that shows a picture instead of a scene holds it up (the scan screen's
    // window, in the view's coordinates); the middle of the scan crop while none is set.
    void setPictureWindow(const gfx::Rect& window);

    // Starts capture and decoding; does nothing while running.
    void start();
    // Stops capture and decoding; safe at any time and more than once.
    void stop();
    bool isRunning() const { return scanner_.isRunning(); }

    // The picture shown now (upright), null before the first one.
    const std::shared_ptr<const gfx::Image>& currentImage() const { return image_; }
    const BarcodeScanner& scanner() const { return scanner_; }

    void draw(gfx::Canvas& canvas) override;

    // A camera picture the right way up as an image of one point a pixel.
    static std::shared_ptr<const gfx::Image> uprightImage(const GreyFrame& frame);

private:
    void showLatestFrame();
    // Tells the source the view's size and crop (a still picture is placed in the crop).
    void placeSource();
    void didRead(const std::vector<BarcodeSymbol>& symbols, const std::shared_ptr<const GreyFrame>& frame);
    void didFail(const std::string& error);

    BarcodeScanner scanner_;
    std::weak_ptr<ui::Object> delegate_;
    std::string cameraError_;
    gfx::Rect pictureWindow_;
    std::shared_ptr<const gfx::Image> image_;
    std::shared_ptr<const GreyFrame> imageFrame_;  // the picture image_ shows
};

}  // namespace kit
