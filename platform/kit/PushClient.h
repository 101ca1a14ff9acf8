#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/Application.h"

namespace kit {

// The client of the push-notification service. It registers the application's notification
// settings with the platform, which asks the service for a device token. This machine has no
// push service, so the client keeps what it is told, logs it (the device token only
// shortened) and lets tests read it back. Main thread only.
class PushClient {
public:
    static std::shared_ptr<PushClient> shared();
    // Replaces the shared client with a fresh one (tests).
    static void resetShared();

    // Starts the client with the application's key and the launch options.
    void start(const std::string& appKey, const nlohmann::json& launchOptions);
    // Registers the notification settings (8.0 and later) and asks for a device token.
    void registerSettings(const ui::NotificationSettings& settings);
    // Registers the notification types (ui::NotificationType bits; systems before 8.0) and
    // asks for a device token.
    void registerTypes(unsigned types);
    // Takes the device token the platform handed to the application.
    void registerDeviceToken(const std::vector<std::uint8_t>& token);
    // The client's own alert for notifications received while the application runs.
    void setAutoAlert(bool on);
    // Takes one received notification.
    void didReceiveRemoteNotification(const nlohmann::json& notification);
    // The client's own logging: when on, received notifications are logged in full.
    void setLogEnabled(bool on);

    // What the client was told.
    bool isStarted() const { return started_; }
    const std::string& appKey() const { return appKey_; }
    const nlohmann::json& launchOptions() const { return launchOptions_; }
    const std::optional<ui::NotificationSettings>& settings() const { return settings_; }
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
    std::optional<ui::NotificationSettings> settings_;
    std::optional<unsigned> types_;
    int tokenRequests_ = 0;
    std::vector<std::vector<std::uint8_t>> tokens_;
    std::vector<nlohmann::json> notifications_;
    bool autoAlert_ = true;
    bool logEnabled_ = false;
};

}  // namespace kit
