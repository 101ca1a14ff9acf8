/*
 * Tests the desktop host that shows the phone screens on a computer: parsing its flags into a
 * profile and options, preparing the host and the statuses it refuses with, mapping mouse pixels
 * to touches and wheel travel in points, deciding what opened URLs do and spawning programs
 * without a shell, and telling when on-screen animations still need frames. Parsing, the mouse
 * mapping and URL decisions are tested as plain functions. Cases that touch the application use
 * the DesktopTest fixture, whose key window and manual clock let touches, alerts and animations be
 * driven step by step.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "AnimationWatch.h"
#include "DesktopHost.h"
#include "DesktopOptions.h"
#include "DesktopUrlOpener.h"
#include "MouseTouches.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "kit/CameraSettings.h"
#include "platform/ui/UiTest.h"
#include "support/ScreenDriver.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/BasicAnimation.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/Layer.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

using namespace std::chrono_literals;
using desktop::DesktopOptions;
using desktop::DesktopUrlOpener;
using desktop::TouchEvent;
using ui::TouchPhase;

namespace {

// The toolkit tests' fresh application with a key window on the manual clock, and no camera
// settings of an earlier test.
class DesktopTest : public UiTest {
protected:
    // Camera settings are process-wide, so they are cleared before and after each test and an
    // image set by prepare cannot reach the next one.
    void SetUp() override {
        UiTest::SetUp();
        kit::CameraSettings::setCurrent({});
    }
    void TearDown() override {
        kit::CameraSettings::setCurrent({});
        UiTest::TearDown();
    }
};

std::filesystem::path freshFolder(const std::string& name) {
    // The process id keeps parallel runs apart, and any leftover folder of that name is removed so
    // each use starts empty.
    auto dir = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// --- Flags

TEST(DesktopOptionsTest, FlagsTable) {
    // An empty profile marks a case that must fail; error is then matched as a substring of the
    // parser's message.
    struct Case {
        std::vector<std::string> args;
        std::string profile;  // empty: parsing fails
        bool headless, help, verbose;
        std::string cameraImage, error;
    };
    // With no flags the default profile is chosen; --profile takes its value after = or as the
    // next argument, --camera-image keeps spaces, an empty value counts as missing, and switches
    // such as --headless refuse a value.
    const std::vector<Case> cases = {
        {{}, "iphone5", false, false, false, "", ""},
        {{"--profile=iphone6", "--headless"}, "iphone6", true, false, false, "", ""},
        {{"--verbose", "--profile", "iphone6"}, "iphone6", false, false, true, "", ""},
        {{"--camera-image", "qr.png"}, "iphone5", false, false, false, "qr.png", ""},
        {{"--camera-image=a b.png", "--help"}, "iphone5", false, true, false, "a b.png", ""},
        {{"-h"}, "iphone5", false, true, false, "", ""},
        {{"--profile", "iphone4"}, "", false, false, false, "", "unknown profile \"iphone4\""},
        {{"--profile", "ipad"}, "", false, false, false, "", "unknown profile \"ipad\""},
        {{"--profile"}, "", false, false, false, "", "--profile needs a phone"},
        {{"--camera-image"}, "", false, false, false, "", "--camera-image needs a picture file"},
        {{"--camera-image="}, "", false, false, false, "", "--camera-image needs a picture file"},
        {{"--headless=yes"}, "", false, false, false, "", "--headless takes no value"},
        {{"--verbose=1"}, "", false, false, false, "", "--verbose takes no value"},
        {{"--window"}, "", false, false, false, "", "unknown flag \"--window\""},
        {{"--data-dir"}, "", false, false, false, "", "--data-dir needs a folder"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const auto parsed = DesktopOptions::parse(c.args);
        if (c.profile.empty()) {
            EXPECT_FALSE(parsed.options);
            EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
            continue;
        }
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(parsed.options->profile.name, c.profile);
        EXPECT_EQ(parsed.options->headless, c.headless);
        EXPECT_EQ(parsed.options->help, c.help);
        EXPECT_EQ(parsed.options->verbose, c.verbose);
        EXPECT_EQ(parsed.options->cameraImage, c.cameraImage);
    }
}

TEST(DesktopOptionsTest, ProfilesAreThePhonesTheApplicationKnows) {
    // Every profile lays the screens out on the 320 x 568 points they were made for; a larger
    // phone shows them scaled to fill its own screen.
    ASSERT_EQ(DesktopOptions::profiles().size(), 2u);
    // Both profiles lay out on 320 x 568 points; only the second has a larger display size, 375 x
    // 667, to scale to.
    const auto* five = DesktopOptions::findProfile("iphone5");
    const auto* six = DesktopOptions::findProfile("iphone6");
    ASSERT_TRUE(five && six);
    EXPECT_EQ(five->screenSize, (gfx::Size{320, 568}));
    EXPECT_EQ(five->displaySize, (gfx::Size{320, 568}));
    EXPECT_EQ(five->systemVersion, "7.0");
    EXPECT_EQ(six->screenSize, (gfx::Size{320, 568}));
    EXPECT_EQ(six->displaySize, (gfx::Size{375, 667}));
    EXPECT_EQ(six->systemVersion, "8.0");
    EXPECT_EQ(DesktopOptions::findProfile("iphone4"), nullptr);
    // The usage text names every flag, the second profile and the scaling note.
    const std::string usage = DesktopOptions::usage();
    for (const char* flag : {"--data-dir", "--profile", "--camera-image", "--camera-device", "--headless",
                             "--verbose", "--help", "iphone6", "scaled to fill its 375x667"}) {
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    }
}

// --- Preparing the host (no window is opened in these cases)

TEST_F(DesktopTest, PrepareSetsTheProfileAndCameraOrRefusesWithAStatus) {
    desktop::DesktopHost help;
    // --help is a refusal with status 0 and the usage text, so the caller exits successfully.
    auto refusal = help.prepare({"--help"});
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->status, 0);
    EXPECT_EQ(refusal->message, DesktopOptions::usage());

    desktop::DesktopHost bad;
    // Flag errors and a missing picture file refuse with status 2, and the missing path is named
    // in the message.
    refusal = bad.prepare({"--frobnicate"});
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->status, 2);

    desktop::DesktopHost missingPicture;
    refusal = missingPicture.prepare({"--headless", "--camera-image", "/no/such/qr.png"});
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->status, 2);
    EXPECT_NE(refusal->message.find("/no/such/qr.png"), std::string::npos);

    const auto dir = freshFolder("desktop-prepare");
    std::ofstream(dir / "qr.png") << "picture";
    const auto old = std::filesystem::current_path();
    // The relative picture name is resolved against the working folder at prepare time, so the
    // folder is switched only around prepare and put back at once; the stored path comes out
    // absolute.
    std::filesystem::current_path(dir);
    desktop::DesktopHost headless;
    refusal = headless.prepare({"--headless", "--profile", "iphone6", "--camera-image", "qr.png"});
    std::filesystem::current_path(old);
    EXPECT_FALSE(refusal);
    // The second profile keeps the 320 x 568 layout size while taking its 8.0 system version.
    EXPECT_EQ(ui::Device::current().screenSize(), (gfx::Size{320, 568}));
    EXPECT_EQ(ui::Device::current().systemVersion(), "8.0");
    EXPECT_EQ(kit::CameraSettings::current().imageFile, (dir / "qr.png").string());
    std::filesystem::remove_all(dir);

    // Debug detail is logged only with --verbose.
    for (bool verbose : {false, true}) {
        desktop::DesktopHost host;
        std::vector<std::string> flags{"--headless"};
        if (verbose) flags.push_back("--verbose");
        EXPECT_FALSE(host.prepare(flags));
        base::LogCapture log;
        base::logDebug("detail");
        base::logInfo("news");
        EXPECT_EQ(log.contains("detail"), verbose);
        EXPECT_TRUE(log.contains("news"));
    }
    // The level is set back to Debug because prepare changed it for the whole process.
    base::setMinimumLogLevel(base::LogLevel::Debug);
}

TEST_F(DesktopTest, WithoutADisplayTheHostSaysHowToRunIt) {
    // Both display variables are saved and unset so prepare sees no display, then restored before
    // any assertion can end the test early.
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    desktop::DesktopHost host;
    auto refusal = host.prepare({});
    if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty()) ::setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->status, 1);
    EXPECT_EQ(refusal->message, desktop::DesktopHost::kNoDisplay);
}

// --- The mouse as a finger

TEST(MouseTouchesTest, PressDragReleaseIsOneTouchInPoints) {
    // Scale 2 on a 320 x 568 point screen: a pixel is half a point, so (101, 200) maps to (50.5,
    // 100).
    desktop::MouseTouches mouse(2, {320, 568});
    EXPECT_TRUE(mouse.move(10, 10).empty());  // hovering is no touch
    EXPECT_EQ(mouse.press(101, 200), (std::vector<TouchEvent>{{TouchPhase::Began, {50.5, 100}}}));
    // A move to the already pressed pixel yields no Moved event.
    EXPECT_TRUE(mouse.move(101, 200).empty());
    EXPECT_EQ(mouse.move(101, 260), (std::vector<TouchEvent>{{TouchPhase::Moved, {50.5, 130}}}));
    // Beyond the window's edge the finger stays at the screen's edge.
    EXPECT_EQ(mouse.move(-40, 5000), (std::vector<TouchEvent>{{TouchPhase::Moved, {0, 568}}}));
    // Release clamps too: pixel (700, 20) becomes (320, 10).
    EXPECT_EQ(mouse.release(700, 20), (std::vector<TouchEvent>{{TouchPhase::Ended, {320, 10}}}));
    EXPECT_FALSE(mouse.isDown());
    // Release or cancel with no touch down yields nothing.
    EXPECT_TRUE(mouse.release(1, 1).empty());
    EXPECT_TRUE(mouse.cancel().empty());

    // A lost release: the next press cancels the old touch before it begins a new one.
    mouse.press(20, 20);
    // Pixel (20, 20) was point (10, 10); the second press cancels there first, then begins at (20,
    // 20).
    EXPECT_EQ(mouse.press(40, 40),
              (std::vector<TouchEvent>{{TouchPhase::Cancelled, {10, 10}}, {TouchPhase::Began, {20, 20}}}));
    EXPECT_EQ(mouse.cancel(), (std::vector<TouchEvent>{{TouchPhase::Cancelled, {20, 20}}}));
}

TEST_F(DesktopTest, MouseTouchesTapAButtonAndScrollATableThroughTheWindow) {
    // What the host does with the mapped touches, against the real window.
    int taps = 0;
    auto button = std::make_shared<ui::Button>();
    button->setFrame({100, 100, 120, 44});
    button->setTitle("签到", ui::ControlState::Normal);
    button->addTarget(ui::TargetAction::function([&](ui::Object*) { ++taps; }),
                      ui::ControlEvent::TouchUpInside);
    window->insertSubview(button, 0);

    desktop::MouseTouches mouse(2, {320, 568});
    auto send = [&](const std::vector<TouchEvent>& touches) {
        for (const auto& t : touches) window->sendTouch(t.phase, t.point);
    };
    // Pixel (320, 240) is point (160, 120), inside the button's frame from (100, 100) to (220,
    // 144); the release two pixels away is still inside, so one tap.
    send(mouse.press(320, 240));  // pixels: the button's middle
    send(mouse.release(322, 242));
    EXPECT_EQ(taps, 1);
    // Point (5, 5) lies outside the button, so the count stays.
    send(mouse.press(10, 10));  // outside the button
    send(mouse.release(10, 10));
    EXPECT_EQ(taps, 1);

    // A drag upwards scrolls a list by the distance in points.
    auto list = std::make_shared<ui::ScrollView>();
    list->setFrame({0, 200, 320, 300});
    list->setContentSize({320, 2000});
    window->insertSubview(list, 1);
    // Pixel (300, 900) is point (150, 450), inside the list spanning y 200 to 500 points; moves of
    // 20 pixels, or 10 points, every 16 ms drag up to pixel 500, 200 points in all, of which the
    // test asks more than 150 to reach the offset.
    send(mouse.press(300, 900));
    for (int y = 880; y >= 500; y -= 20) {
        send(mouse.move(300, y));
        driver.advance(16ms);
    }
    send(mouse.release(300, 500));
    EXPECT_GT(list->contentOffset().y, 150);
    // The drag began on the list, so the button saw no tap.
    EXPECT_EQ(taps, 1);

    // Three notches of the wheel towards the user scroll the list under the pointer down by
    // 120 points; away from the user, back up.
    driver.advance(1s);
    // The clock moved a second on first, so rest is read after the drag has ended.
    const double rest = list->contentOffset().y;
    // Negative wheel ticks scroll down: -3 notches become 3 * kWheelNotch points, 120 here, and +1
    // notch takes 40 back.
    EXPECT_EQ(mouse.wheelTravel(0, -3), (gfx::Point{0, 3 * desktop::MouseTouches::kWheelNotch}));
    EXPECT_TRUE(window->scrollWheel(mouse.toPoints(300, 700), mouse.wheelTravel(0, -3)));
    EXPECT_DOUBLE_EQ(list->contentOffset().y, rest + 120);
    EXPECT_TRUE(window->scrollWheel(mouse.toPoints(300, 700), mouse.wheelTravel(0, 1)));
    EXPECT_DOUBLE_EQ(list->contentOffset().y, rest + 80);
    // Point (150, 50) is above the list, so the wheel scrolls nothing and reports false.
    EXPECT_FALSE(window->scrollWheel(mouse.toPoints(300, 100), mouse.wheelTravel(0, -1))) << "not over the list";
    // After kWheelRest with no more wheel input the list no longer counts as dragging.
    driver.advance(ui::ScrollView::kWheelRest);
    EXPECT_FALSE(list->isDragging());
    EXPECT_EQ(taps, 1);
}

// --- URL openings

TEST(DesktopUrlOpenerTest, DecisionsTable) {
    using K = DesktopUrlOpener::Kind;
    const std::vector<std::pair<std::string, DesktopUrlOpener::Decision>> cases = {
        {"http://127.0.0.1:8080/download", {K::Browser, ""}},
        {"HTTPS://example.com/app", {K::Browser, ""}},
        {"http:", {K::Ignored, ""}},
        {"http://", {K::Ignored, ""}},
        {"telprompt:0571-88886666", {K::Telephone, "0571-88886666"}},
        {"tel://110", {K::Telephone, "110"}},
        {"telprompt:", {K::Ignored, ""}},
        {"telprompt:\x1b[2J", {K::Telephone, "[2J"}},
        {"mailto:shop@example.com", {K::Ignored, ""}},
        {"javascript:alert(1)", {K::Ignored, ""}},
        {"file:///etc/passwd", {K::Ignored, ""}},
        {"", {K::Ignored, ""}},
        {"0571-88886666", {K::Ignored, ""}},
    };
    for (const auto& [url, want] : cases) {
        EXPECT_EQ(DesktopUrlOpener::decide(url), want) << url;
    }
}

TEST_F(DesktopTest, WebLinksGoToXdgOpenANumberIsShownOthersAreOnlyLogged) {
    std::vector<std::vector<std::string>> spawned;
    // The spawner is injected so the test records argv instead of starting a program; returning
    // true reports success.
    DesktopUrlOpener opener([&](const std::vector<std::string>& argv) {
        spawned.push_back(argv);
        return true;
    });
    const std::string link = "http://127.0.0.1:8080/d?a=1&b=$(rm -rf ~);x";
    opener.open(link);
    // The link, shell characters included, is one argument after xdg-open, never a command line.
    EXPECT_EQ(spawned, (std::vector<std::vector<std::string>>{{"xdg-open", link}}));

    // A phone number starts nothing; it is shown in an alert with a single dismiss button.
    opener.open("telprompt:0571-88886666");
    EXPECT_EQ(spawned.size(), 1u);
    auto alert = ui::Application::shared().visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "拨打电话");
    EXPECT_EQ(alert->message(), "0571-88886666\n本机不能拨打电话，请用手机拨打");
    EXPECT_EQ(alert->numberOfButtons(), 1);
    EXPECT_TRUE(driver.tapAlertButton("知道了"));
    // The clock moves a second so the dismissed alert is gone before it is checked.
    driver.advance(1s);
    EXPECT_FALSE(ui::Application::shared().visibleAlert());

    base::LogCapture log;
    // Ignored URLs spawn nothing and show no alert, leaving only a log line.
    opener.open("mailto:shop@example.com");
    EXPECT_EQ(spawned.size(), 1u);
    EXPECT_FALSE(ui::Application::shared().visibleAlert());
    EXPECT_TRUE(log.contains("not opening \"mailto:shop@example.com\""));
}

TEST(DesktopUrlOpenerTest, SpawnPassesTheArgumentUntouchedWithoutAShell) {
    const auto dir = freshFolder("desktop-spawn");
    // The file name is full of shell syntax that a shell would split or expand.
    const auto target = dir / "a;b $(echo x) `y` 'z'";
    ASSERT_TRUE(DesktopUrlOpener::spawnDetached({"touch", target.string()}));
    // spawnDetached returns without waiting for the child, so the test polls up to ten seconds for
    // the file.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!std::filesystem::exists(target) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(std::filesystem::exists(target));
    // Exactly one entry in the folder shows the name reached touch as a single argument.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
              1);
    // A program that cannot be run, or an empty argument list, reports false.
    EXPECT_FALSE(DesktopUrlOpener::spawnDetached({"/no/such/program", "x"}));
    EXPECT_FALSE(DesktopUrlOpener::spawnDetached({}));
    std::filesystem::remove_all(dir);
}

// --- When the host draws frames by itself

TEST_F(DesktopTest, AnimationWatchSeesViewAndLayerAnimationsAndSpinnersOnScreen) {
    desktop::AnimationWatch watch;
    auto& loop = base::RunLoop::main();
    auto view = std::make_shared<ui::View>();
    view->setFrame({0, 0, 50, 50});
    window->insertSubview(view, 0);
    EXPECT_FALSE(watch.isAnimating(*window, loop.now()));

    // A 300 ms view animation counts while it runs and stops counting once the clock passes its
    // end.
    ui::View::animateWithDuration(300ms, [&] { view->setAlpha(0.5); });
    EXPECT_TRUE(watch.isAnimating(*window, loop.now()));
    loop.advance(300ms);
    EXPECT_FALSE(watch.isAnimating(*window, loop.now()));

    // A layer animation that stays on the layer when it ends counts only for its time.
    auto slide = ui::BasicAnimation::animationWithKeyPath("transform.translation.y");
    slide->setDuration(200ms);
    slide->setToValue(40.0);
    slide->setRemovedOnCompletion(false);
    slide->setFillMode(ui::Animation::FillMode::Forwards);
    view->layer().addAnimation(slide, "slide");
    EXPECT_TRUE(watch.isAnimating(*window, loop.now()));
    loop.advance(250ms);
    // At 250 ms the 200 ms animation is over but still attached to the layer; the watch goes by
    // its time, not its presence.
    EXPECT_TRUE(view->layer().hasAnimations());
    EXPECT_FALSE(watch.isAnimating(*window, loop.now()));

    auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    view->addSubview(spinner);
    // A running spinner in a visible view needs frames without any animation object.
    spinner->startAnimating();
    EXPECT_TRUE(watch.isAnimating(*window, loop.now()));
    view->setHidden(true);  // a spinner nobody sees needs no frames
    EXPECT_FALSE(watch.isAnimating(*window, loop.now()));
}

}  // namespace
