#include "kit/BarcodeReaderView.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "kit/CameraSettings.h"
#include "kit/FeedCameraSource.h"
#include "kit/NoCameraSource.h"
#include "kit/StillImageSource.h"
#include "support/QrImage.h"
#include "support/RealTime.h"

namespace {

using namespace std::chrono_literals;
using base::RunLoop;
using support::waitWithoutRunning;
using kit::BarcodeReaderView;
using kit::BarcodeSymbol;
using kit::GreyFrame;
namespace fs = std::filesystem;

// A delegate that records what the reader tells it, and may act on the reader from the call.
class Recorder : public ui::Object, public kit::BarcodeReaderViewDelegate, public kit::BarcodeReaderViewFailureDelegate {
public:
    void readerViewDidReadSymbols(BarcodeReaderView* reader, const std::vector<BarcodeSymbol>& symbols,
                                  const std::shared_ptr<const gfx::Image>& image) override {
        reads.push_back(symbols);
        images.push_back(image);
        onMainThread = onMainThread && RunLoop::main().isMainThread();
        if (onRead) onRead(reader);
    }
    void readerViewDidFailToStart(BarcodeReaderView*, const std::string& error) override { errors.push_back(error); }

    std::vector<std::vector<BarcodeSymbol>> reads;
    std::vector<std::shared_ptr<const gfx::Image>> images;
    std::vector<std::string> errors;
    bool onMainThread = true;
    std::function<void(BarcodeReaderView*)> onRead;
};

// A delegate that hears of reads only.
class ReadsOnly : public ui::Object, public kit::BarcodeReaderViewDelegate {
public:
    void readerViewDidReadSymbols(BarcodeReaderView*, const std::vector<BarcodeSymbol>&,
                                  const std::shared_ptr<const gfx::Image>&) override {}
};

class BarcodeReaderViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop.useManualClock();
        reader->setDelegate(recorder);
    }
    void TearDown() override {
        reader.reset();
        kit::CameraSettings::setCurrent({});
        loop.reset();
        loop.useSteadyClock();
    }

    // The view drawn on its own into a bitmap of its size, one pixel a point.
    static std::shared_ptr<const gfx::Image> render(BarcodeReaderView& view) {
        gfx::BitmapContext context(view.bounds().size, 1.0, true);
        view.renderTree(context.canvas(), RunLoop::main().now());
        return context.image();
    }
    static bool isDark(const gfx::Color& c) { return c.red < 0.2 && c.green < 0.2 && c.blue < 0.2; }
    static bool isLight(const gfx::Color& c) { return c.red > 0.8 && c.green > 0.8 && c.blue > 0.8; }

    RunLoop& loop = RunLoop::main();
    std::shared_ptr<kit::FeedCameraSource> feed = std::make_shared<kit::FeedCameraSource>();
    std::shared_ptr<BarcodeReaderView> reader = std::make_shared<BarcodeReaderView>(gfx::Rect{0, 0, 320, 568}, feed);
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(BarcodeReaderViewTest, TellsItsDelegateOfTheCodesOfOnePictureInZbarsOrder) {
    // zbar lists the code it found last first: the one further down and to the right.
    GreyFrame two = GreyFrame::filled(640, 480, 255);
    support::drawQr(two, "youhui1111", 4, 20, 20);
    support::drawQr(two, "event2222", 4, 400, 300);
    feed->deliver(GreyFrame::filled(640, 480, 255));
    feed->deliver(two);
    reader->setTorchMode(1);
    reader->start();
    EXPECT_TRUE(reader->isRunning());

    ASSERT_TRUE(loop.runUntil([&] { return !recorder->reads.empty(); }));
    EXPECT_TRUE(recorder->onMainThread);
    EXPECT_EQ(recorder->reads[0],
              (std::vector<BarcodeSymbol>{{"QR-Code", "event2222"}, {"QR-Code", "youhui1111"}}));
    ASSERT_TRUE(recorder->images[0]);
    EXPECT_EQ(recorder->images[0]->pixelWidth(), 480) << "the picture comes the right way up";
    EXPECT_EQ(recorder->images[0]->pixelHeight(), 640);
    EXPECT_EQ(feed->torchMode(), 1) << "the torch goes to the camera";
    reader->setTorchMode(7);
    EXPECT_EQ(reader->torchMode(), 1) << "only 0 and 1 are torch modes";
    reader->setTorchMode(0);
    EXPECT_EQ(feed->torchMode(), 0);
}

TEST_F(BarcodeReaderViewTest, ReadsOnlyInsideTheScanCrop) {
    // The scan screen's crop on a 568-high reader: the picture's x from 50/568 to 320/568.
    reader->setScanCrop({50.0 / 568, 0, 270.0 / 568, 1});
    EXPECT_DOUBLE_EQ(reader->scanCrop().width, 270.0 / 568);
    feed->deliver(support::qrFrame("event2222", 4, 450, 100));   // below the window on screen
    feed->deliver(support::qrFrame("youhui1111", 4, 150, 100));  // inside it
    reader->start();
    ASSERT_TRUE(loop.runUntil([&] { return reader->scanner().framesScanned() == 2 && !recorder->reads.empty(); }));
    loop.runUntilIdle();
    ASSERT_EQ(recorder->reads.size(), 1u);
    EXPECT_EQ(recorder->reads[0][0].data, "youhui1111");
}

TEST_F(BarcodeReaderViewTest, AStillPictureIsHeldIntoTheWindowAndShownInColour) {
    // A saved picture of a code on white, with a red band along its top: shown as the camera,
    // it is held up into the scan window, read there, and shown in its own colours.
    const GreyFrame code = support::qrFrame("tuan111122223333", 8, 60, 60, 400, 400);
    const fs::path png = fs::temp_directory_path() / ("still-code-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(support::writeCardPng(code, 30, 220, 30, 30, png.string()));
    reader->setSource(std::make_shared<kit::StillImageSource>(png.string(), 20ms));
    reader->setScanCrop({50.0 / 568, 0, 270.0 / 568, 1});
    reader->setPictureWindow({50, 50, 220, 220});
    reader->start();
    ASSERT_TRUE(loop.runUntil([&] { return !recorder->reads.empty() && reader->currentImage(); }));
    EXPECT_EQ(recorder->reads[0][0].data, "tuan111122223333");
    fs::remove(png);

    // The picture fills the view: 90 % of the window, centred on it, on a dark surround.
    const auto shown = render(*reader);
    ASSERT_TRUE(shown);
    const gfx::Color surround = shown->pixel(160, 400), margin = shown->pixel(160, 255),
                     band = shown->pixel(160, 65), beside = shown->pixel(30, 160);
    EXPECT_TRUE(isDark(surround)) << "below the window";
    EXPECT_TRUE(isDark(beside)) << "beside the window: the picture does not hang over";
    EXPECT_TRUE(isLight(margin)) << "the picture's white margin at the window's foot";
    EXPECT_GT(band.red, 0.8);
    EXPECT_LT(band.green, 0.2) << "in colour";
}

TEST_F(BarcodeReaderViewTest, ShowsTheLatestPictureUprightFillingItsBounds) {
    // The picture as the screen shows it, 480 x 640: dark left of x 120 and along the top 64
    // rows, light elsewhere. Filling 320 x 568 scales it by 568/640 and cuts 53 points off
    // either side, so the dark edge lands at x 53.5 and the dark top ends at y 56.8.
    GreyFrame upright = GreyFrame::filled(480, 640, 255);
    for (int y = 0; y < 640; ++y) {
        for (int x = 0; x < 480; ++x) {
            if (x < 120 || y < 64) upright.at(x, y) = 0;
        }
    }
    reader->setFrame({0, 0, 200, 200});
    reader->setFrame({0, 0, 320, 568});  // a later frame change is what is drawn
    EXPECT_TRUE(isDark(render(*reader)->pixel(160, 300))) << "black before the first picture";

    feed->deliver(kit::fromScreenOrientation(upright));
    reader->start();
    ASSERT_TRUE(loop.runUntil([&] { return reader->currentImage() != nullptr; }));
    EXPECT_EQ(reader->currentImage()->pixelWidth(), 480);

    const auto shown = render(*reader);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelWidth(), 320);
    EXPECT_TRUE(isDark(shown->pixel(40, 300)));
    EXPECT_TRUE(isLight(shown->pixel(65, 300))) << "scaled to fill, not stretched (the edge would be at 80)";
    EXPECT_TRUE(isLight(shown->pixel(310, 560)));
    EXPECT_TRUE(isDark(shown->pixel(200, 20))) << "the top of the picture is at the top";
    EXPECT_TRUE(isLight(shown->pixel(200, 100)));

    // A new picture is shown when it arrives.
    feed->deliver(kit::fromScreenOrientation(GreyFrame::filled(480, 640, 0)));
    ASSERT_TRUE(loop.runUntil([&] { return isDark(render(*reader)->pixel(200, 100)); }));
}

TEST_F(BarcodeReaderViewTest, NothingIsToldAfterStopOrOnceTheViewIsGone) {
    feed->deliver(support::qrFrame("tuan123456789012", 4, 250, 170));
    reader->start();
    // Decoded and posted, but the main loop has not run the report yet.
    ASSERT_TRUE(waitWithoutRunning([&] { return reader->scanner().framesScanned() == 1; }));
    reader->stop();
    EXPECT_FALSE(reader->isRunning());
    loop.runUntilIdle();
    EXPECT_TRUE(recorder->reads.empty());

    reader->start();
    feed->deliver(support::qrFrame("tuan123456789012", 4, 250, 170));
    ASSERT_TRUE(waitWithoutRunning([&] { return reader->scanner().framesScanned() == 2; }));
    reader.reset();  // the view goes with its report pending
    loop.runUntilIdle();
    EXPECT_TRUE(recorder->reads.empty());
}

TEST_F(BarcodeReaderViewTest, ADelegateMayStopAndDropTheReaderWhileItIsTold) {
    // As the scan screen does: the first read stops the reader and lets go of the view.
    std::weak_ptr<BarcodeReaderView> seen = reader;
    recorder->onRead = [&](BarcodeReaderView* r) {
        r->stop();
        reader.reset();
    };
    for (int i = 0; i < 3; ++i) feed->deliver(support::qrFrame("tuan123456789012", 4, 100 + 50 * i, 100));
    reader->start();
    ASSERT_TRUE(loop.runUntil([&] { return !recorder->reads.empty(); }));
    loop.runUntilIdle();
    EXPECT_EQ(recorder->reads.size(), 1u);
    EXPECT_TRUE(seen.expired());
}

TEST_F(BarcodeReaderViewTest, WithoutACameraTheViewStaysDarkAndSaysWhyToADelegateThatAsks) {
    auto dark = std::make_shared<BarcodeReaderView>(gfx::Rect{0, 0, 320, 568}, std::make_shared<kit::NoCameraSource>());
    dark->setDelegate(recorder);
    EXPECT_FALSE(dark->isCameraAvailable());
    dark->setTorchMode(1);  // recorded only
    dark->start();
    loop.runUntilIdle();
    ASSERT_TRUE(loop.runUntil([&] { return !recorder->errors.empty(); }));
    EXPECT_EQ(recorder->errors, std::vector<std::string>{kit::NoCameraSource::kError});
    EXPECT_EQ(dark->cameraError(), kit::NoCameraSource::kError);
    EXPECT_FALSE(dark->isRunning());
    EXPECT_EQ(dark->currentImage(), nullptr);
    EXPECT_TRUE(isDark(render(*dark)->pixel(160, 284)));

    // A delegate that does not answer the failure call is not asked; starting again is harmless.
    dark->setDelegate(std::make_shared<ReadsOnly>());
    dark->start();
    loop.runUntilIdle();
    dark->stop();
    EXPECT_EQ(recorder->errors.size(), 1u);
}

class CameraSettingsTest : public BarcodeReaderViewTest {
protected:
    void SetUp() override {
        BarcodeReaderViewTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "kit-reader-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir = pattern;
    }
    void TearDown() override {
        BarcodeReaderViewTest::TearDown();
        fs::remove_all(dir);
    }
    static kit::CameraSettings withImage(const std::string& file) {
        kit::CameraSettings settings;
        settings.imageFile = file;
        return settings;
    }
    static kit::CameraSettings withSource(std::shared_ptr<kit::CameraSource> source) {
        kit::CameraSettings settings;
        settings.source = std::move(source);
        return settings;
    }
    fs::path dir;
};

TEST_F(CameraSettingsTest, TheProcessSettingsNameTheCameraOfAReaderMadeWithoutOne) {
    const std::string png = (dir / "code.png").string();
    ASSERT_TRUE(support::writePng(support::qrFrame("tuan123456789012", 4, 90, 120, 320, 568), png));
    const std::string noDevices = (dir / "dev").string();
    fs::create_directories(noDevices);

    // The host's choice, in order: its own source, a video device, the picture file, none.
    EXPECT_EQ(withSource(feed).makeSource(noDevices), feed);
    auto still = std::dynamic_pointer_cast<kit::StillImageSource>(withImage(png).makeSource(noDevices));
    ASSERT_TRUE(still);
    EXPECT_EQ(still->path(), png);
    EXPECT_FALSE(kit::CameraSettings{}.makeSource(noDevices)->isAvailable());

    auto both = withImage(png);
    both.source = feed;
    kit::CameraSettings::setCurrent(both);
    EXPECT_EQ(kit::CameraSettings::current().imageFile, png);
    EXPECT_EQ(BarcodeReaderView({0, 0, 320, 568}).source(), feed);

    // A still picture as the camera: read through the reader like a camera's.
    auto shown = std::make_shared<BarcodeReaderView>(gfx::Rect{0, 0, 320, 568}, still);
    shown->setDelegate(recorder);
    shown->start();
    ASSERT_TRUE(loop.runUntil([&] { return !recorder->reads.empty(); }));
    EXPECT_EQ(recorder->reads[0][0].data, "tuan123456789012");
    shown->stop();

    // A picture file that is not there: the reader says so.
    auto missing = std::make_shared<BarcodeReaderView>(
        gfx::Rect{0, 0, 320, 568}, withImage(png + ".gone").makeSource(noDevices));
    missing->setDelegate(recorder);
    missing->start();
    ASSERT_TRUE(loop.runUntil([&] { return !recorder->errors.empty(); }));
    EXPECT_FALSE(missing->cameraError().empty());
}

}  // namespace
