#include "verify/MyZBarController.h"

#include <chrono>

#include "base/Log.h"
#include "base/RunLoop.h"
#include "core/GlobalVariables.h"
#include "core/ImageWend.h"
#include "core/MyTool.h"
#include "gfx/Font.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

using namespace std::chrono_literals;

constexpr double kWindowSide = 220;
constexpr double kWindowTop = 50;
constexpr double kLineStep = 2;
constexpr base::Millis kLineInterval = 30ms;

std::shared_ptr<ui::View> maskView(const gfx::Rect& frame) {
    auto mask = std::make_shared<ui::View>(frame);
    mask->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.4));
    return mask;
}

}  // namespace

MyZBarController::~MyZBarController() {
    invalidateTimer();
}

void MyZBarController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    _velnorApp = GlobalVariables::sharedInstance();
    isOpen_ = false;
    initScan();
    setTitle("扫描二维码");
}

void MyZBarController::initScan() {
    auto& screen = ui::Screen::mainScreen();
    const double wb = screen.bounds().width();
    const gfx::Rect app = screen.applicationFrame();
    const double fw = app.width(), fh = app.height();
    const double m = (wb - kWindowSide) / 2;
    auto root = view();

    _readerView = std::make_shared<kit::BarcodeReaderView>(gfx::Rect{0, 0, wb, fh});
    _readerView->setFrame({0, 0, wb, root->frame().height()});
    root->addSubview(_readerView);
    _readerView->setDelegate(sharedController());
    _readerView->setTorchMode(0);

    _readLine = std::make_shared<ui::View>(gfx::Rect{2, 0, 216, 0.3});
    _readLine->setBackgroundColor(gfx::Color::redColor());

    _imagefr = std::make_shared<ui::ImageView>(gfx::Rect{m, kWindowTop, kWindowSide, kWindowSide});
    root->addSubview(_imagefr);
    _imagefr->setImage(ImageWend::resizedImage("scan_border"));
    _imagefr->setContentMode(ui::ContentMode::ScaleAspectFit);
    root->bringSubviewToFront(_imagefr.get());
    _imagefr->addSubview(_readLine);

    _num = 0;
    // The timer keeps the screen alive until it is invalidated, so `this` is valid whenever it fires.
    _time = base::Timer::scheduled(kLineInterval, true, [this] { animation1(); }, sharedController());

    _top = maskView({0, 0, wb, kWindowTop});
    _left = maskView({0, kWindowTop, m, fh - kWindowTop});
    _right = maskView({m + kWindowSide, kWindowTop, wb - m - kWindowSide, fh - kWindowTop});
    _bottom = maskView({m, kWindowTop + kWindowSide, fw - 2 * m, fh + 30});
    for (const auto& mask : {_top, _left, _right, _bottom}) root->addSubview(mask);

    auto torch = ui::Button::buttonWithType(ui::ButtonType::Custom);
    torch->titleLabel()->setFont(gfx::Font::systemFont(12));
    torch->setTitle("开启", ui::ControlState::Normal);
    torch->setTitle("关闭", ui::ControlState::Selected);
    torch->setTitleColor(gfx::Color::white(1, 0.35), ui::ControlState::Disabled);
    torch->addTarget(this, &MyZBarController::openAction, ui::ControlEvent::TouchUpInside);
    torch->setFrame({250, 10, 30, 40});
    // Without a camera there is no light to switch.
    torch->setEnabled(_readerView->isCameraAvailable());
    _top->addSubview(torch);
    _torch = torch;

    auto hint = std::make_shared<ui::Label>(gfx::Rect{10, 20, 250, 40});
    hint->setText(kHint);
    hint->setFont(gfx::Font::systemFont(12));
    hint->setTextColor(gfx::Color::whiteColor());
    hint->setBackgroundColor(gfx::Color::clear());
    _bottom->addSubview(hint);
    _bottom->bringSubviewToFront(hint.get());

    _readerView->setScanCrop(getScanCrop({0, kWindowTop, wb, kWindowSide}, _readerView->bounds()));
    // A saved picture shown as the camera is held up into the window.
    _readerView->setPictureWindow(_imagefr->frame());
}

kit::NormalRect MyZBarController::getScanCrop(const gfx::Rect& rect, const gfx::Rect& readerViewBounds) {
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const double wr = readerViewBounds.width(), hr = readerViewBounds.height();
    // A reader without area gives no usable crop; an empty one decodes nothing.
    if (!(wr > 0) || !(hr > 0)) return {0, 0, 0, 0};
    return {y / hr, 1 - (x + w) / wr, (y + h) / hr, 1 - x / wr};
}

void MyZBarController::animation1() {
    ++_num;
    // The line keeps inside the window's border, 2 points from either side.
    if (_readLine) _readLine->setFrame({2, kLineStep * _num, kWindowSide - 4, 0.3});
    if (kLineStep * _num >= kWindowSide) _num = 0;
}

void MyZBarController::openAction(ui::Button* sender) {
    if (isOpen_) {
        if (sender) sender->setSelected(false);
        isOpen_ = false;
        if (_readerView) _readerView->setTorchMode(0);
    } else {
        isOpen_ = true;
        if (sender) sender->setSelected(true);
        if (_readerView) _readerView->setTorchMode(1);
    }
}

void MyZBarController::viewDidAppear(bool animated) {
    ScreenController::viewDidAppear(animated);
    if (_readerView) _readerView->start();
}

void MyZBarController::viewDidDisappear(bool animated) {
    ScreenController::viewDidDisappear(animated);
    if (_readerView) {
        _readerView->stop();
        setReaderView(nullptr);
    }
    _imagefr.reset();
    _readLine.reset();
    invalidateTimer();
}

void MyZBarController::didReceiveMemoryWarning() {
    ScreenController::didReceiveMemoryWarning();
    // Stopped first: the view stays on screen after this screen lets go of it, and its camera
    // must not go on capturing behind it.
    if (_readerView) _readerView->stop();
    setReaderView(nullptr);
    _imagefr.reset();
    _readLine.reset();
    invalidateTimer();
}

void MyZBarController::readerViewDidReadSymbols(kit::BarcodeReaderView* reader,
                                                const std::vector<kit::BarcodeSymbol>& symbols,
                                                const std::shared_ptr<const gfx::Image>& /*image*/) {
    // A picture without codes is no read (scanning goes on), and only the first read is
    // handed over: the slot is written and the screen popped once.
    if (symbols.empty() || _didRead) return;
    _didRead = true;
    const std::string data = symbols.front().data;
    if (auto* scanning = reader ? reader : _readerView.get()) scanning->stop();
    if (_time) _time->invalidate();

    // Text whose repair yields nothing is handed over as zbar read it, so the verification
    // screen judges that text (and refuses a foreign code once) instead of an empty slot.
    const auto repaired = MyTool::returnUF8String(data);
    if (!repaired) base::logWarning("scan: the code's text is not UTF-8 after repair; handed over as read");
    if (!_velnorApp) _velnorApp = GlobalVariables::sharedInstance();
    _velnorApp->setVelnorPwdbyZbar(repaired ? *repaired : data);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void MyZBarController::readerViewDidFailToStart(kit::BarcodeReaderView* /*reader*/, const std::string& error) {
    base::logWarning("scan: camera not started: " + error);
    if (_torch) _torch->setEnabled(false);
    if (!_bottom) return;
    if (!_noCameraLabel) {
        _noCameraLabel = std::make_shared<ui::Label>(gfx::Rect{10, 60, 200, 20});
        _noCameraLabel->setText(kNoCamera);
        _noCameraLabel->setFont(gfx::Font::systemFont(12));
        _noCameraLabel->setTextColor(MyTool::colorWithHexString("ff7800"));
        _noCameraLabel->setBackgroundColor(gfx::Color::clear());
        _bottom->addSubview(_noCameraLabel);
    }
    _noCameraLabel->setHidden(false);
}

void MyZBarController::invalidateTimer() {
    if (!_time) return;
    _time->invalidate();
    _time.reset();
}
