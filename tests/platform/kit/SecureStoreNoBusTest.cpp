// Runs with DBUS_SESSION_BUS_ADDRESS pointing nowhere (see CMakeLists.txt): libsecret keeps
// its connection for the life of the process, so this needs an executable of its own.
#include "kit/SecureStore.h"

#include <gtest/gtest.h>

#include <chrono>

#include "base/Log.h"

namespace {

TEST(SecureStoreWithoutSessionBus, EveryCallFailsAtOnceWithAReason) {
    base::LogCapture log;
    kit::SecureStore store;
    const auto started = std::chrono::steady_clock::now();

    auto stored = store.store("user_pwd", "hunter2-secret");
    auto read = store.read("user_pwd");
    auto removed = store.remove("user_pwd");

    EXPECT_FALSE(stored.ok);
    EXPECT_FALSE(stored.error.empty());
    EXPECT_FALSE(read.ok);
    EXPECT_FALSE(read.value.has_value());
    EXPECT_FALSE(read.error.empty());
    EXPECT_FALSE(removed.ok);
    EXPECT_FALSE(removed.error.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

    EXPECT_TRUE(log.contains("secure store: store of \"user_pwd\" failed"));
    EXPECT_FALSE(log.contains("hunter2"));
}

}  // namespace
