#include "verify/MyZBarController.h"

#include <cmath>

#include "AppTestFixture.h"
#include "gfx/Image.h"
#include "kit/BarcodeDecoder.h"
#include "kit/CameraSettings.h"
#include "kit/FeedCameraSource.h"
#include "kit/NoCameraSource.h"
#include "kit/StillImageSource.h"
#include "shell/MainController.h"
#include "support/QrImage.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "verify/VerifysController.h"

namespace {

using kit::GreyFrame;

kit::CameraSettings cameraFrom(std::shared_ptr<kit::CameraSource> source) {
    kit::CameraSettings settings;
    settings.source = std::move(source);
    return settings;
}

// The application signed in, on its verification tab, with the camera fed by the test.
// Camera frames come in the phone camera's orientation: 640 × 480, the frame's x running
// down the screen. The scan screen decodes the frame's x from 50/568 to 320/568 of its
// width (pixels 56 to 361): the screen's rows 50 to 320 of the 568-high reader.
class ScanScreen : public AppTestFixture {
protected:
    void SetUp() override {
        AppTestFixture::SetUp();
        server.reply("biz_dealv", "", {{"ctl", "biz_dealv"}, {"biz_user_status", 1}, {"is_auth", 1},
                                       {"location_list", {{{"id", 7}, {"name", "一号店"}}}}});
        kit::CameraSettings::setCurrent(cameraFrom(feed));
        presetSignedIn();
        launch();
        settle();
    }
    void TearDown() override {
        kit::CameraSettings::setCurrent({});
        AppTestFixture::TearDown();
    }

    std::shared_ptr<ui::NavigationController> verifyTab() const {
        auto window = ui::Application::shared().keyWindow();
        auto main = std::dynamic_pointer_cast<MainController>(window->rootViewController());
        return std::dynamic_pointer_cast<ui::NavigationController>(main->childViewControllers().at(0));
    }
    std::shared_ptr<VerifysController> verifyScreen() const {
        return std::dynamic_pointer_cast<VerifysController>(verifyTab()->viewControllers().front());
    }

    // The clerk taps the scan button of the verification screen.
    std::shared_ptr<MyZBarController> openScanScreen() {
        auto item = verifyScreen()->navigationItem()->leftBarButtonItem();
        if (!item || !item->customView() || !driver.tap(*item->customView())) return nullptr;
        driver.runUntilIdle();
        return std::dynamic_pointer_cast<MyZBarController>(verifyTab()->topViewController());
    }

    // The clerk taps the back button of the screen on top.
    bool tapBack() {
        auto item = verifyTab()->topViewController()->navigationItem()->leftBarButtonItem();
        return item && item->customView() && driver.tap(*item->customView());
    }

    // Runs until the scan screen has gone and the verification screen shows again.
    bool waitForVerifyScreen() {
        const bool popped = driver.runUntil([&] { return verifyTab()->isTransitioning() ||
                                                         verifyTab()->viewControllers().size() == 1; });
        driver.advance(400ms);
        settle();
        return popped && verifyTab()->viewControllers().size() == 1;
    }

    std::string codeField() const {
        auto field = driver.find<ui::TextField>();
        return field ? field->text() : "<no field>";
    }

    std::shared_ptr<kit::FeedCameraSource> feed = std::make_shared<kit::FeedCameraSource>();
};

TEST_F(ScanScreen, ACodeInTheWindowIsReadHandedOverAndTheScreenPops) {
    auto scan = openScanScreen();
    ASSERT_TRUE(scan) << driver.describe();
    std::weak_ptr<MyZBarController> gone = scan;
    auto reader = scan->readerView();
    auto timer = scan->time();
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->isRunning()) << "scanning from the screen's appearance";

    // First a picture whose code lies below the window (outside the crop), then one inside.
    feed->deliver(support::qrFrame("tuan999999999999", 4, 420, 170));
    feed->deliver(support::qrFrame("tuan123456789012", 4, 150, 170));
    ASSERT_TRUE(waitForVerifyScreen());
    EXPECT_GE(reader->scanner().framesScanned(), 2u) << "the code below the window was looked at";
    EXPECT_FALSE(reader->isRunning());
    EXPECT_FALSE(timer->isValid());

    EXPECT_EQ(verifyTab()->topViewController(), verifyScreen());
    EXPECT_EQ(verifyScreen()->title(), "团购劵验证");
    EXPECT_EQ(codeField(), "1234 5678 9012") << "grouped like a typed code";
    EXPECT_EQ(GlobalVariables::sharedInstance()->velnorPwdbyZbar(), "") << "applied once and emptied";
    scan.reset();
    reader.reset();
    timer.reset();
    EXPECT_TRUE(gone.expired()) << "nothing keeps the screen once it has popped";
}

TEST_F(ScanScreen, TwoCodesInOnePictureHandOverTheFirstInZbarsOrder) {
    // zbar lists the code it found last first: the one further down the frame.
    GreyFrame two = GreyFrame::filled(640, 480, 255);
    support::drawQr(two, "tuan1111", 4, 70, 20);
    support::drawQr(two, "tuan2222", 4, 220, 300);
    ASSERT_EQ(kit::BarcodeDecoder().decode(two).front().data, "tuan2222");

    ASSERT_TRUE(openScanScreen());
    feed->deliver(two);
    ASSERT_TRUE(waitForVerifyScreen());
    EXPECT_EQ(codeField(), "2222 ");
}

TEST_F(ScanScreen, TheCodesTextIsRepairedWhereZbarMisreadItAndOtherwiseHandedOverAsRead) {
    struct Case {
        const char* encoded;  // the UTF-8 text in the customer's code
        bool asRead;          // handed over as zbar read it (no repair gives UTF-8)
        const char* alert;    // how the verification screen refuses it
    } cases[] = {
        // zbar takes these bytes for Shift-JIS ("tuan莨俶Β蛻ｸ"); the repair gives the text back,
        // a group-buy code that is not digits, refused whole.
        {"tuan优惠券1234", false, VerifysController::kBadScannedCode},
        // zbar reads these right; their Shift-JIS bytes are no UTF-8, so the text goes as read.
        {"tuan中文5678", true, VerifysController::kBadScannedCode},
        {"日本語", true, "暂不支持我们系统订单外的二维码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        log.clear();
        ASSERT_TRUE(openScanScreen());
        feed->deliver(support::qrFrame(c.encoded, 4, 150, 170));
        ASSERT_TRUE(waitForVerifyScreen());
        EXPECT_EQ(log.contains("handed over as read"), c.asRead);
        EXPECT_EQ(codeField(), "") << "nothing of a refused code is kept";
        ASSERT_TRUE(driver.alert());
        EXPECT_EQ(driver.alert()->message, c.alert);
        EXPECT_EQ(driver.alertCount(), 1u);
        driver.tapAlertButton("知道了");
    }
}

TEST_F(ScanScreen, EmptyReadsAreIgnoredAndOnlyTheFirstReadIsHandedOver) {
    auto scan = openScanScreen();
    ASSERT_TRUE(scan);
    auto reader = scan->readerView();
    scan->readerViewDidReadSymbols(reader.get(), {}, nullptr);
    EXPECT_TRUE(reader->isRunning()) << "a picture without codes is no read";
    EXPECT_TRUE(scan->time()->isValid());
    EXPECT_FALSE(verifyTab()->isTransitioning());

    // Two reads reported in one turn: the second finds the screen already leaving.
    scan->readerViewDidReadSymbols(reader.get(), {{"QR-Code", "tuan1111"}}, nullptr);
    scan->readerViewDidReadSymbols(reader.get(), {{"QR-Code", "tuan2222"}}, nullptr);
    ASSERT_TRUE(waitForVerifyScreen());
    EXPECT_EQ(codeField(), "1111 ");
    EXPECT_EQ(GlobalVariables::sharedInstance()->velnorPwdbyZbar(), "") << "nothing written after the first read";
    EXPECT_EQ(verifyTab()->viewControllers().size(), 1u);
}

TEST_F(ScanScreen, BackWithoutAReadHandsNothingOverAndEndsScanning) {
    auto scan = openScanScreen();
    ASSERT_TRUE(scan);
    std::weak_ptr<MyZBarController> gone = scan;
    auto reader = scan->readerView();
    auto timer = scan->time();
    auto line = scan->readLine();
    driver.advance(300ms);
    EXPECT_EQ(line->frame().y(), 20);

    ASSERT_TRUE(tapBack());
    scan.reset();
    driver.advance(400ms);
    settle();
    EXPECT_EQ(verifyTab()->viewControllers().size(), 1u);
    EXPECT_FALSE(reader->isRunning());
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(gone.expired()) << "the timer let go of the screen";

    // Nothing runs for the screen any more: no tick, no read.
    const gfx::Rect lastLine = line->frame();
    feed->deliver(support::qrFrame("tuan123456789012", 4, 150, 170));
    base::RunLoop::main().runFor(50ms);
    driver.advance(1s);
    EXPECT_EQ(line->frame(), lastLine);
    EXPECT_EQ(feed->pending(), 1u) << "no one takes pictures";
    EXPECT_EQ(GlobalVariables::sharedInstance()->velnorPwdbyZbar(), "");
    EXPECT_EQ(codeField(), "");
    EXPECT_FALSE(driver.alert());
}

TEST_F(ScanScreen, TheWindowMasksLineTorchAndHintOnA320WideScreen) {
    auto scan = openScanScreen();
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->title(), "扫描二维码");
    EXPECT_EQ(scan->imagefr()->frame(), (gfx::Rect{50, 50, 220, 220}));
    ASSERT_TRUE(scan->imagefr()->image());
    EXPECT_TRUE(scan->imagefr()->image()->isStretchable());
    EXPECT_EQ(scan->imagefr()->contentMode(), ui::ContentMode::ScaleAspectFit);
    EXPECT_EQ(scan->top()->frame(), (gfx::Rect{0, 0, 320, 50}));
    EXPECT_EQ(scan->left()->frame(), (gfx::Rect{0, 50, 50, 498}));
    EXPECT_EQ(scan->right()->frame(), (gfx::Rect{270, 50, 50, 498}));
    EXPECT_EQ(scan->bottom()->frame(), (gfx::Rect{50, 270, 220, 578}));
    EXPECT_TRUE(driver.isShown(MyZBarController::kHint));
    EXPECT_FALSE(driver.isShown(MyZBarController::kNoCamera));

    // The reader fills the screen's width and its loaded height; the crop is the band of the
    // window across the whole width.
    EXPECT_EQ(scan->readerView()->frame(), (gfx::Rect{0, 0, 320, 568}));
    const kit::NormalRect crop = scan->readerView()->scanCrop();
    EXPECT_DOUBLE_EQ(crop.x, 50.0 / 568);
    EXPECT_DOUBLE_EQ(crop.y, 0);
    EXPECT_DOUBLE_EQ(crop.width, 270.0 / 568);
    EXPECT_DOUBLE_EQ(crop.height, 1);

    // The line: 216 wide at the top, then 2 points a tick, inside the window's 2-point
    // border on both sides, back at the top after 110.
    auto line = scan->readLine();
    EXPECT_EQ(line->superview(), scan->imagefr().get());
    EXPECT_EQ(line->frame(), (gfx::Rect{2, 0, 216, 0.3}));
    driver.advance(30ms);
    EXPECT_EQ(line->frame(), (gfx::Rect{2, 2, 216, 0.3}));
    driver.advance(108 * 30ms);
    EXPECT_EQ(line->frame().y(), 218);
    driver.advance(30ms);  // tick 110, 3.3 seconds
    EXPECT_EQ(line->frame().y(), 220);
    EXPECT_EQ(scan->num(), 0);
    driver.advance(30ms);
    EXPECT_EQ(line->frame().y(), 2);

    // The torch: on, then off again.
    ASSERT_TRUE(driver.tap("开启"));
    EXPECT_TRUE(driver.isShown("关闭"));
    EXPECT_TRUE(scan->isOpen());
    EXPECT_EQ(feed->torchMode(), 1);
    ASSERT_TRUE(driver.tap("关闭"));
    EXPECT_TRUE(driver.isShown("开启"));
    EXPECT_FALSE(scan->isOpen());
    EXPECT_EQ(feed->torchMode(), 0);
}

TEST(ScanCrop, FollowsTheScreensFormula) {
    struct Case {
        gfx::Rect rect, bounds;
        kit::NormalRect crop;
    } cases[] = {
        {{0, 50, 320, 220}, {0, 0, 320, 568}, {50.0 / 568, 0, 270.0 / 568, 1}},
        {{0, 50, 375, 220}, {0, 0, 375, 667}, {50.0 / 667, 0, 270.0 / 667, 1}},
        // Width and height are the far edges, not the extents.
        {{10, 40, 100, 200}, {0, 0, 320, 400}, {0.1, 1 - 110.0 / 320, 0.6, 1 - 10.0 / 320}},
        // A reader without area scans nothing.
        {{0, 50, 320, 220}, {0, 0, 320, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto crop = MyZBarController::getScanCrop(c.rect, c.bounds);
        EXPECT_DOUBLE_EQ(crop.x, c.crop.x);
        EXPECT_DOUBLE_EQ(crop.y, c.crop.y);
        EXPECT_DOUBLE_EQ(crop.width, c.crop.width);
        EXPECT_DOUBLE_EQ(crop.height, c.crop.height);
    }
}

TEST_F(ScanScreen, AMemoryWarningStopsTheReaderBeforeLettingItGo) {
    auto scan = openScanScreen();
    ASSERT_TRUE(scan);
    auto reader = scan->readerView();
    auto timer = scan->time();
    ui::Application::shared().sendMemoryWarning();
    EXPECT_EQ(scan->readerView(), nullptr);
    EXPECT_EQ(scan->readLine(), nullptr);
    EXPECT_FALSE(reader->isRunning()) << "no capture behind a dropped view";
    EXPECT_FALSE(timer->isValid());

    feed->deliver(support::qrFrame("tuan123456789012", 4, 150, 170));
    base::RunLoop::main().runFor(50ms);
    EXPECT_EQ(feed->pending(), 1u);
    EXPECT_EQ(verifyTab()->viewControllers().size(), 2u);
    ASSERT_TRUE(tapBack());
    driver.advance(400ms);
    EXPECT_EQ(verifyTab()->viewControllers().size(), 1u);
}

TEST_F(ScanScreen, WithoutACameraTheScreenIsDarkAndSaysSo) {
    kit::CameraSettings::setCurrent(cameraFrom(std::make_shared<kit::NoCameraSource>()));
    auto scan = openScanScreen();
    ASSERT_TRUE(scan);
    ASSERT_TRUE(driver.runUntil([&] { return driver.isShown(MyZBarController::kNoCamera); })) << driver.describe();
    EXPECT_TRUE(driver.isShown(MyZBarController::kHint));
    EXPECT_FALSE(scan->readerView()->isRunning());

    const auto shot = driver.render();
    const double scale = shot->scale();
    const gfx::Color inside = shot->pixel(static_cast<int>(160 * scale), static_cast<int>((64 + 160) * scale));
    EXPECT_LT(inside.red + inside.green + inside.blue, 0.3) << "the window shows no picture";

    // No camera, no light to switch: the torch key is off.
    auto torch = std::dynamic_pointer_cast<ui::Button>(driver.find("开启"));
    ASSERT_TRUE(torch);
    EXPECT_FALSE(torch->isEnabled());
    driver.tap(*torch);
    EXPECT_FALSE(driver.isShown("关闭"));
    EXPECT_EQ(scan->readerView()->torchMode(), 0);
    ASSERT_TRUE(tapBack());
    driver.advance(400ms);
    EXPECT_EQ(verifyTab()->viewControllers().size(), 1u);
}

TEST_F(ScanScreen, TheCameraPictureShowsThroughTheWindow) {
    // A picture as the screen shows it, 480 × 640, with the customer's code in the scan
    // window: grey paper, the code printed in the middle.
    GreyFrame upright = GreyFrame::filled(480, 640, 200);
    const int side = support::qrSide("tuan123456789012", 6);
    support::drawQr(upright, "tuan123456789012", 6, (480 - side) / 2, 100);

    auto scan = openScanScreen();
    ASSERT_TRUE(scan);
    auto reader = scan->readerView();
    // The screen is not told of the code until its picture has been taken.
    reader->setDelegate(nullptr);
    feed->deliver(kit::fromScreenOrientation(upright));
    ASSERT_TRUE(driver.runUntil([&] { return reader->currentImage() != nullptr; }));
    const auto shot = driver.render();
    ASSERT_TRUE(shot);
    savePicture("scan-screen.png");
    EXPECT_TRUE(driver.isShown("扫描二维码"));

    // The picture shows through the window at full brightness and darkened by the masks.
    const double scale = shot->scale();
    auto grey = [&](double x, double y) {
        return shot->pixel(static_cast<int>(x * scale), static_cast<int>((64 + y) * scale)).green;
    };
    EXPECT_NEAR(grey(160, 60), 200.0 / 255, 0.03) << "paper inside the window";
    EXPECT_NEAR(grey(25, 300), 0.6 * 200.0 / 255, 0.03) << "paper under the left mask";
    EXPECT_LT(grey(112, 128), 0.1) << "the middle of the code's top-left finder pattern";

    // Told again, the screen reads the code as from any camera.
    reader->setDelegate(scan);
    feed->deliver(kit::fromScreenOrientation(upright));
    ASSERT_TRUE(waitForVerifyScreen());
    EXPECT_EQ(codeField(), "1234 5678 9012");
}

TEST_F(ScanScreen, ASavedPictureIsHeldUpIntoTheWindowInItsColoursAndRead) {
    // A card with the customer's code, as `qrencode` makes one and a person saves it: the code
    // on white, with an orange band along the card's top.
    const GreyFrame code = support::qrFrame("tuan111122223333", 6, 24, 48, 260, 284);
    const auto png = dataRoot / "card.png";
    ASSERT_TRUE(support::writeCardPng(code, 30, 252, 111, 7, png.string()));
    kit::CameraSettings::setCurrent(cameraFrom(std::make_shared<kit::StillImageSource>(png.string(), 50ms)));

    auto scan = openScanScreen();
    ASSERT_TRUE(scan);
    auto reader = scan->readerView();
    reader->setDelegate(nullptr);  // looked at first, read after
    reader->start();
    ASSERT_TRUE(driver.runUntil([&] { return reader->currentImage() != nullptr; }));
    savePicture("scan-camera.png");
    auto torch = std::dynamic_pointer_cast<ui::Button>(driver.find("开启"));
    ASSERT_TRUE(torch);
    EXPECT_TRUE(torch->isEnabled()) << "a camera, if one showing a picture";

    // In the window (50 to 270 on both axes, below the 64-point bars) the card, in colour,
    // beside and below it the surround under the masks.
    const auto shot = driver.render();
    ASSERT_TRUE(shot);
    auto at = [&](double x, double y) {
        return shot->pixel(static_cast<int>(x * shot->scale()), static_cast<int>((64 + y) * shot->scale()));
    };
    const gfx::Color band = at(160, 70), paper = at(70, 160), beside = at(25, 160), below = at(160, 300);
    EXPECT_GT(band.red, 0.9);
    EXPECT_LT(band.blue, 0.2) << "the orange band keeps its colour";
    EXPECT_GT(paper.red + paper.green + paper.blue, 2.7) << "the card's white margin inside the window";
    EXPECT_LT(beside.red + beside.green + beside.blue, 0.3) << "the card does not hang over the window";
    EXPECT_LT(below.red + below.green + below.blue, 0.3);

    reader->setDelegate(scan);
    ASSERT_TRUE(waitForVerifyScreen());
    EXPECT_EQ(codeField(), "1111 2222 3333");
}

}  // namespace
