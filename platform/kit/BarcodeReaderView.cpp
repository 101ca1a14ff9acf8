/*
 * A view that owns a BarcodeScanner, draws the scanner's latest picture and passes reads and
 * camera failures to a weakly held delegate. The constructor points the scanner's three handlers
 * at private methods, which run on the main loop. The frame handler turns each new frame into an
 * upright image once and asks for a redraw. The read handler pairs the symbols with an image,
 * reusing the one on screen when it shows the same frame. placeSource tells the source the view's
 * pixel size, scan crop and picture window, so it runs again whenever any of these change, and
 * start runs it before capture begins.
 */
#include "kit/BarcodeReaderView.h"

#include <cmath>

#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "kit/CameraSettings.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

namespace kit {

BarcodeReaderView::BarcodeReaderView(const gfx::Rect& frame, std::shared_ptr<CameraSource> source)
    : ui::View(frame), scanner_(source ? std::move(source) : CameraSettings::current().makeSource()) {
    setBackgroundColor(gfx::Color::black());
    setClipsToBounds(true);
    // The scanner belongs to this view and runs no handler after it has stopped, which its
    // destructor does before the view goes: `this` is alive whenever these run.
    scanner_.setFrameHandler([this] { showLatestFrame(); });
    scanner_.setReadHandler([this](const std::vector<BarcodeSymbol>& symbols,
                                   const std::shared_ptr<const GreyFrame>& frame) { didRead(symbols, frame); });
    scanner_.setErrorHandler([this](const std::string& error) { didFail(error); });
}

BarcodeReaderView::~BarcodeReaderView() {
    scanner_.stop();
}

void BarcodeReaderView::setSource(std::shared_ptr<CameraSource> source) {
    ui::assertMainThread();
    // Clearing the error first means cameraError() describes only the latest attempt.
    cameraError_.clear();
    scanner_.setSource(std::move(source));
}

void BarcodeReaderView::start() {
    ui::assertMainThread();
    if (scanner_.isRunning()) return;
    cameraError_.clear();
    // The source gets its viewport before the scanner's thread opens it, so a still picture is
    // placed from the first frame.
    placeSource();
    scanner_.start();
}

void BarcodeReaderView::setScanCrop(NormalRect crop) {
    scanner_.setScanCrop(crop);
    placeSource();
}

void BarcodeReaderView::setPictureWindow(const gfx::Rect& window) {
    pictureWindow_ = window;
    placeSource();
}

void BarcodeReaderView::placeSource() {
    auto source = scanner_.source();
    if (!source) return;
    const double scale = ui::Screen::mainScreen().scale();
    // Points to device pixels, rounded to the nearest: at scale 2, 100.3 points give lround(200.6)
    // = 201.
    auto px = [scale](double points) { return static_cast<int>(std::lround(points * scale)); };
    CameraSource::Viewport viewport;
    viewport.width = px(bounds().width());
    viewport.height = px(bounds().height());
    viewport.crop = scanner_.scanCrop();
    // With no window set, the viewport's window stays empty, and the source then uses the middle
    // of the crop.
    if (!pictureWindow_.isEmpty()) {
        viewport.window = {px(pictureWindow_.x()), px(pictureWindow_.y()), px(pictureWindow_.width()),
                           px(pictureWindow_.height())};
    }
    source->setViewport(viewport);
}

void BarcodeReaderView::stop() {
    ui::assertMainThread();
    scanner_.stop();
}

std::shared_ptr<const gfx::Image> BarcodeReaderView::uprightImage(const GreyFrame& frame) {
    // A picture that the source already made for display is used as it is, with no grey
    // conversion.
    if (frame.preview) return frame.preview;
    const GreyFrame upright = toScreenOrientation(frame);
    // If the turned frame is invalid, the result is null and the view keeps its black background.
    if (!upright.isValid()) return nullptr;
    return gfx::Image::fromGrey(upright.pixels.data(), upright.width, upright.height, upright.width);
}

void BarcodeReaderView::showLatestFrame() {
    auto frame = scanner_.latestFrame();
    // Frame notices are coalesced, so one may find the same frame already on screen; this skips
    // converting it again.
    if (!frame || frame == imageFrame_) return;
    image_ = uprightImage(*frame);
    imageFrame_ = std::move(frame);
    setNeedsDisplay();
}

void BarcodeReaderView::didRead(const std::vector<BarcodeSymbol>& symbols,
                                const std::shared_ptr<const GreyFrame>& frame) {
    if (symbols.empty()) return;
    // The delegate may stop the reader and let go of the view while it is told.
    auto self = sharedAs<BarcodeReaderView>();
    auto delegate = std::dynamic_pointer_cast<BarcodeReaderViewDelegate>(delegate_.lock());
    if (!self || !delegate) return;
    // Reuses the image on screen when the read came from that frame, and otherwise converts the
    // read's own frame.
    const auto image = frame && frame == imageFrame_ ? image_ : (frame ? uprightImage(*frame) : nullptr);
    delegate->readerViewDidReadSymbols(this, symbols, image);
}

void BarcodeReaderView::didFail(const std::string& error) {
    // An empty message becomes a fixed text, so cameraError() is never empty after a failure.
    cameraError_ = error.empty() ? std::string("camera failed") : error;
    auto self = sharedAs<BarcodeReaderView>();
    // The failure interface is optional: a delegate that does not implement it hears nothing.
    auto delegate = std::dynamic_pointer_cast<BarcodeReaderViewFailureDelegate>(delegate_.lock());
    if (self && delegate) delegate->readerViewDidFailToStart(this, cameraError_);
}

void BarcodeReaderView::draw(gfx::Canvas& canvas) {
    if (!image_) return;
    const gfx::Rect b = bounds();
    canvas.save();
    canvas.clipToRect(b);
    // Aspect fill centred in the bounds; the clip set above cuts off the overflow.
    canvas.drawImage(*image_, ui::ImageView::imageRect(ui::ContentMode::ScaleAspectFill, image_->size(), b));
    canvas.restore();
}

}  // namespace kit
