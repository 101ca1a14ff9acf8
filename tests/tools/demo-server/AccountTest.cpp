// Sign-in and sessions against hostile or careless clients: sign-out needs the session's
// credential, a name signed in wrongly too often waits, and sessions do not pile up.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "DemoServerFixture.h"
#include "account/AccountStore.h"
#include "account/SignInGuard.h"

namespace {

using namespace demo_test;

constexpr std::int64_t kDay = 86400;

struct Session {
    std::string id, name, credential;
};

class AccountTest : public DemoServerTest {
protected:
    Session session() const { return {sessId_, uname_, upwd_}; }
    void use(const Session& s) {
        sessId_ = s.id;
        uname_ = s.name;
        upwd_ = s.credential;
    }
    bool live(const Session& s) {
        use(s);
        return storeList("biz_dealv").value("biz_user_status", 0) == 1;
    }
    json signOut() { return post({{"ctl", "biz_user"}, {"act", "loginout"}}); }
    int sessionsInFile() {
        SQLite::Database db(options_.db.string(), SQLite::OPEN_READONLY);
        return db.execAndGet("SELECT count(*) FROM sessions").getInt();
    }
};

TEST_F(AccountTest, OnlyTheHolderOfASessionsCredentialEndsIt) {
    ASSERT_EQ(signIn().value("status", 0), 1);
    const Session real = session();
    const std::vector<Session> forged = {
        {real.id, real.name, real.credential.substr(1) + "0"},
        {real.id, real.name, ""},
        {real.id, real.name, "demo1234"},  // the password is no credential
        {real.id, "demo2", real.credential},
        {real.id, "", real.credential},
    };
    for (const Session& s : forged) {
        use(s);
        // Like an ended session, the reply lets the application leave; the session stays.
        const json reply = signOut();
        EXPECT_EQ(reply.value("status", 0), 1) << s.credential;
        EXPECT_EQ(reply.value("biz_user_status", -1), 0);
        EXPECT_TRUE(live(real)) << s.name << "/" << s.credential;
    }
    use(real);
    EXPECT_EQ(signOut().value("status", 0), 1);
    EXPECT_FALSE(live(real));
}

TEST_F(AccountTest, ANameSignedInWronglyFiveTimesInAMinuteWaitsHalfAMinute) {
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(signIn("demo", "wrong").value("info", ""), "账号或密码错误") << i;
        clockOffset_ += 10;
    }
    const json fifth = signIn("demo", "wrong");
    EXPECT_EQ(fifth.value("status", -1), 0);
    EXPECT_TRUE(contains(fifth, "info", "登录失败次数过多，请30秒后再试")) << fifth.value("info", "");

    // While it waits, not even the right password is checked; other names are not held up.
    clockOffset_ += 29;
    const json waiting = signIn();
    EXPECT_EQ(waiting.value("status", -1), 0);
    EXPECT_EQ(waiting.value("info", ""), "登录失败次数过多，请1秒后再试");
    EXPECT_FALSE(waiting.contains("sess_id"));
    EXPECT_EQ(signIn("demo2", "demo1234").value("status", 0), 1);
    clockOffset_ += 1;
    EXPECT_EQ(signIn().value("status", 0), 1);

    // Failures further apart than a minute, or before a good sign-in, do not add up.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 4; ++i) EXPECT_EQ(signIn("demo", "wrong").value("info", ""), "账号或密码错误");
        clockOffset_ += 61;
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(signIn("demo", "wrong").value("info", ""), "账号或密码错误");
    EXPECT_EQ(signIn().value("status", 0), 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(signIn("demo", "wrong").value("info", ""), "账号或密码错误");
    EXPECT_EQ(signIn().value("status", 0), 1);

    // A name that does not exist waits as well, so guessing names costs the same.
    for (int i = 0; i < 4; ++i) signIn("nobody", "x");
    EXPECT_TRUE(contains(signIn("nobody", "x"), "info", "登录失败次数过多"));
}

TEST(SignInGuard, ForgetsNamesThatStoppedFailing) {
    demo::SignInGuard guard;
    for (int i = 0; i < 5; ++i) guard.failed("target", 1000);
    EXPECT_EQ(guard.lockedFor("target", 1000), demo::SignInGuard::kLockSeconds);
    // Thousands of other names come and go; the locked name stays locked meanwhile.
    for (int i = 0; i < 5000; ++i) guard.failed("name" + std::to_string(i), 1000 + i / 250);
    EXPECT_GT(guard.lockedFor("target", 1029), 0);
    EXPECT_EQ(guard.lockedFor("target", 1030), 0);
    guard.failed("target", 1030);
    EXPECT_EQ(guard.lockedFor("target", 1030), 0);  // a fresh start after the wait
}

TEST_F(AccountTest, ASessionEndsAfterAMonthOfDisuse) {
    ASSERT_EQ(signIn().value("status", 0), 1);
    const Session first = session();
    // Each use counts: a session used every 29 days lasts.
    for (int month = 0; month < 3; ++month) {
        clockOffset_ += 29 * kDay;
        EXPECT_TRUE(live(first)) << month;
    }
    clockOffset_ += demo::AccountStore::kIdleSeconds;
    EXPECT_FALSE(live(first));
    // The next sign-in clears it out of the file.
    ASSERT_EQ(signIn().value("status", 0), 1);
    EXPECT_EQ(sessionsInFile(), 1);
}

TEST_F(AccountTest, AnAccountKeepsItsTenSessionsUsedLast) {
    std::vector<Session> sessions;
    for (int i = 0; i < demo::AccountStore::kSessionsPerAccount; ++i) {
        ASSERT_EQ(signIn().value("status", 0), 1);
        sessions.push_back(session());
        clockOffset_ += 120;
    }
    EXPECT_TRUE(live(sessions[0]));  // the first is now the one used last
    clockOffset_ += 120;
    ASSERT_EQ(signIn().value("status", 0), 1);
    const Session newest = session();

    EXPECT_FALSE(live(sessions[1]));  // the one used longest ago went
    EXPECT_TRUE(live(sessions[0]));
    for (std::size_t i = 2; i < sessions.size(); ++i) EXPECT_TRUE(live(sessions[i])) << i;
    EXPECT_TRUE(live(newest));
    EXPECT_EQ(sessionsInFile(), demo::AccountStore::kSessionsPerAccount);
    // Another account's sessions are not counted with these.
    ASSERT_EQ(signIn("demo2", "demo1234").value("status", 0), 1);
    EXPECT_TRUE(live(newest));
}

}  // namespace
