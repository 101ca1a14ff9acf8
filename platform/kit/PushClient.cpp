/*
 * Records push-notification registration and delivery in a shared client and forwards the
 * registration calls to the application object. Each register call stores its input, asks the
 * application to register, and then requests a device token, counting each request. Tokens and
 * notifications that arrive are appended in order. Everything is also logged: tokens are
 * shortened, and notification bodies appear only when logging is on.
 */
#include "kit/PushClient.h"

#include "base/Log.h"
#include "base/Text.h"

namespace kit {

namespace {

std::shared_ptr<PushClient>& sharedSlot() {
    // The client lives in a function-local static so resetShared can swap it; holders of the old
    // shared_ptr keep the old client.
    static std::shared_ptr<PushClient> client = std::make_shared<PushClient>();
    return client;
}

// JSON as text for the log; text that is not UTF-8 is replaced rather than thrown on.
std::string dump(const nlohmann::json& value) {
    // An indent of -1 keeps each dump on a single log line.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Joins the names of the set bits in badge, sound, alert order, so Badge|Alert gives "badge|alert"
// and no bits gives "none"; other bits go unnamed.
std::string typeNames(unsigned types) {
    std::string names;
    auto add = [&](unsigned bit, const char* name) {
        if (!(types & bit)) return;
        if (!names.empty()) names += "|";
        names += name;
    };
    add(ui::NotificationType::Badge, "badge");
    add(ui::NotificationType::Sound, "sound");
    add(ui::NotificationType::Alert, "alert");
    return names.empty() ? "none" : names;
}

}  // namespace

std::shared_ptr<PushClient> PushClient::shared() {
    return sharedSlot();
}

void PushClient::resetShared() {
    sharedSlot() = std::make_shared<PushClient>();
}

void PushClient::start(const std::string& appKey, const nlohmann::json& launchOptions) {
    started_ = true;
    appKey_ = appKey;
    // Launch options that are not an object are stored as an empty object, so launchOptions()
    // always returns an object.
    launchOptions_ = launchOptions.is_object() ? launchOptions : nlohmann::json::object();
    base::logInfo(base::format("push: start with app key \"%s\", %zu launch options", appKey.c_str(),
                               launchOptions_.size()));
}

void PushClient::registerSettings(const ui::NotificationSettings& settings) {
    settings_ = settings;
    std::string categories;
    // Builds a log line such as "id (a b), id2 (c)" from category and action identifiers.
    for (const auto& category : settings.categories) {
        if (!categories.empty()) categories += ", ";
        categories += category.identifier + " (";
        for (std::size_t i = 0; i < category.actions.size(); ++i) {
            if (i) categories += " ";
            categories += category.actions[i].identifier;
        }
        categories += ")";
    }
    base::logInfo("push: register settings " + typeNames(settings.types) + " with categories [" + categories +
                  "]");
    ui::Application::shared().registerUserNotificationSettings(settings);
    requestToken();
}

void PushClient::registerTypes(unsigned types) {
    types_ = types;
    base::logInfo("push: register types " + typeNames(types));
    ui::Application::shared().registerForRemoteNotificationTypes(types);
    requestToken();
}

void PushClient::requestToken() {
    // Every request is counted, including a repeat when both settings and types are registered.
    ++tokenRequests_;
    // The platform answers with a device token when a push service is there.
    ui::Application::shared().registerForRemoteNotifications();
}

void PushClient::registerDeviceToken(const std::vector<std::uint8_t>& token) {
    tokens_.push_back(token);
    base::logInfo("push: device token " + shortToken(token));
}

void PushClient::setAutoAlert(bool on) {
    autoAlert_ = on;
    base::logInfo(std::string("push: own alert ") + (on ? "on" : "off"));
}

void PushClient::didReceiveRemoteNotification(const nlohmann::json& notification) {
    notifications_.push_back(notification);
    if (logEnabled_)
        base::logInfo("push: received " + dump(notification));
    else
        base::logInfo("push: notification received");
}

void PushClient::setLogEnabled(bool on) {
    logEnabled_ = on;
    base::logInfo(std::string("push: logging ") + (on ? "on" : "off"));
}

std::string PushClient::shortToken(const std::vector<std::uint8_t>& token) {
    // Short tokens show no bytes at all, so that no token is ever logged whole.
    std::string text;
    // Example: a 32-byte token logs its first four bytes in hex followed by "... (32 bytes)",
    // while a 6-byte token logs only "(6 bytes)".
    if (token.size() >= 8) {
        for (std::size_t i = 0; i < 4; ++i) text += base::format("%02x", token[i]);
        text += "... ";
    }
    return text + base::format("(%zu bytes)", token.size());
}

}  // namespace kit
