#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "kit/BarcodeReaderView.h"
#include "kit/ScanGeometry.h"
#include "shell/ScreenController.h"

namespace base {
class Timer;
}
namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

class GlobalVariables;

// The QR scan screen of the verification tab: the camera picture, a 220-point square scan
// window with a red line sweeping down it, dark masks around the window, a torch switch and
// a hint. The first code read is handed to the verification screen through the settings
// object's velnorPwdbyZbar slot, and the screen pops itself.
class MyZBarController : public ScreenController,
                         public kit::BarcodeReaderViewDelegate,
                         public kit::BarcodeReaderViewFailureDelegate {
public:
    ~MyZBarController() override;

    void viewDidLoad() override;
    // Builds the views, starts the scan-line timer and sets the scan crop.
    void initScan();
    // The scan crop for a screen rectangle over a reader of `readerViewBounds`: origin
    // (y / Hr, 1 - (x + w) / Wr), width (y + h) / Hr, height 1 - x / Wr. Width and height are
    // the far edges of the rectangle in the picture's coordinates, as the screen has always
    // set them; the reader takes them as extents, so the band (0, 50, Wb, 220) decodes the
    // picture from 50 / Hr to 320 / Hr along its x axis and across its whole y axis.
    static kit::NormalRect getScanCrop(const gfx::Rect& rect, const gfx::Rect& readerViewBounds);
    // One step of the scan line: 2 points down, back to the top after 110 steps; 216 wide, so
    // that it stays inside the window's border.
    void animation1();
    // The torch button; disabled while there is no camera.
    void openAction(ui::Button* sender);

    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    void readerViewDidReadSymbols(kit::BarcodeReaderView* reader, const std::vector<kit::BarcodeSymbol>& symbols,
                                  const std::shared_ptr<const gfx::Image>& image) override;
    // Without a camera the screen says so under the hint.
    void readerViewDidFailToStart(kit::BarcodeReaderView* reader, const std::string& error) override;

    const std::shared_ptr<kit::BarcodeReaderView>& readerView() const { return _readerView; }
    void setReaderView(std::shared_ptr<kit::BarcodeReaderView> readerView) { _readerView = std::move(readerView); }
    const std::shared_ptr<ui::ImageView>& imagefr() const { return _imagefr; }
    const std::shared_ptr<ui::View>& readLine() const { return _readLine; }
    const std::shared_ptr<ui::View>& top() const { return _top; }
    const std::shared_ptr<ui::View>& left() const { return _left; }
    const std::shared_ptr<ui::View>& right() const { return _right; }
    const std::shared_ptr<ui::View>& bottom() const { return _bottom; }
    // The scan-line timer while the screen scans.
    const std::shared_ptr<base::Timer>& time() const { return _time; }
    bool isOpen() const { return isOpen_; }
    int num() const { return _num; }

    static constexpr const char* kHint = "将二维码放入取景框中，即可自动扫描";
    static constexpr const char* kNoCamera = "未检测到摄像头";

private:
    void invalidateTimer();

    std::shared_ptr<GlobalVariables> _velnorApp;
    bool isOpen_ = false;
    std::shared_ptr<base::Timer> _time;
    int _num = 0;
    // Set by the first read, which alone is handed over.
    bool _didRead = false;
    std::shared_ptr<kit::BarcodeReaderView> _readerView;
    std::shared_ptr<ui::ImageView> _imagefr;
    std::shared_ptr<ui::View> _readLine;
    std::shared_ptr<ui::View> _top, _left, _right, _bottom;
    std::shared_ptr<ui::Label> _noCameraLabel;
    std::shared_ptr<ui::Button> _torch;
};
