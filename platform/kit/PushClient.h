#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kit {

// Kinds of user notification, combined as a bitmask.
enum PushNotificationType : unsigned {
    PushNotificationTypeNone = 0,
    PushNotificationTypeBadge = 1u << 0,
    PushNotificationTypeSound = 1u << 1,
    PushNotificationTypeAlert = 1u << 2,
};

// Where tapping a notification action takes the user.
enum class PushActionActivationMode { Foreground, Background };

// One button of an interactive notification.
struct PushNotificationAction {
    std::string identifier;
    std::string title;
    PushActionActivationMode activationMode = PushActionActivationMode::Foreground;
    bool authenticationRequired = false;
    bool destructive = false;

    bool operator==(const PushNotificationAction&) const = default;
};

// A named group of actions, shown in the default context.
struct PushNotificationCategory {
    std::string identifier;
    std::vector<PushNotificationAction> actions;

    bool operator==(const PushNotificationCategory&) const = default;
};

// What the application asks to be allowed to show (systems from 8.0 on).
struct PushNotificationSettings {
    unsigned types = PushNotificationTypeNone;  // PushNotificationType bits
    std::vector<PushNotificationCategory> categories;

    bool operator==(const PushNotificationSettings&) const = default;
};

// The client of the push-notification service. This machine has no push service, so the
// client keeps what it is told, logs it (the device token only shortened) and lets tests
// read it back. Main thread only.
class PushClient {
public:
    static std::shared_ptr<PushClient> shared();
    // Replaces the shared client with a fresh one (tests).
    static void resetShared();

    // Starts the client with the application's key and the launch options.
    void start(const std::string& appKey, const nlohmann::json& launchOptions);
    // Registers the notification settings (8.0 and later) and asks for a device token.
    void registerSettings(const PushNotificationSettings& settings);
    // Registers the notification types (systems before 8.0) and asks for a device token.
    void registerTypes(unsigned types);
    // Takes the device token the platform handed to the application.
    void registerDeviceToken(const std::vector<std::uint8_t>& token);
    // The client's own alert for notifications received while the application runs.
    void setAutoAlert(bool on);
    // Takes one received notification.
    void didReceiveRemoteNotification(const nlohmann::json& notification);
    // The client's own logging: when on, received notifications are logged in full.
    void setLogEnabled(bool on);

    // Called whenever a registration asks for a device token; a host that can supply one
    // answers through the application. Nothing answers on this machine.
    void setTokenRequestHandler(std::function<void()> handler);

    // What the client was told.
    bool isStarted() const { return started_; }
    const std::string& appKey() const { return appKey_; }
    const nlohmann::json& launchOptions() const { return launchOptions_; }
    const std::optional<PushNotificationSettings>& settings() const { return settings_; }
    const std::optional<unsigned>& registeredTypes() const { return types_; }
    int tokenRequests() const { return tokenRequests_; }
    const std::vector<std::vector<std::uint8_t>>& deviceTokens() const { return tokens_; }
    const std::vector<nlohmann::json>& notifications() const { return notifications_; }
    bool autoAlert() const { return autoAlert_; }
    bool logEnabled() const { return logEnabled_; }

    // A device token as it may be logged: its length and at most its first four bytes.
    static std::string shortToken(const std::vector<std::uint8_t>& token);

private:
    void requestToken();

    bool started_ = false;
    std::string appKey_;
    nlohmann::json launchOptions_ = nlohmann::json::object();
    std::optional<PushNotificationSettings> settings_;
    std::optional<unsigned> types_;
    int tokenRequests_ = 0;
    std::vector<std::vector<std::uint8_t>> tokens_;
    std::vector<nlohmann::json> notifications_;
    bool autoAlert_ = true;
    bool logEnabled_ = false;
    std::function<void()> tokenRequest_;
};

}  // namespace kit
