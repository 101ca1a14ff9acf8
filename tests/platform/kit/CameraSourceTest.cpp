/*
 * Tests the camera sources that share one interface: a still picture replayed as camera frames, a
 * video device node, and a source with no camera, plus the static choice among them. Each test
 * gets a fresh temporary folder from SetUp, and TearDown removes it, so pictures and fake device
 * nodes written there never outlive the test. The still-image test also hands a delivered frame to
 * the barcode decoder, which ties frame orientation to the scan geometry.
 */
#include "kit/CameraSource.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "kit/BarcodeDecoder.h"
#include "kit/NoCameraSource.h"
#include "kit/ScanGeometry.h"
#include "kit/StillImageSource.h"
#include "kit/VideoDeviceSource.h"
#include "support/QrImage.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class CameraSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kit-camera-XXXXXX").string();
        // mkdtemp replaces the six X characters inside the string's own buffer and returns null on
        // failure, so after the assertion `pattern` holds the name of the folder it made.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const std::string& name) const { return (dir / name).string(); }
    void touch(const std::string& name) const { std::ofstream(dir / name) << ""; }

    fs::path dir;
};

TEST_F(CameraSourceTest, AStillImageIsDeliveredInTheCamerasOrientationAgainAndAgain) {
    // The picture as the screen would show it: 320 x 568, a code in the scan window.
    const auto upright = support::qrFrame("tuan123456789012", 4, 90, 120, 320, 568);
    ASSERT_TRUE(support::writePng(upright, file("code.png")));
    // The interval is long enough that a loaded machine still asks again before it is over.
    kit::StillImageSource source(file("code.png"), 500ms);
    // Before open, nextFrame returns null even with a zero wait.
    EXPECT_EQ(source.nextFrame(0ms), nullptr) << "not open yet";
    ASSERT_EQ(source.open(), std::nullopt);

    const auto first = source.nextFrame(1s);
    ASSERT_TRUE(first);
    // Frames come in the camera's orientation: the upright 320 x 568 picture arrives 568 wide and
    // 320 high, and toScreenOrientation turns it back pixel for pixel.
    EXPECT_EQ(first->width, 568);
    EXPECT_EQ(first->height, 320);
    EXPECT_EQ(kit::toScreenOrientation(*first).pixels, upright.pixels);
    // With a 500 ms interval, a zero wait right after the first frame gets nothing, and a
    // five-second wait gets the same frame object again, compared as a pointer.
    EXPECT_EQ(source.nextFrame(0ms), nullptr) << "the next one is not due yet";
    EXPECT_EQ(source.nextFrame(5s), first);

    kit::BarcodeDecoder decoder;
    // The band's edges are given in 568ths of the frame's width, so they land on whole pixel
    // counts, 50 and 270, of this 568-wide frame.
    const auto band = kit::scanCropToPixels({50.0 / 568, 0, 270.0 / 568, 1}, first->width, first->height);
    EXPECT_EQ(decoder.decode(*first, band),
              (std::vector<kit::BarcodeSymbol>{{"QR-Code", "tuan123456789012"}}));

    // After interrupt, and again after close, no frame is delivered whatever the wait.
    source.interrupt();
    EXPECT_EQ(source.nextFrame(1s), nullptr);
    source.close();
    EXPECT_EQ(source.nextFrame(0ms), nullptr);
}

TEST_F(CameraSourceTest, TransparentPartsOfAPictureAreWhitePaper) {
    // Two pixels, both black: the first fully transparent, the second opaque.
    const unsigned char rgba[] = {0, 0, 0, 0, 0, 0, 0, 255};
    // The row stride is 8 bytes: two pixels of four channels each.
    ASSERT_TRUE(stbi_write_png(file("alpha.png").c_str(), 2, 1, 4, rgba, 8));
    const auto grey = kit::StillImageSource::loadGrey(file("alpha.png"));
    ASSERT_TRUE(grey);
    // Loading as grey puts the transparent pixel on white, 255, while the opaque black one stays
    // 0.
    EXPECT_EQ(grey->pixels, (std::vector<std::uint8_t>{255, 0}));
}

// Each source must report a failed open as an error string that names the path or the reason,
// deliver no frame, and still keep a torch setting although it has no torch.
TEST_F(CameraSourceTest, SourcesThatCannotOpenSaySoWithoutCrashing) {
    std::ofstream(dir / "broken.png") << "not a picture";
    // video0 is an empty regular file here, so the "not a device" case has a path that exists but
    // is no device.
    touch("video0");
    struct Case {
        const char* what;
        std::shared_ptr<kit::CameraSource> source;
        std::string mentions;
    } cases[] = {
        {"missing file", std::make_shared<kit::StillImageSource>(file("absent.png")), "absent.png"},
        {"not an image", std::make_shared<kit::StillImageSource>(file("broken.png")), "broken.png"},
        {"missing device", std::make_shared<kit::VideoDeviceSource>(file("video9")), "video9"},
        {"not a device", std::make_shared<kit::VideoDeviceSource>(file("video0")), "video0"},
        {"no camera", std::make_shared<kit::NoCameraSource>(), "no camera"},
    };
    for (const auto& c : cases) {
        const auto error = c.source->open();
        ASSERT_TRUE(error) << c.what;
        EXPECT_NE(error->find(c.mentions), std::string::npos) << c.what << ": " << *error;
        EXPECT_EQ(c.source->nextFrame(10ms), nullptr) << c.what;
        // The torch mode reads back as set even after a failed open and with no torch.
        c.source->setTorchMode(1);
        EXPECT_EQ(c.source->torchMode(), 1) << c.what;
        EXPECT_FALSE(c.source->hasTorch()) << c.what;
        c.source->close();
    }
}

TEST_F(CameraSourceTest, TorchModesOtherThanOffAndOnAreIgnored) {
    kit::NoCameraSource source;
    source.setTorchMode(1);
    source.setTorchMode(2);
    source.setTorchMode(-1);
    // Modes 2 and -1 leave the earlier mode 1 in place.
    EXPECT_EQ(source.torchMode(), 1);
}

TEST_F(CameraSourceTest, ChoosesADeviceThenTheImageThenNoCamera) {
    // Reduces a chosen source to text: a video source's device path, a still source's "image "
    // plus its path, and "none" for a source that reports itself unavailable.
    const auto kind = [](const std::shared_ptr<kit::CameraSource>& source) -> std::string {
        if (auto video = std::dynamic_pointer_cast<kit::VideoDeviceSource>(source)) return video->device();
        if (auto still = std::dynamic_pointer_cast<kit::StillImageSource>(source))
            return "image " + still->path();
        return source->isAvailable() ? "?" : "none";
    };
    const std::string empty = file("empty"), devices = file("dev");
    fs::create_directory(empty);
    fs::create_directory(devices);
    // Only "video" followed by digits counts as a device name; "videox", "video" and "media0" are
    // decoys.
    for (const char* name : {"video10", "video2", "video0", "videox", "video", "media0"})
        std::ofstream(fs::path(devices) / name) << "";
    const std::string named = (fs::path(devices) / "video2").string();

    // Devices are listed in numeric order, so video10 follows video2, and a missing folder gives
    // an empty list.
    EXPECT_EQ(kit::CameraSource::videoDevices(devices),
              (std::vector<std::string>{devices + "/video0", devices + "/video2", devices + "/video10"}));
    EXPECT_TRUE(kit::CameraSource::videoDevices(file("absent")).empty());

    struct Case {
        kit::CameraSettings settings;
        std::string folder;
        std::string expected;
    } cases[] = {
        {{"", ""}, empty, "none"},
        {{"", "pic.png"}, empty, "image pic.png"},
        {{"", "pic.png"}, devices, devices + "/video0"},
        {{named, "pic.png"}, devices, named},
        {{named, ""}, empty, named},
        {{file("absent-video"), "pic.png"}, empty, "image pic.png"},
        {{file("absent-video"), ""}, devices, devices + "/video0"},
    };
    // The cases fix the order: a named device that exists wins, a missing named device falls back
    // to the folder's first device, then comes the image file (which need not exist here), and
    // with none of these there is no camera.
    for (const auto& c : cases)
        EXPECT_EQ(kind(kit::CameraSource::choose(c.settings, c.folder)), c.expected)
            << c.settings.device << " | " << c.settings.imageFile << " | " << c.folder;
}

}  // namespace
