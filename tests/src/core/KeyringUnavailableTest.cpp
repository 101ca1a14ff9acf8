/*
 * With the secure store unreachable, checks that secrets from an earlier database stay in their
 * rows, are still served through GlobalVariables, and that the failed move is logged by key name
 * alone.
 */
#include "CoreFixture.h"
#include "base/Log.h"

// Runs with no reachable session bus, so every secure-store call fails.
namespace {

class KeyringUnavailable : public CoreFixture {};

TEST_F(KeyringUnavailable, ASecretThatCannotMoveStaysInItsRowAndIsStillUsed) {
    writeEarlierDatabase({{"user_name", "shop"}, {"user_pwd", "s3cret"}, {"session_id", "sess-42"}});
    base::LogCapture log;
    auto app = GlobalVariables::sharedInstance();
    EXPECT_EQ(rowValue("user_pwd"), "s3cret");
    EXPECT_EQ(rowValue("session_id"), "sess-42");
    EXPECT_EQ(app->user_pwd(), "s3cret");
    EXPECT_EQ(app->session_id(), "sess-42");
    EXPECT_TRUE(log.contains("could not move user_pwd"));
    EXPECT_FALSE(log.contains("s3cret"));
}

}  // namespace
