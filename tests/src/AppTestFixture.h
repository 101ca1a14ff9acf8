#pragma once

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FreshInstall.h"
#include "app/AppDelegate.h"
#include "app/ApplicationClasses.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "core/GlobalVariables.h"
#include "core/NetHttpManager.h"
#include "kit/ProgressHUD.h"
#include "kit/PushClient.h"
#include "kit/SecureStore.h"
#include "net/HttpClient.h"
#include "shell/MyNaController.h"
#include "shell/ScreenController.h"
#include "support/FakeServer.h"
#include "support/ScreenDriver.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/Label.h"

using namespace std::chrono_literals;

// A launch of the application as a person starts it: a fresh data folder whose sys_conf
// points the application at a fake platform server on 127.0.0.1, an empty keyring, the
// manual clock, and the screen driver on the application's window. The log of the whole
// test is captured.
class AppTestFixture : public ::testing::Test {
protected:
    void SetUp() override {
        base::RunLoop::main().useManualClock();
        dataRoot = freshInstall();
        prepared = false;
        ui::Application::shared().reset();
        ui::Device::current().reset();
        kit::PushClient::resetShared();
        MyNaController::resetAppearanceForTesting();
        NetHttpManager::setRequestTimeout(5s);
        registerApplicationClasses();
        // An upgrade check is answered "no upgrade" unless a test says otherwise.
        server.reply("biz_version", "", {{"ctl", "biz_version"}, {"has_upgrade", 0}});
    }

    void TearDown() override {
        settle();  // no request of this test may outlive its server
        ui::Application::shared().reset();
        base::RunLoop::main().reset();
        GlobalVariables::resetSharedInstanceForTesting();
        base::RunLoop::main().useSteadyClock();
        std::filesystem::remove_all(dataRoot);
    }

    // The verification tab's request at launch answered with no stores, so that a signed-in
    // launch reaches the dock whichever tab a test is about.
    void answerNoStores() {
        server.reply("biz_dealv", "",
                     {{"ctl", "biz_dealv"},
                      {"biz_user_status", 1},
                      {"is_auth", 1},
                      {"location_list", nlohmann::json::array()}});
    }

    // Settings an earlier run left in sys_conf, written before launch(); the server address
    // always points at the fake server.
    void presetRows(std::vector<std::pair<std::string, std::string>> rows) { preset = std::move(rows); }

    // Signed in as `name` with the password the server returned at sign-in.
    void presetSignedIn(const std::string& name = "shop", const std::string& password = "pw-token") {
        preset.emplace_back("user_name", name);
        kit::SecureStore().store("user_pwd", password);
    }

    // Writes the settings database of the launch to come; launch() does it unless the test
    // did.
    void prepareData() {
        auto rows = preset;
        rows.emplace_back("domain", server.hostPort());
        support::writeSysConf(dataRoot, rows);
        prepared = true;
    }

    void launch() {
        if (!prepared) prepareData();
        char arg0[] = "merchant";
        char* argv[] = {arg0, nullptr};
        ASSERT_TRUE(ui::launch(1, argv, "AppDelegate"));
        driver.runUntilIdle();
    }

    std::shared_ptr<AppDelegate> appDelegate() const {
        return std::dynamic_pointer_cast<AppDelegate>(ui::Application::shared().delegateObject());
    }

    // Runs the loop until the fake server has received `count` requests of ctl/act and
    // their replies have been handled.
    bool waitForRequests(const std::string& ctl, const std::string& act, std::size_t count = 1) {
        const bool arrived = driver.runUntil([&] { return server.requestsFor(ctl, act).size() >= count; });
        settle();
        return arrived;
    }
    // Lets every reply in flight arrive and be handled.
    void settle() {
        driver.runUntil([] { return net::HttpClient::shared().pendingCount() == 0; });
        driver.runUntilIdle();
    }

    // Where the pictures of screens go: $SCREENS_DIR, else "screens" beside the test
    // executable (the build folder).
    static std::filesystem::path screensFolder() {
        if (const char* dir = std::getenv("SCREENS_DIR"); dir && *dir) return dir;
        return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screens";
    }
    void savePicture(const std::string& name) {
        std::filesystem::create_directories(screensFolder());
        EXPECT_TRUE(driver.savePng(screensFolder() / name));
    }

    // The visible alert's message, closed with its first button; "<no alert>" when none.
    std::string takeAlert() {
        auto alert = driver.alert();
        if (!alert) return "<no alert>";
        EXPECT_TRUE(driver.tapAlertButton(alert->buttons.front()));
        return alert->message;
    }

    // The label's text; "<no label>" when the label is gone.
    static std::string text(const std::weak_ptr<ui::Label>& label) {
        auto l = label.lock();
        return l ? l->text() : "<no label>";
    }

    static bool hudShowing(const ScreenController& screen) {
        auto hud = screen.progressHUD();
        return hud && hud->isShowing();
    }

    base::LogCapture log;
    support::FakeServer server;
    support::ScreenDriver driver;
    std::filesystem::path dataRoot;
    std::vector<std::pair<std::string, std::string>> preset;
    bool prepared = false;
};
