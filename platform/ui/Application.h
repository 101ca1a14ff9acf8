#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/Object.h"

namespace ui {

class AlertView;
class ApplicationDelegate;
class Window;

enum class ApplicationState { Active, Inactive, Background };
enum class StatusBarStyle { Default = 0, BlackTranslucent = 1, BlackOpaque = 2, LightContent = 1 };

// Notification types and settings asked for by the application (recorded; a host or a test
// answers with a device token).
namespace NotificationType {
constexpr unsigned None = 0;
constexpr unsigned Badge = 1 << 0;
constexpr unsigned Sound = 1 << 1;
constexpr unsigned Alert = 1 << 2;
}  // namespace NotificationType

struct NotificationAction {
    std::string identifier;
    std::string title;
    bool foreground = false;  // activation mode foreground (else background)
    bool authenticationRequired = false;
    bool destructive = false;
    bool operator==(const NotificationAction&) const = default;
};
struct NotificationCategory {
    std::string identifier;
    std::vector<NotificationAction> actions;  // default context
    bool operator==(const NotificationCategory&) const = default;
};
struct NotificationSettings {
    unsigned types = NotificationType::None;
    std::vector<NotificationCategory> categories;
    bool operator==(const NotificationSettings&) const = default;
};

// The one application object: its delegate, windows, state, the alert queue, URL opening
// and remote-notification registration.
class Application {
public:
    static Application& shared();

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    // The object the delegate is (as created from the class registry); kept for the process.
    void setDelegate(std::shared_ptr<Object> object);
    std::shared_ptr<Object> delegateObject() const { return delegateObject_; }

    // Calls the delegate's didFinishLaunching and then didBecomeActive.
    bool launch(const nlohmann::json& options = nlohmann::json::object());
    // The command line flags left for a host (after --data-dir was taken).
    const std::vector<std::string>& arguments() const { return arguments_; }
    void setArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }

    // --- Windows
    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    void setKeyWindow(const std::shared_ptr<Window>& window);

    // --- State (tests set it; the delegate's lifecycle calls are separate)
    ApplicationState applicationState() const { return state_; }
    void setApplicationState(ApplicationState state) { state_ = state; }
    // Goes to the background or comes back, calling the delegate as the platform does.
    void enterBackground();
    void enterForeground();

    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style) { statusBarStyle_ = style; }
    int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int n) { badge_ = n; }

    // --- Remote notifications: what the application asked for is recorded.
    void registerForRemoteNotifications() { registeredForRemote_ = true; }
    void registerUserNotificationSettings(const NotificationSettings& settings);
    void registerForRemoteNotificationTypes(unsigned types);
    bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }
    const std::optional<NotificationSettings>& userNotificationSettings() const { return settings_; }
    unsigned remoteNotificationTypes() const { return remoteTypes_; }
    // A host or a test answers: a device token (raw bytes), a failure, a notification.
    void deliverDeviceToken(const std::string& token);
    void deliverRegistrationFailure(const std::string& error);
    void deliverRemoteNotification(const nlohmann::json& userInfo);

    // --- URLs. Every URL opened is kept (tests read them); a host-installed opener gets it
    // as well. Texts that are not URLs (empty, no scheme) open nothing and return false.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    void setURLOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }

    // --- Memory warning to every controller of every window.
    void sendMemoryWarning();

    // --- Alerts: shown one at a time in the order shown.
    void enqueueAlert(const std::shared_ptr<AlertView>& alert);
    // Takes a dismissed alert off the queue and shows the next.
    void alertDidDismiss(AlertView& alert);
    std::shared_ptr<AlertView> visibleAlert() const;
    const std::deque<std::shared_ptr<AlertView>>& alertQueue() const { return alerts_; }

    // Back to a fresh application (tests): no delegate, windows, alerts or URLs, active.
    void reset();

private:
    Application() = default;
    void attachVisibleAlert();

    std::shared_ptr<ApplicationDelegate> delegate_;
    std::shared_ptr<Object> delegateObject_;
    std::vector<std::string> arguments_;
    std::weak_ptr<Window> keyWindow_;
    ApplicationState state_ = ApplicationState::Active;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    int badge_ = 0;
    bool registeredForRemote_ = false;
    std::optional<NotificationSettings> settings_;
    unsigned remoteTypes_ = 0;
    std::vector<std::string> openedURLs_;
    std::function<void(const std::string&)> opener_;
    std::deque<std::shared_ptr<AlertView>> alerts_;
};

// What runs the process around the application (the desktop window). ApplicationMain asks
// it to prepare before the launch and lets it run the loop after it.
class ApplicationHost {
public:
    // Why the host will not run, and the exit status (0 for a help text, printed to standard
    // output; other statuses print the message to standard error).
    struct Refusal {
        int status = 1;
        std::string message;
    };
    virtual ~ApplicationHost() = default;
    // Before the launch, with the flags left after --data-dir (set the device profile here).
    virtual std::optional<Refusal> prepare(const std::vector<std::string>& arguments) = 0;
    // After the launch: runs the main run loop (or an event loop around it) until the
    // application ends; the process's exit status.
    virtual int run() = 0;
};
// Installs the host that ApplicationMain uses (null: none, the plain run loop).
void setApplicationHost(std::unique_ptr<ApplicationHost> host);

// Process entry: takes "--data-dir DIR" (base::Folders::setDataRoot) and leaves the other
// flags to the host, creates the delegate by class name from the class registry, launches
// it and runs the installed host, or else the main run loop until it quits.
int ApplicationMain(int argc, char** argv, const std::string& delegateClassName);
// The same without running the loop (tests, hosts with a loop of their own); false when
// the delegate class is unknown.
bool launch(int argc, char** argv, const std::string& delegateClassName);

}  // namespace ui
