/*
 * Tests application startup and lifecycle. `ui::launch` and `ui::ApplicationMain` create the
 * delegate from its registered class name, take `--data-dir` and its value to set the data root,
 * and keep the other arguments after argv[0]. An installed ApplicationHost is asked to prepare
 * before launch, and its `run` replaces the event loop and gives the exit status. Delegate and
 * host callbacks all append to `calls`, which each test clears first, so the expectations read as
 * an ordered trace.
 */
#include "UiTest.h"

#include "base/Folders.h"
#include "ui/ApplicationDelegate.h"
#include "ui/ClassRegistry.h"
#include "ui/ViewController.h"

namespace {

// Shared trace filled by TestDelegate and RecordingHost. Tests clear it before use.
std::vector<std::string> calls;

// On launch, creates a key window with a root controller and registers for remote notifications.
// It records only the device token's length, and for a push it records the application state and
// the `aps.alert` text, or an empty string.
class TestDelegate : public ui::Object, public ui::ApplicationDelegate, public ui::RemoteNotificationDelegate {
public:
    std::shared_ptr<ui::Window> window;
    bool applicationDidFinishLaunchingWithOptions(ui::Application& app, const nlohmann::json&) override {
        calls.push_back("launch");
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        window->setRootViewController(std::make_shared<ui::ViewController>());
        app.registerForRemoteNotifications();
        return true;
    }
    void applicationDidBecomeActive(ui::Application&) override { calls.push_back("active"); }
    void applicationDidEnterBackground(ui::Application&) override { calls.push_back("background"); }
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application&, const std::string& t) override {
        calls.push_back("token " + std::to_string(t.size()));
    }
    void applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application&, const std::string&) override {}
    void applicationDidReceiveRemoteNotification(ui::Application& app, const nlohmann::json& info) override {
        // Both lookups fall back to defaults, so a payload without `aps` or `alert` gives "push
        // <state> ".
        calls.push_back(std::string("push ") + (app.applicationState() == ui::ApplicationState::Active ? "active" : "idle") +
                        " " + info.value("aps", nlohmann::json::object()).value("alert", ""));
    }
};

using ApplicationTest = UiTest;

TEST_F(ApplicationTest, LaunchMakesTheDelegateByNameAndLeavesFlagsForTheHost) {
    // Resets the shared application so state from an earlier test does not leak in.
    ui::Application::shared().reset();
    calls.clear();
    ui::ClassRegistry::shared().registerClass<TestDelegate>("TestDelegate");
    const auto oldRoot = base::Folders::dataRoot();
    std::string data = (std::filesystem::temp_directory_path() / "ui-app-data").string();
    std::string a0 = "merchant", a1 = "--data-dir", a3 = "--window";
    char* argv[] = {a0.data(), a1.data(), data.data(), a3.data()};
    // `--data-dir` and its value are taken out, leaving only `--window` for the app.
    ASSERT_TRUE(ui::launch(4, argv, "TestDelegate"));
    // Launch changed the process-wide data root, so it is put back before the next test.
    base::Folders::setDataRoot(oldRoot);

    auto& app = ui::Application::shared();
    EXPECT_EQ(calls, (std::vector<std::string>{"launch", "active"}));
    EXPECT_EQ(app.arguments(), std::vector<std::string>{"--window"});
    EXPECT_TRUE(app.isRegisteredForRemoteNotifications());
    ASSERT_TRUE(app.keyWindow());
    EXPECT_TRUE(app.keyWindow()->rootViewController());

    // A two-byte token records "token 2".
    app.deliverDeviceToken(std::string("\xAB\x01", 2));
    app.deliverRemoteNotification({{"aps", {{"alert", "hi"}}}});
    app.enterBackground();
    // The application hands the delegate an empty object in place of a non-object payload, and the
    // state is now background, so this records "push idle ".
    app.deliverRemoteNotification(nlohmann::json::array());  // not an object: an empty payload
    EXPECT_EQ(calls, (std::vector<std::string>{"launch", "active", "token 2", "push active hi", "background",
                                               "push idle "}));
    // An unregistered delegate name makes launch fail rather than create anything.
    EXPECT_FALSE(ui::launch(1, argv, "NoSuchDelegate"));
}

// Records what ApplicationMain asks of it; refuses when given a refusal.
class RecordingHost : public ui::ApplicationHost {
public:
    // With no refusal, `prepare` returns nothing and launch goes ahead.
    explicit RecordingHost(std::optional<Refusal> refusal = std::nullopt) : refusal_(std::move(refusal)) {}
    // Records the arguments it is given. The expected "prepare --profile iphone6" shows that
    // argv[0], `--data-dir` and its value have been removed by then.
    std::optional<Refusal> prepare(const std::vector<std::string>& arguments) override {
        std::string line = "prepare";
        for (const auto& a : arguments) line += " " + a;
        calls.push_back(line);
        return refusal_;
    }
    // Its return value 7 becomes ApplicationMain's return value.
    int run() override {
        calls.push_back(ui::Application::shared().keyWindow() ? "run with a window" : "run without a window");
        return 7;
    }

private:
    std::optional<Refusal> refusal_;
};

TEST_F(ApplicationTest, AnInstalledHostPreparesBeforeTheLaunchAndRunsInPlaceOfTheLoop) {
    ui::ClassRegistry::shared().registerClass<TestDelegate>("TestDelegate");
    const auto oldRoot = base::Folders::dataRoot();
    std::string data = (std::filesystem::temp_directory_path() / "ui-app-data").string();
    std::string a0 = "merchant", a1 = "--profile", a2 = "iphone6", a3 = "--data-dir";
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), data.data()};

    ui::Application::shared().reset();
    calls.clear();
    ui::setApplicationHost(std::make_unique<RecordingHost>());
    // Order: the host prepares, the delegate launches and becomes active, then run is called with
    // the key window already made.
    EXPECT_EQ(ui::ApplicationMain(5, argv, "TestDelegate"), 7);
    EXPECT_EQ(calls, (std::vector<std::string>{"prepare --profile iphone6", "launch", "active",
                                               "run with a window"}));
    EXPECT_EQ(base::Folders::dataRoot(), std::filesystem::path(data));

    // A refusal ends the process with its status before anything is launched.
    ui::Application::shared().reset();
    calls.clear();
    ui::setApplicationHost(std::make_unique<RecordingHost>(ui::ApplicationHost::Refusal{3, "no display"}));
    testing::internal::CaptureStderr();
    // argc 3 passes only the program name, `--profile` and `iphone6`. The refusal's status is
    // returned, and its message is written to stderr with a newline.
    EXPECT_EQ(ui::ApplicationMain(3, argv, "TestDelegate"), 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "no display\n");
    EXPECT_EQ(calls, std::vector<std::string>{"prepare --profile iphone6"});
    // No delegate was created, because launch never began.
    EXPECT_FALSE(ui::Application::shared().delegate());

    // Removes the host so that later tests go through the normal loop.
    ui::setApplicationHost(nullptr);
    base::Folders::setDataRoot(oldRoot);
}

// openURL accepts and records well-formed URLs even with no opener installed, and rejects empty or
// non-URL text without recording it. The opener sees only URLs opened after it is installed.
TEST_F(ApplicationTest, OpenedUrlsAreKeptAndHandedToAnInstalledOpener) {
    auto& app = ui::Application::shared();
    EXPECT_TRUE(app.openURL("telprompt:0571-88886666"));
    std::vector<std::string> opened;
    app.setURLOpener([&](const std::string& url) { opened.push_back(url); });
    EXPECT_TRUE(app.openURL("http://example.com/app.ipa"));
    EXPECT_FALSE(app.openURL(""));
    EXPECT_FALSE(app.openURL("not a url"));
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"telprompt:0571-88886666", "http://example.com/app.ipa"}));
    EXPECT_EQ(opened, std::vector<std::string>{"http://example.com/app.ipa"});
    EXPECT_TRUE(app.canOpenURL("tel:110"));
}

}  // namespace
