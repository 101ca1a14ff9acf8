/*
 * Checks the secure store against the keyring: storing, replacing, reading and removing UTF-8
 * text, keeping items apart by service and account, and refusing bad input. Each call returns a
 * result with an ok flag and an error text. A read also carries an optional value, and a missing
 * item reads as ok with no value. The log must never show a stored value.
 */
#include "kit/SecureStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "base/Log.h"
#include "base/Text.h"

namespace {

// ctest runs the cases of this file in parallel against one keyring daemon, so each case
// works on account names of its own.
std::string accountName(const char* role) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name, the role and the process id together keep names apart between cases and
    // between processes sharing the keyring.
    return base::format("%s.%s.%d", test->name(), role, static_cast<int>(getpid()));
}

TEST(SecureStore, StoresReplacesReadsAndDeletesUtf8Text) {
    base::LogCapture log;
    kit::SecureStore store;
    const auto account = accountName("user_pwd");
    const std::string first = "pässwörd 密码 1", second = "新的-secret";

    // Reading an item that does not exist is a success with no value, not an error.
    auto missing = store.read(account);
    ASSERT_TRUE(missing.ok) << missing.error;
    EXPECT_FALSE(missing.value.has_value());

    ASSERT_TRUE(store.store(account, first).ok);
    auto read = store.read(account);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.value, first);

    // Storing again under the same account replaces the value and leaves no second item.
    ASSERT_TRUE(store.store(account, second).ok);
    EXPECT_EQ(store.read(account).value, second);

    ASSERT_TRUE(store.remove(account).ok);
    read = store.read(account);
    EXPECT_TRUE(read.ok);
    EXPECT_FALSE(read.value.has_value());
    // Removing an item that is already gone still succeeds.
    EXPECT_TRUE(store.remove(account).ok) << "deleting a missing item is not a failure";

    // Neither value may appear anywhere in the log, only the account names.
    EXPECT_FALSE(log.contains("pässwörd"));
    EXPECT_FALSE(log.contains("secret"));
}

TEST(SecureStore, AnEmptyValueIsAValueNotAMissingItem) {
    kit::SecureStore store;
    const auto account = accountName("session_id");
    // An empty string is stored and read back as a present empty value.
    ASSERT_TRUE(store.store(account, "").ok);
    auto read = store.read(account);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.value, std::string());
    EXPECT_TRUE(store.remove(account).ok);
}

TEST(SecureStore, ItemsAreKeptApartByServiceAndAccount) {
    // The second store uses its own service name, so it holds a separate item even under the same
    // account name.
    kit::SecureStore app, other("com.velnor.merchant.other");
    const auto password = accountName("user_pwd"), session = accountName("session_id");
    ASSERT_TRUE(app.store(password, "pw").ok);
    ASSERT_TRUE(app.store(session, "sess").ok);
    ASSERT_TRUE(other.store(password, "someone else").ok);

    EXPECT_EQ(app.read(password).value, "pw");
    EXPECT_EQ(app.read(session).value, "sess");
    EXPECT_EQ(other.read(password).value, "someone else");

    // Removing one account leaves the other account and the other service untouched.
    ASSERT_TRUE(app.remove(password).ok);
    EXPECT_FALSE(app.read(password).value.has_value());
    EXPECT_EQ(app.read(session).value, "sess");
    EXPECT_EQ(other.read(password).value, "someone else");
    // Cleanup only, so the results are not checked.
    app.remove(session);
    other.remove(password);
}

TEST(SecureStore, RefusesBadInputWithAReason) {
    // The store built with an empty service name shows that a store with no service refuses to
    // write.
    kit::SecureStore store, nameless("");
    const auto account = accountName("user_pwd");
    struct Case {
        const char* what;
        kit::SecureStoreResult result;
    } cases[] = {
        {"empty account", store.store("", "x")},
        {"value not UTF-8", store.store(account, std::string("\xff\xfe", 2))},
        {"account not UTF-8", store.store(std::string("\xc3", 1), "x")},
        {"no service", nameless.store(account, "x")},
        {"delete without account", store.remove("")},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.result.ok) << c.what;
        EXPECT_FALSE(c.result.error.empty()) << c.what;
    }
    // A read with an empty account fails with a reason instead of reporting a missing item.
    auto read = store.read("");
    EXPECT_FALSE(read.ok);
    EXPECT_FALSE(read.error.empty());
    // None of the refused stores wrote anything under the test's account.
    EXPECT_FALSE(store.read(account).value.has_value()) << "nothing was stored";
}

}  // namespace
