/*
 * Holds the process-wide application object and the process entry points. The delegate is kept
 * twice: as the registry-created object and as its ApplicationDelegate cast. Lifecycle calls go to
 * the cast, remote-notification calls to any object that also implements
 * RemoteNotificationDelegate. Alerts wait in a queue whose front is attached to the key window,
 * and it is reattached whenever the key window changes. ApplicationMain strips --data-dir, lets an
 * installed host refuse, creates and launches the delegate, then runs the host or the main run
 * loop.
 */
#include "ui/Application.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/Folders.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "ui/AlertView.h"
#include "ui/ApplicationDelegate.h"
#include "ui/ClassRegistry.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

Application& Application::shared() {
    static Application application;
    return application;
}

void Application::setDelegate(std::shared_ptr<Object> object) {
    delegateObject_ = std::move(object);
    // delegate_ is null when the object lacks ApplicationDelegate, but delegateObject_ is still
    // kept, so remote-notification delivery can reach it.
    delegate_ = std::dynamic_pointer_cast<ApplicationDelegate>(delegateObject_);
    if (delegateObject_ && !delegate_) {
        base::logError("ui: the application delegate " + delegateObject_->className() +
                       " does not implement ApplicationDelegate");
    }
}

bool Application::launch(const nlohmann::json& options) {
    assertMainThread();
    if (!delegate_) {
        base::logError("ui: the application has no delegate to launch");
        return false;
    }
    // The local copy keeps the delegate alive even if a callback resets or replaces it.
    std::shared_ptr<ApplicationDelegate> delegate = delegate_;
    // A non-object options value becomes an empty object. The state is set Active only after
    // didFinishLaunching, and didBecomeActive runs whatever it returned.
    const bool ok = delegate->applicationDidFinishLaunchingWithOptions(*this, options.is_object() ? options
                                                                                                 : nlohmann::json::object());
    state_ = ApplicationState::Active;
    delegate->applicationDidBecomeActive(*this);
    return ok;
}

void Application::setKeyWindow(const std::shared_ptr<Window>& window) {
    keyWindow_ = window;
    // Moves the front alert onto the new key window.
    attachVisibleAlert();
}

void Application::enterBackground() {
    std::shared_ptr<ApplicationDelegate> delegate = delegate_;
    // Order follows the platform: resign while still active, then Background, then
    // didEnterBackground.
    if (delegate) delegate->applicationWillResignActive(*this);
    state_ = ApplicationState::Background;
    if (delegate) delegate->applicationDidEnterBackground(*this);
}

void Application::enterForeground() {
    std::shared_ptr<ApplicationDelegate> delegate = delegate_;
    // Inactive holds only during willEnterForeground.
    state_ = ApplicationState::Inactive;
    if (delegate) delegate->applicationWillEnterForeground(*this);
    state_ = ApplicationState::Active;
    if (delegate) delegate->applicationDidBecomeActive(*this);
}

void Application::registerUserNotificationSettings(const NotificationSettings& settings) { settings_ = settings; }

void Application::registerForRemoteNotificationTypes(unsigned types) {
    remoteTypes_ = types;
    // Asking for types also counts as registering.
    registeredForRemote_ = true;
}

void Application::deliverDeviceToken(const std::string& token) {
    if (auto* d = dynamic_cast<RemoteNotificationDelegate*>(delegateObject_.get())) {
        d->applicationDidRegisterForRemoteNotificationsWithDeviceToken(*this, token);
    }
}

void Application::deliverRegistrationFailure(const std::string& error) {
    if (auto* d = dynamic_cast<RemoteNotificationDelegate*>(delegateObject_.get())) {
        d->applicationDidFailToRegisterForRemoteNotificationsWithError(*this, error);
    }
}

void Application::deliverRemoteNotification(const nlohmann::json& userInfo) {
    if (auto* d = dynamic_cast<RemoteNotificationDelegate*>(delegateObject_.get())) {
        d->applicationDidReceiveRemoteNotification(*this, userInfo.is_object() ? userInfo : nlohmann::json::object());
    }
}

namespace {

// "scheme:rest" with a scheme of letters, digits, "+", "-" and ".", starting with a letter.
bool hasScheme(const std::string& url) {
    // The scheme is what precedes the first colon. For example, "mailto:x" passes, "1a:x" fails on
    // its first character, "http:" fails for lack of anything after the colon, and any space, tab
    // or newline anywhere fails the whole text.
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= url.size()) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    for (char c : url) {
        if (c == ' ' || c == '\n' || c == '\t') return false;
    }
    return true;
}

}  // namespace

bool Application::canOpenURL(const std::string& url) const { return hasScheme(url); }

bool Application::openURL(const std::string& url) {
    if (!hasScheme(url)) {
        base::logWarning("ui: not opening \"" + url + "\": not a URL");
        return false;
    }
    // Recorded before the opener runs, so the record holds even when the opener is absent.
    openedURLs_.push_back(url);
    if (opener_) opener_(url);
    return true;
}

void Application::sendMemoryWarning() {
    if (auto window = keyWindow()) {
        // Goes only through the key window's root view controller.
        if (auto root = window->rootViewController()) root->sendMemoryWarning();
    }
}

void Application::enqueueAlert(const std::shared_ptr<AlertView>& alert) {
    // Null and already queued alerts are ignored. A new alert is attached only when it became the
    // front, that is, when the queue was empty.
    if (!alert) return;
    for (const auto& queued : alerts_) {
        if (queued == alert) return;
    }
    alerts_.push_back(alert);
    if (alerts_.front() == alert) attachVisibleAlert();
}

void Application::attachVisibleAlert() {
    if (alerts_.empty()) return;
    if (auto window = keyWindow()) window->attachAlert(alerts_.front());
}

void Application::alertDidDismiss(AlertView& alert) {
    // Computed before the erase, since afterwards the front is the next alert.
    const bool wasFront = !alerts_.empty() && alerts_.front().get() == &alert;
    std::shared_ptr<AlertView> keep;
    for (auto it = alerts_.begin(); it != alerts_.end(); ++it) {
        if (it->get() == &alert) {
            // keep holds the alert until the function ends, so erasing the queue's reference does
            // not free it while `alert` is still used for detaching.
            keep = *it;
            alerts_.erase(it);
            break;
        }
    }
    // Detached even when it was not queued; the next alert is shown only if the dismissed one was
    // in front.
    if (auto window = keyWindow()) window->detachAlert(alert);
    if (wasFront) attachVisibleAlert();
}

std::shared_ptr<AlertView> Application::visibleAlert() const { return alerts_.empty() ? nullptr : alerts_.front(); }

void Application::reset() {
    // Alerts are detached while keyWindow_ still points at the window, which is why this comes
    // before the field resets.
    auto alerts = std::move(alerts_);
    alerts_.clear();
    if (auto window = keyWindow()) {
        for (auto& alert : alerts) window->detachAlert(*alert);
    }
    delegate_.reset();
    delegateObject_.reset();
    arguments_.clear();
    keyWindow_.reset();
    state_ = ApplicationState::Active;
    statusBarStyle_ = StatusBarStyle::Default;
    badge_ = 0;
    registeredForRemote_ = false;
    settings_.reset();
    remoteTypes_ = 0;
    openedURLs_.clear();
    opener_ = nullptr;
}

namespace {

std::unique_ptr<ApplicationHost>& installedHost() {
    static std::unique_ptr<ApplicationHost> host;
    return host;
}

// Takes --data-dir and leaves the other flags on the application.
void takeArguments(int argc, char** argv) {
    std::vector<std::string> rest;
    // Starts at 1 to skip the program name. For example, "app --data-dir DIR -x" sets the data
    // root to DIR and leaves ["-x"]; a trailing --data-dir with no value stays among the
    // arguments.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc) {
            base::Folders::setDataRoot(argv[++i]);
        } else {
            rest.emplace_back(argv[i]);
        }
    }
    Application::shared().setArguments(std::move(rest));
}

bool launchDelegate(const std::string& delegateClassName) {
    Application& app = Application::shared();
    std::shared_ptr<Object> delegate = ClassRegistry::shared().create(delegateClassName);
    if (!delegate) {
        base::logError("ui: no class named \"" + delegateClassName + "\" is registered for the application delegate");
        return false;
    }
    app.setDelegate(delegate);
    // setDelegate has already logged when the object is not an ApplicationDelegate.
    if (!app.delegate()) return false;
    // The launch result is not consulted: true here means only that a delegate was created and
    // launched.
    app.launch();
    return true;
}

}  // namespace

void setApplicationHost(std::unique_ptr<ApplicationHost> host) { installedHost() = std::move(host); }

bool launch(int argc, char** argv, const std::string& delegateClassName) {
    takeArguments(argc, argv);
    return launchDelegate(delegateClassName);
}

int ApplicationMain(int argc, char** argv, const std::string& delegateClassName) {
    takeArguments(argc, argv);
    ApplicationHost* host = installedHost().get();
    if (host) {
        if (auto refusal = host->prepare(Application::shared().arguments())) {
            // A refusal with status 0 goes to standard output and any other to standard error. A
            // newline is added when the message lacks one, and the delegate is never created.
            std::FILE* out = refusal->status == 0 ? stdout : stderr;
            std::fputs(refusal->message.c_str(), out);
            if (!refusal->message.empty() && refusal->message.back() != '\n') std::fputc('\n', out);
            return refusal->status;
        }
    }
    if (!launchDelegate(delegateClassName)) return 1;
    // The host's status becomes the exit status; without a host the main run loop runs and 0 is
    // returned once it ends.
    if (host) return host->run();
    base::RunLoop::main().run();
    return 0;
}

}  // namespace ui
