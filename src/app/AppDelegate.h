#pragma once

#include <memory>
#include <string>

#include "core/HttpDelegate.h"
#include "ui/ApplicationDelegate.h"
#include "ui/Object.h"

namespace kit {
class ProgressHUD;
}
namespace ui {
class Window;
}
class GlobalVariables;
class MainController;
class NetHttpManager;

// The application delegate: builds the window with the dock shell, asks the server once
// per launch whether a newer version must or should be installed, starts the push client,
// registers for notifications, keeps the device token and answers notifications.
class AppDelegate : public ui::Object,
                    public ui::ApplicationDelegate,
                    public ui::RemoteNotificationDelegate,
                    public HttpDelegate {
public:
    std::shared_ptr<ui::Window> window;

    bool applicationDidFinishLaunchingWithOptions(ui::Application& application,
                                                  const nlohmann::json& options) override;
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application& application,
                                                                     const std::string& deviceToken) override;
    void applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application& application,
                                                                     const std::string& error) override;
    void applicationDidReceiveRemoteNotification(ui::Application& application,
                                                 const nlohmann::json& userInfo) override;

    // Sends the upgrade check.
    void lodeUpdate();
    void requestDone(const nlohmann::json* reply, const HttpError* error) override;
    void showHUD();
    void hideHUD();

    // The device token's bytes as lower-case hexadecimal digits, two per byte.
    static std::string deviceTokenText(const std::string& bytes);

    std::shared_ptr<MainController> mainController() const { return _mainController; }
    std::shared_ptr<kit::ProgressHUD> progressHUD() const { return _progressHUD; }

private:
    void registerForNotifications();

    std::shared_ptr<MainController> _mainController;
    std::shared_ptr<GlobalVariables> _velnorApp;
    std::shared_ptr<NetHttpManager> _netHttp;
    std::shared_ptr<kit::ProgressHUD> _progressHUD;
};
