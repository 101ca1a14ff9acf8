#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace ui {

class Application;

// What the application object tells its delegate about start-up and the life of the
// process. The lifecycle calls do nothing unless the delegate overrides them.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // `options`: the launch options (an object; a remote notification that launched the
    // application under "UIApplicationLaunchOptionsRemoteNotificationKey").
    virtual bool applicationDidFinishLaunchingWithOptions(Application& application,
                                                          const nlohmann::json& options) = 0;
    virtual void applicationWillResignActive(Application& /*application*/) {}
    virtual void applicationDidEnterBackground(Application& /*application*/) {}
    virtual void applicationWillEnterForeground(Application& /*application*/) {}
    virtual void applicationDidBecomeActive(Application& /*application*/) {}
    virtual void applicationWillTerminate(Application& /*application*/) {}
};

// The remote-notification calls; a delegate answers them by implementing this as well.
class RemoteNotificationDelegate {
public:
    virtual ~RemoteNotificationDelegate() = default;
    // The device token's raw bytes.
    virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application& application,
                                                                             const std::string& deviceToken) = 0;
    virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(Application& application,
                                                                             const std::string& error) = 0;
    // The notification's payload (an object).
    virtual void applicationDidReceiveRemoteNotification(Application& application,
                                                         const nlohmann::json& userInfo) = 0;
};

}  // namespace ui
