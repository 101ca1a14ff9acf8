/*
 * Sets up the application at launch and answers server and push callbacks. Launch builds the
 * window with the dock shell, creates the HTTP manager with this delegate and sends the version
 * check, which shows a progress HUD on the root screen until requestDone hides it. That reply may
 * raise a forced or optional upgrade prompt. Push setup starts the client and then registers
 * notification types, and the device token that comes back is stored as hexadecimal text.
 */
#include "app/AppDelegate.h"

#include "app/DockTabs.h"
#include "base/JsonRead.h"
#include "base/Log.h"
#include "core/GlobalVariables.h"
#include "core/NetHttpManager.h"
#include "core/VelnorMessage.h"
#include "kit/KeyboardManager.h"
#include "kit/ProgressHUD.h"
#include "kit/PushClient.h"
#include "shell/MainController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/Screen.h"
#include "ui/Window.h"

bool AppDelegate::applicationDidFinishLaunchingWithOptions(ui::Application& /*application*/,
                                                           const nlohmann::json& options) {
    kit::KeyboardManager::shared();  // on for every screen from now on
    // The window is made visible before it gets its root, so the root's view is placed as soon as
    // it is set.
    window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
    window->makeKeyAndVisible();

    _mainController = std::make_shared<MainController>(dockTabs());
    // The root must be set before lodeUpdate, because showHUD puts the HUD on the root's view and
    // shows nothing without one.
    window->setRootViewController(_mainController);

    // Both objects must exist before lodeUpdate, which reads the version code and sends through
    // the manager.
    _velnorApp = GlobalVariables::sharedInstance();
    _netHttp = std::make_shared<NetHttpManager>();
    _netHttp->setDelegate(sharedAs<AppDelegate>());

    lodeUpdate();

    auto push = kit::PushClient::shared();
    push->start(_velnorApp->umengKey(), options);
    registerForNotifications();
    push->setLogEnabled(true);
    return true;
}

void AppDelegate::registerForNotifications() {
    auto push = kit::PushClient::shared();
    const unsigned types =
        ui::NotificationType::Badge | ui::NotificationType::Sound | ui::NotificationType::Alert;
    // Systems 8.0 and later get settings with one category holding the two actions; for example,
    // 7.1 falls back to registering the bare types.
    if (ui::Device::current().systemVersionNumber() >= 8.0) {
        ui::NotificationAction accept;
        accept.identifier = "action1_identifier";
        accept.title = "Accept";
        accept.foreground = true;

        ui::NotificationAction reject;
        reject.identifier = "action2_identifier";
        reject.title = "Reject";
        reject.foreground = false;
        reject.authenticationRequired = true;
        reject.destructive = true;

        ui::NotificationSettings settings;
        settings.types = types;
        settings.categories = {{"category1", {accept, reject}}};
        push->registerSettings(settings);
    } else {
        push->registerTypes(types);
    }
}

void AppDelegate::lodeUpdate() {
    RequestParams params;
    params["ctl"] = std::string("biz_version");
    params["dev_type"] = std::string("ios");
    // The version is only sent when the stored code is non-empty.
    if (!_velnorApp->versionCode().empty()) params["version"] = _velnorApp->versionCode();
    _netHttp->startAsynchronous(params, true, true);
    showHUD();
}

void AppDelegate::requestDone(const nlohmann::json* reply, const HttpError* /*error*/) {
    // A missing reply, a reply to another request or one with has_upgrade at 0 only hides the HUD,
    // so the error argument never changes the outcome.
    if (!reply || base::json::text(*reply, "ctl") != "biz_version" ||
        base::json::int32(*reply, "has_upgrade") == 0) {
        hideHUD();
        return;
    }
    const std::string description = base::json::text(*reply, "ios_upgrade");
    const std::string link = base::json::text(*reply, "ios_down_url");
    const bool forced = base::json::int32(*reply, "forced_upgrade") != 0;
    // The link is captured by value, so the button can still open it after this function has
    // returned.
    auto openLink = [link] { ui::Application::shared().openURL(link); };
    // A forced upgrade offers only the confirm button with no second action; an optional one adds
    // a cancel button whose action shows a reminder.
    if (forced) {
        VelnorMessage::create("温馨提示", "您必须升级新版本才可以继续使用本软件！", "", "确定", openLink,
                              nullptr)
            ->show();
    } else {
        VelnorMessage::create("温馨提示", "是否升级新版本：" + description, "取消", "确定", openLink, [] {
            VelnorMessage::alert("请尽快更新");
        })->show();
    }
    hideHUD();
}

void AppDelegate::showHUD() {
    // The HUD is created on the first call and reused afterwards; with no window or root, nothing
    // shows and hideHUD does nothing.
    if (!_progressHUD) {
        auto root = window ? window->rootViewController() : nullptr;
        if (!root) return;
        _progressHUD = kit::ProgressHUD::showOn(*root->view());
    }
    _progressHUD->show(true);
}

void AppDelegate::hideHUD() {
    if (_progressHUD) _progressHUD->hide(true);
}

std::string AppDelegate::deviceTokenText(const std::string& bytes) {
    static const char* hex = "0123456789abcdef";
    std::string text;
    // Each byte becomes two digits, high nibble first: 0xA7 gives "a7" and 0x05 gives "05".
    for (unsigned char b : bytes) {
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    return text;
}

void AppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(
    ui::Application& /*application*/, const std::string& deviceToken) {
    // The push client gets the raw bytes, while the stored token is the hexadecimal text.
    kit::PushClient::shared()->registerDeviceToken(
        std::vector<std::uint8_t>(deviceToken.begin(), deviceToken.end()));
    const std::string text = deviceTokenText(deviceToken);
    base::logDebug("=============" + text);
    _velnorApp->setDevice_token(text);
}

void AppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(
    ui::Application& /*application*/, const std::string& error) {
    base::logWarning("no device token: " + error);
}

void AppDelegate::applicationDidReceiveRemoteNotification(ui::Application& application,
                                                          const nlohmann::json& userInfo) {
    auto push = kit::PushClient::shared();
    push->setAutoAlert(false);
    push->didReceiveRemoteNotification(userInfo);
    // The alert only appears while the application is active.
    if (application.applicationState() == ui::ApplicationState::Active) {
        std::make_shared<ui::AlertView>("标题", "Test On ApplicationStateActive", nullptr, "确定",
                                        std::vector<std::string>{})
            ->show();
    }
}
