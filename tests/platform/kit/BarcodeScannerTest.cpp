/*
 * Exercises a scanner that takes pictures from a camera source, decodes them and reports the codes
 * it finds to a read handler on the main run loop. The fixture feeds frames through a
 * FeedCameraSource and runs the main loop on a manual clock, so each test decides when posted
 * reports run. waitWithoutRunning lets a frame be decoded and its report posted while the loop
 * stays still. That gap is how the tests show that stop, a handler that stops the scanner, and
 * destroying the scanner each keep a posted report from running.
 */
#include "kit/BarcodeScanner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "base/RunLoop.h"
#include "kit/FeedCameraSource.h"
#include "kit/NoCameraSource.h"
#include "kit/StillImageSource.h"
#include "support/QrImage.h"
#include "support/RealTime.h"

namespace {

using namespace std::chrono_literals;
using base::RunLoop;
using support::waitWithoutRunning;
using kit::BarcodeScanner;
using kit::BarcodeSymbol;

class BarcodeScannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop.useManualClock();
        // Records each read and its picture; onMainThread turns false for good once any call runs
        // off the main thread.
        scanner.setReadHandler([this](const std::vector<BarcodeSymbol>& symbols,
                                      const std::shared_ptr<const kit::GreyFrame>& image) {
            reads.push_back(symbols);
            images.push_back(image);
            onMainThread = onMainThread && loop.isMainThread();
        });
    }
    void TearDown() override {
        // Stops the scanner and restores the steady clock, so the next test starts with no scan
        // running.
        scanner.stop();
        loop.useSteadyClock();
    }

    RunLoop& loop = RunLoop::main();
    std::shared_ptr<kit::FeedCameraSource> feed = std::make_shared<kit::FeedCameraSource>();
    BarcodeScanner scanner{feed};
    std::vector<std::vector<BarcodeSymbol>> reads;
    std::vector<std::shared_ptr<const kit::GreyFrame>> images;
    bool onMainThread = true;
};

TEST_F(BarcodeScannerTest, DeliversTheSymbolsOfAPictureOnTheMainThread) {
    // Torch mode set before start must reach the source once scanning begins.
    scanner.setTorchMode(1);
    feed->deliver(kit::GreyFrame::filled(640, 480, 255));
    feed->deliver(support::qrFrame("tuan123456789012", 4, 250, 170));
    scanner.start();
    EXPECT_TRUE(scanner.isRunning());

    ASSERT_TRUE(loop.runUntil([&] { return !reads.empty(); }));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(reads[0], (std::vector<BarcodeSymbol>{{"QR-Code", "tuan123456789012"}}));
    ASSERT_TRUE(images[0]);
    // The reported picture is the frame as delivered, 640 wide and not turned upright, and is the
    // same object latestFrame returns.
    EXPECT_EQ(images[0]->width, 640);
    EXPECT_EQ(scanner.latestFrame(), images[0]);
    EXPECT_EQ(scanner.framesScanned(), 2u) << "the blank picture was decoded and not reported";
    EXPECT_EQ(feed->torchMode(), 1);
}

TEST_F(BarcodeScannerTest, DecodesOnlyInsideTheScanCrop) {
    scanner.setScanCrop({50.0 / 568, 0, 270.0 / 568, 1});  // x 56..360 of a 640-wide frame
    // event2222 sits at x 450, past the crop's right edge at 360; youhui1111 at x 150 lies inside.
    feed->deliver(support::qrFrame("event2222", 4, 450, 100));
    feed->deliver(support::qrFrame("youhui1111", 4, 150, 100));
    scanner.start();
    ASSERT_TRUE(loop.runUntil([&] { return !reads.empty(); }));
    // Runs anything else still posted, so a report of the outside code would show up as a second
    // read.
    loop.runUntilIdle();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0][0].data, "youhui1111");
}

TEST_F(BarcodeScannerTest, NothingIsDeliveredAfterStop) {
    feed->deliver(support::qrFrame("tuan123456789012", 4, 250, 170));
    scanner.start();
    // The picture is decoded and its report posted, but the main loop has not run it yet.
    ASSERT_TRUE(waitWithoutRunning([&] { return scanner.framesScanned() == 1; }));
    // stop comes while the report is posted but not yet run; the loop run after it must find
    // nothing to deliver.
    scanner.stop();
    EXPECT_FALSE(scanner.isRunning());
    loop.runUntilIdle();
    EXPECT_TRUE(reads.empty());

    feed->deliver(support::qrFrame("tuan123456789012", 4, 250, 170));
    // Twenty milliseconds give a running scanner time to take the new frame; pending stays at 1
    // because a stopped one takes none.
    loop.runFor(20ms);
    EXPECT_TRUE(reads.empty());
    EXPECT_EQ(feed->pending(), 1u) << "a stopped scanner takes no pictures";
    scanner.stop();  // again: nothing happens
}

TEST_F(BarcodeScannerTest, AHandlerThatStopsTheScannerIsCalledOnce) {
    // As the scan screen does: the first read stops the reader, later pictures are dropped.
    scanner.setReadHandler([&](const std::vector<BarcodeSymbol>& symbols, const auto&) {
        reads.push_back(symbols);
        scanner.stop();
    });
    // Three frames carry the same code at different places, so more than one report could be
    // posted.
    for (int i = 0; i < 3; ++i) feed->deliver(support::qrFrame("tuan123456789012", 4, 100 + 50 * i, 100));
    scanner.start();
    // Waits, without running the loop, until at least two frames are decoded, so a second report
    // may be queued behind the first when the handler stops the scanner.
    ASSERT_TRUE(waitWithoutRunning([&] { return scanner.framesScanned() >= 2; }));
    loop.runUntilIdle();
    EXPECT_EQ(reads.size(), 1u);
    EXPECT_FALSE(scanner.isRunning());
}

TEST_F(BarcodeScannerTest, AScannerDestroyedWhileItsReportIsPendingReportsNothing) {
    // A scanner of its own, so the fixture's TearDown never touches it after reset.
    auto own = std::make_unique<BarcodeScanner>(feed);
    bool called = false;
    own->setReadHandler([&](const auto&, const auto&) { called = true; });
    feed->deliver(support::qrFrame("tuan123456789012", 4, 250, 170));
    own->start();
    ASSERT_TRUE(waitWithoutRunning([&] { return own->framesScanned() == 1; }));
    // Destroys the scanner while its report is posted; running the loop afterwards must not call
    // the handler, so called stays false.
    own.reset();
    loop.runUntilIdle();
    EXPECT_FALSE(called);
}

TEST_F(BarcodeScannerTest, WithoutACameraItReportsSoAndStaysDark) {
    // Built with no source, the scanner has no camera, and the error it reports is
    // NoCameraSource's.
    BarcodeScanner dark;
    std::vector<std::string> errors;
    dark.setErrorHandler([&](const std::string& error) { errors.push_back(error); });
    dark.setTorchMode(1);
    EXPECT_FALSE(dark.isCameraAvailable());
    dark.start();
    ASSERT_TRUE(loop.runUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<std::string>{kit::NoCameraSource::kError});
    EXPECT_FALSE(dark.isRunning());
    EXPECT_EQ(dark.latestFrame(), nullptr);

    dark.start();  // a failed start may be tried again
    dark.stop();   // and stopped before its report runs
    loop.runUntilIdle();
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(BarcodeScannerTest, NewPicturesAreAnnouncedAndSourcesCanBeSwapped) {
    int frames = 0;
    scanner.setFrameHandler([&] { ++frames; });
    feed->deliver(kit::GreyFrame::filled(64, 48, 255));
    scanner.start();
    ASSERT_TRUE(loop.runUntil([&] { return frames > 0; }));
    EXPECT_EQ(scanner.latestFrame()->width, 64);

    auto second = std::make_shared<kit::FeedCameraSource>();
    second->deliver(support::qrFrame("event2222", 4, 100, 100));
    scanner.setTorchMode(1);
    // Swapping the source while running keeps the scanner running, hands the new source the torch
    // mode and opens it exactly once.
    scanner.setSource(second);
    EXPECT_TRUE(scanner.isRunning());
    EXPECT_EQ(second->torchMode(), 1);
    ASSERT_TRUE(loop.runUntil([&] { return !reads.empty(); }));
    EXPECT_EQ(reads[0][0].data, "event2222");
    EXPECT_EQ(second->openCount(), 1);
}

TEST_F(BarcodeScannerTest, StopReturnsPromptlyWhileTheSourceWaits) {
    const std::string path = ::testing::TempDir() + "/scanner-still-" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(support::writePng(support::qrFrame("tuan123456789012", 4, 10, 10, 320, 320), path));
    // A still picture with a 60 s wait: once the first frame is scanned, the source is waiting,
    // and stop must cut that wait short.
    BarcodeScanner slow(std::make_shared<kit::StillImageSource>(path, 60s));
    slow.start();
    ASSERT_TRUE(waitWithoutRunning([&] { return slow.framesScanned() == 1; }));
    const auto before = std::chrono::steady_clock::now();
    slow.stop();
    // Measured on the steady clock rather than the loop's manual clock, because the wait being cut
    // short is real time.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    std::remove(path.c_str());
}

}  // namespace
