/*
 * Checks the process-wide shared push client. Starting and registering it records the app key,
 * launch options, settings or types and token requests, and the same registration reaches
 * ui::Application. Device tokens and received notifications are kept in arrival order. The log
 * shows only a short token prefix, and shows notification payloads only once logging is on. SetUp
 * and TearDown each call resetShared, so no test sees the state another test left behind.
 */
#include "kit/PushClient.h"

#include <gtest/gtest.h>

#include "base/Log.h"
#include "base/Text.h"

namespace {

using kit::PushClient;

class PushClientTest : public ::testing::Test {
protected:
    void SetUp() override { PushClient::resetShared(); }
    void TearDown() override { PushClient::resetShared(); }
    std::shared_ptr<PushClient> push = PushClient::shared();
};

// Lower-case two-digit hex of each byte. It builds the token's full text, which must never appear
// in the log.
std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (auto b : bytes) text += base::format("%02x", b);
    return text;
}

TEST_F(PushClientTest, RecordsTheLaunchRegistrationWithItsCategory) {
    // The application singleton is reset so the platform registration checked below comes from
    // this test alone.
    ui::Application::shared().reset();
    const ui::NotificationSettings settings{
        ui::NotificationType::Badge | ui::NotificationType::Sound | ui::NotificationType::Alert,
        {{"category1",
          {{"action1_identifier", "Accept", true, false, false}, {"action2_identifier", "Reject", false, true, true}}}}};

    base::LogCapture log;
    // Here registration goes through settings, so the settings are stored and forwarded, no types
    // are recorded, and exactly one token request is made.
    push->start("app-key-1", {{"launch", 1}});
    push->registerSettings(settings);
    push->setLogEnabled(true);

    EXPECT_TRUE(push->isStarted());
    EXPECT_EQ(push->appKey(), "app-key-1");
    EXPECT_EQ(push->launchOptions(), (nlohmann::json{{"launch", 1}}));
    ASSERT_TRUE(push->settings());
    EXPECT_EQ(*push->settings(), settings);
    EXPECT_FALSE(push->registeredTypes());
    EXPECT_EQ(push->tokenRequests(), 1);
    EXPECT_EQ(ui::Application::shared().userNotificationSettings(), settings) << "registered with the platform";
    EXPECT_TRUE(ui::Application::shared().isRegisteredForRemoteNotifications());
    EXPECT_TRUE(push->logEnabled());
    EXPECT_TRUE(log.contains("push: start with app key \"app-key-1\""));
    // The logged summary joins the type flags with "|" and lists each category with its action
    // identifiers in brackets.
    EXPECT_TRUE(log.contains(
        "badge|sound|alert with categories [category1 (action1_identifier action2_identifier)]"));
}

TEST_F(PushClientTest, OlderSystemsRegisterTypesOnly) {
    // The types-only path records the types, forwards them as remote notification types and leaves
    // settings unset. It still makes one token request.
    push->registerTypes(ui::NotificationType::Badge | ui::NotificationType::Alert);
    EXPECT_EQ(push->registeredTypes(), ui::NotificationType::Badge | ui::NotificationType::Alert);
    EXPECT_EQ(ui::Application::shared().remoteNotificationTypes(), ui::NotificationType::Badge | ui::NotificationType::Alert);
    EXPECT_FALSE(push->settings());
    EXPECT_EQ(push->tokenRequests(), 1);
}

TEST_F(PushClientTest, DeviceTokensAreKeptWholeButLoggedShortened) {
    std::vector<std::uint8_t> token(32);
    // Token bytes run from 0xa0 to 0xbf, so the first four bytes in hex are "a0a1a2a3".
    for (std::size_t i = 0; i < token.size(); ++i) token[i] = static_cast<std::uint8_t>(0xa0 + i);
    const std::vector<std::uint8_t> tiny{0xab, 0x01};

    base::LogCapture log;
    push->registerDeviceToken(token);
    push->registerDeviceToken(tiny);

    // Every token is kept byte for byte and in order, even though the log shows less.
    EXPECT_EQ(push->deviceTokens(), (std::vector<std::vector<std::uint8_t>>{token, tiny}));
    EXPECT_TRUE(log.contains("push: device token a0a1a2a3... (32 bytes)"));
    // The two-byte token is logged by its length alone, with no hex prefix.
    EXPECT_TRUE(log.contains("push: device token (2 bytes)"));
    // The first six bytes of hex must be absent, so at most the four-byte prefix ever reaches the
    // log.
    EXPECT_FALSE(log.contains(hex(token).substr(0, 12)));
    EXPECT_FALSE(log.contains("ab01"));
}

TEST_F(PushClientTest, ReceivedNotificationsAreKeptAndLoggedInFullOnlyWithLoggingOn) {
    const nlohmann::json quiet{{"aps", {{"alert", "first"}}}};
    // The "raw" value is a single 0xff byte, which is not valid UTF-8.
    const nlohmann::json loud{{"aps", {{"alert", "second"}}}, {"raw", std::string("\xff", 1)}};

    base::LogCapture log;
    push->setAutoAlert(false);
    push->didReceiveRemoteNotification(quiet);
    push->setLogEnabled(true);
    push->didReceiveRemoteNotification(loud);  // text that is not UTF-8 must not throw

    EXPECT_FALSE(push->autoAlert());
    EXPECT_EQ(push->notifications(), (std::vector<nlohmann::json>{quiet, loud}));
    // The first notification arrived while logging was off, so its text never appears, although
    // the notification itself is still kept.
    EXPECT_FALSE(log.contains("first"));
    EXPECT_TRUE(log.contains("\"alert\":\"second\""));
}

TEST_F(PushClientTest, ResetGivesAFreshSharedClient) {
    push->start("k", nlohmann::json::array());  // launch options that are not an object count as none
    EXPECT_TRUE(push->launchOptions().empty());
    PushClient::resetShared();
    EXPECT_NE(PushClient::shared(), push);
    EXPECT_FALSE(PushClient::shared()->isStarted());
    // A fresh client is not started and has auto-alert on by default.
    EXPECT_TRUE(PushClient::shared()->autoAlert());
}

}  // namespace
