/*
 * Tests of the application delegate's launch, driven through AppTestFixture. Each test sets the
 * fake server's replies, calls launch(), and runs the manual-clock loop with waitForRequests or
 * settle. It then checks the window, the delegate's progress overlay, the alerts the screen driver
 * sees, the URLs the application opened, and the push client's state. Tests that loop over cases
 * call TearDown() and then SetUp() themselves, so each case gets a fresh data folder, keyring and
 * application. Each case sets its reply after that SetUp(), which installs the "no upgrade" reply
 * again. The last test starts the real executable as a child process and needs no fixture.
 */
#include "app/AppDelegate.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "AppTestFixture.h"
#include "kit/ProgressHUD.h"
#include "shell/MainController.h"
#include "ui/Window.h"

// The process environment, passed to posix_spawn so the child sees the same variables as this
// test.
extern char** environ;

namespace {

using nlohmann::json;

// Hides the fixture's static hudShowing(screen) with a check of the overlay the application
// delegate owns.
class StartUp : public AppTestFixture {
protected:
    // False both when the delegate has made no overlay and when it has one that is hidden.
    bool hudShowing() {
        auto hud = appDelegate()->progressHUD();
        return hud && hud->isShowing();
    }
};

// The 300 ms delay runs on the manual clock, so launch()'s runUntilIdle returns while the check is
// still unanswered and the overlay is up.
TEST_F(StartUp, BuildsTheShellAndAsksForAnUpgradeOncePerLaunch) {
    // A reply that takes a moment, so the launch sees its check under way.
    server.replyRaw("biz_version", "",
                    support::Response::slow(300ms, json{{"ctl", "biz_version"}, {"has_upgrade", 0}}));
    launch();
    auto window = appDelegate()->window;
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_TRUE(std::dynamic_pointer_cast<MainController>(window->rootViewController()));
    EXPECT_TRUE(hudShowing()) << "the overlay covers the shell while the check runs";

    // waitForRequests runs the loop until the request is seen, then settles so the reply has been
    // handled before the checks below.
    ASSERT_TRUE(waitForRequests("biz_version", ""));
    const auto check = server.last("biz_version", "");
    // "1" is the versionCode of the shipped configuration, which no sys_conf row overrides here.
    EXPECT_EQ(check->param("version"), "1");
    EXPECT_EQ(check->param("dev_type"), "ios");
    EXPECT_FALSE(hudShowing());
    EXPECT_FALSE(driver.alert().has_value()) << "no upgrade, nothing to say";
    // Moving the clock on by two seconds with no second request shows that no timer repeats the
    // check within one launch.
    driver.advance(2s);
    EXPECT_EQ(server.requestsFor("biz_version", "").size(), 1u);
}

TEST_F(StartUp, AnOptionalUpgradeAsksAndCanBePutOff) {
    // has_upgrade is the string "1" and forced_upgrade the number 0, so the delegate has to accept
    // both the string and the number forms.
    server.reply("biz_version", "",
                 {{"ctl", "biz_version"}, {"has_upgrade", "1"}, {"forced_upgrade", 0},
                  {"ios_upgrade", "修复了若干问题"}, {"ios_down_url", "http://example.org/merchant.ipa"}});
    launch();
    waitForRequests("biz_version", "");
    auto ask = driver.alert();
    ASSERT_TRUE(ask.has_value());
    EXPECT_EQ(ask->title, "温馨提示");
    EXPECT_EQ(ask->message, "是否升级新版本：修复了若干问题");
    EXPECT_EQ(ask->buttons, (std::vector<std::string>{"取消", "确定"}));
    // Putting the upgrade off shows a second alert, and its button closes it without opening the
    // download link.
    driver.tapAlertButton("取消");
    ASSERT_TRUE(driver.alert().has_value());
    EXPECT_EQ(driver.alert()->message, "请尽快更新");
    driver.tapAlertButton("知道了");
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
    EXPECT_FALSE(hudShowing());
}

TEST_F(StartUp, UpgradeLinksOpenOnlyWhenTheUserAgrees) {
    // Each case holds forced_upgrade as given by the server, the alert buttons expected, and the
    // alert message expected.
    struct Case {
        json forced;
        std::vector<std::string> buttons;
        std::string message;
    } cases[] = {
        {1, {"确定"}, "您必须升级新版本才可以继续使用本软件！"},
        {"0", {"取消", "确定"}, "是否升级新版本：新版"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The first TearDown() undoes the state gtest's own SetUp() made for the test body, so
        // every case starts from the same fresh launch.
        TearDown();
        SetUp();
        server.reply("biz_version", "",
                     {{"ctl", "biz_version"}, {"has_upgrade", 1}, {"forced_upgrade", c.forced},
                      {"ios_upgrade", "新版"}, {"ios_down_url", "http://example.org/get"}});
        launch();
        waitForRequests("biz_version", "");
        ASSERT_TRUE(driver.alert().has_value());
        EXPECT_EQ(driver.alert()->buttons, c.buttons);
        EXPECT_EQ(driver.alert()->message, c.message);
        // Both alerts have the button tapped here, so agreeing opens ios_down_url exactly once,
        // whether the upgrade is forced or optional.
        driver.tapAlertButton("确定");
        EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{"http://example.org/get"});
        EXPECT_FALSE(driver.alert().has_value());
    }
}

TEST_F(StartUp, RepliesThatAreNotAnUpgradeOnlyHideTheOverlay) {
    // The three replies are a wrong ctl, a check with no has_upgrade, and an upgrade whose
    // ios_down_url is empty; none of them may open a link.
    for (const json& reply : {json{{"ctl", "biz_other"}, {"has_upgrade", 1}}, json{{"ctl", "biz_version"}},
                              json{{"ctl", "biz_version"}, {"has_upgrade", 1}, {"ios_down_url", ""}}}) {
        SCOPED_TRACE(reply.dump());
        TearDown();
        SetUp();
        server.reply("biz_version", "", reply);
        launch();
        waitForRequests("biz_version", "");
        EXPECT_FALSE(hudShowing());
        // Only the empty-link case may show an alert; tapping its button proves that agreeing
        // still opens nothing.
        if (driver.alert()) driver.tapAlertButton("确定");
        EXPECT_TRUE(ui::Application::shared().openedURLs().empty()) << "an empty link opens nothing";
    }
}

TEST_F(StartUp, WithoutAServerOneFailureAlertAndTheShellStaysUsable) {
    // The dropped connection stands for an unreachable server: the check fails instead of getting
    // a reply.
    server.replyRaw("biz_version", "", support::Response::dropConnection());
    launch();
    waitForRequests("biz_version", "");
    // Exactly one alert: the failure is reported once, not stacked by retries or by a second
    // handler.
    ASSERT_EQ(driver.alertCount(), 1u);
    EXPECT_EQ(driver.alert()->message, "服务器访问失败");
    EXPECT_FALSE(hudShowing());
    driver.tapAlertButton("知道了");
    EXPECT_EQ(driver.alertCount(), 0u);
}

TEST_F(StartUp, RegistersForNotificationsByTheSystemVersion) {
    // Setting the system version to "8.0" makes the launch register with settings that carry a
    // notification category; the second launch below, with "7.0", registers types only.
    ui::Device::current().setSystemVersion("8.0");
    launch();
    auto push = kit::PushClient::shared();
    EXPECT_TRUE(push->isStarted());
    EXPECT_EQ(push->appKey(), "5559d1126226754425ff33f1");
    EXPECT_TRUE(push->logEnabled());
    ASSERT_TRUE(push->settings().has_value());
    const auto& settings = *push->settings();
    EXPECT_EQ(settings.types,
              ui::NotificationType::Badge | ui::NotificationType::Sound | ui::NotificationType::Alert);
    ASSERT_EQ(settings.categories.size(), 1u);
    const auto& category = settings.categories[0];
    EXPECT_EQ(category.identifier, "category1");
    ASSERT_EQ(category.actions.size(), 2u);
    EXPECT_EQ(category.actions[0].identifier, "action1_identifier");
    EXPECT_EQ(category.actions[0].title, "Accept");
    EXPECT_TRUE(category.actions[0].foreground);
    EXPECT_EQ(category.actions[1].identifier, "action2_identifier");
    EXPECT_EQ(category.actions[1].title, "Reject");
    EXPECT_FALSE(category.actions[1].foreground);
    EXPECT_TRUE(category.actions[1].authenticationRequired);
    EXPECT_TRUE(category.actions[1].destructive);
    EXPECT_TRUE(ui::Application::shared().isRegisteredForRemoteNotifications());
    // The settings the application holds must equal the ones handed to the push client.
    EXPECT_EQ(ui::Application::shared().userNotificationSettings(), settings);

    // A second launch inside the same test, on a fresh fixture, for the older system version.
    TearDown();
    SetUp();
    ui::Device::current().setSystemVersion("7.0");
    launch();
    push = kit::PushClient::shared();
    EXPECT_FALSE(push->settings().has_value()) << "no category before 8.0";
    EXPECT_EQ(push->registeredTypes(),
              ui::NotificationType::Badge | ui::NotificationType::Sound | ui::NotificationType::Alert);
}

TEST_F(StartUp, TheDeviceTokenBecomesLowerCaseHexForTheSignIn) {
    launch();
    // Two raw bytes, 0xAB and 0x01. Each byte becomes two lower-case hex digits, so the stored
    // token is "ab01", while the push client keeps the raw bytes.
    ui::Application::shared().deliverDeviceToken(std::string("\xAB\x01", 2));
    EXPECT_EQ(GlobalVariables::sharedInstance()->device_token(), "ab01");
    ASSERT_EQ(kit::PushClient::shared()->deviceTokens().size(), 1u);
    EXPECT_EQ(kit::PushClient::shared()->deviceTokens()[0], (std::vector<std::uint8_t>{0xAB, 0x01}));
    // A registration failure after a token leaves the earlier token in place.
    ui::Application::shared().deliverRegistrationFailure("no service");
    EXPECT_EQ(GlobalVariables::sharedInstance()->device_token(), "ab01");
}

TEST_F(StartUp, ANotificationIsAnsweredOnlyInTheForeground) {
    launch();
    waitForRequests("biz_version", "");
    auto& app = ui::Application::shared();
    // In the background a notification reaches the push client but shows no alert; in the Active
    // state the delegate shows its own alert.
    app.setApplicationState(ui::ApplicationState::Background);
    app.deliverRemoteNotification({{"aps", {{"alert", "新订单"}}}});
    EXPECT_FALSE(driver.alert().has_value());
    app.setApplicationState(ui::ApplicationState::Active);
    app.deliverRemoteNotification({{"aps", {{"alert", "新订单"}}}});
    ASSERT_TRUE(driver.alert().has_value());
    EXPECT_EQ(driver.alert()->title, "标题");
    EXPECT_EQ(driver.alert()->message, "Test On ApplicationStateActive");
    EXPECT_EQ(driver.alert()->buttons, std::vector<std::string>{"确定"});
    // Both deliveries are counted, so the push client is handed every notification whatever the
    // state; with autoAlert off it shows none itself.
    EXPECT_EQ(kit::PushClient::shared()->notifications().size(), 2u);
    EXPECT_FALSE(kit::PushClient::shared()->autoAlert());
}

TEST_F(StartUp, ASignedInLaunchSendsTheAccountAndLogsNoSecret) {
    // The session is left as a table row and the password is put in the keyring, so the check must
    // gather both sources. The log must hold neither value.
    presetRows({{"session_id", "sess-left-in-table"}});
    presetSignedIn("shop", "pw-token-123");
    launch();
    waitForRequests("biz_version", "");
    const auto check = server.last("biz_version", "");
    EXPECT_EQ(check->param("biz_uname"), "shop");
    EXPECT_EQ(check->param("biz_upwd"), "pw-token-123");
    EXPECT_EQ(check->param("sess_id"), "sess-left-in-table");
    EXPECT_FALSE(log.contains("pw-token-123"));
    EXPECT_FALSE(log.contains("sess-left-in-table"));
}

// The real executable, started as a person starts it, against a server on 127.0.0.1.
TEST(MerchantProcess, StartsSendsTheUpgradeCheckAndKeepsRunning) {
    // The server is set up before the spawn so the child's first request finds a reply waiting.
    support::FakeServer server;
    server.reply("biz_version", "", {{"ctl", "biz_version"}, {"has_upgrade", 0}});
    // The folder is named by this process's pid, so parallel test processes do not share it.
    const auto dir = std::filesystem::temp_directory_path() / ("merchant-process-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    support::writeSysConf(dir, {{"domain", server.hostPort()}});
    const std::string exe = (base::Folders::executableDir() / "merchant").string();
    const std::string dataDir = dir.string();
    // --data-dir points the child at the folder whose sys_conf names this server.
    std::vector<std::string> args{exe, "--headless", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ), 0);

    // Waits in real time, up to 20 s, because the child runs its own clock, not this process's
    // manual one.
    const bool asked = server.waitForRequests(1, 20s);
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, so a non-zero result means it
    // has already stopped.
    const bool exited = waitpid(pid, &status, WNOHANG) != 0;
    // The child is stopped and reaped on every path before the assertions, so a failed ASSERT
    // leaves no process or folder behind.
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(asked);
    EXPECT_EQ(server.requests()[0].ctl(), "biz_version");
    EXPECT_FALSE(exited) << "the application keeps running";
}

}  // namespace
