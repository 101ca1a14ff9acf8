/*
 * Drives the demo server end to end over loopback HTTP through the fixture, and each test starts
 * from the sample data in a fresh file. The tests cover the upgrade and shop-telephone answers;
 * sign-in, sign-out and session checks; code checks and uses for the biz_dealv, biz_youhuiv and
 * biz_eventv calls; malformed requests; concurrent uses of one coupon; and persistence across
 * restarts. They also check that neither the database file nor the log holds a plain secret. The
 * last test opens foreign files with DemoDatabase alone, outside the fixture.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <atomic>
#include <thread>

#include "DemoServerFixture.h"
#include "base/Log.h"

namespace {

using namespace demo_test;

// Each mode needs a restart because the service takes options_ when start builds it. No sign-in is
// sent, so biz_user_status is 0 in every reply, and the forced value is compared only when an
// upgrade is offered.
TEST_F(DemoServerTest, UpgradeCheckAnswersAsTheUpgradeFlagSays) {
    struct Case {
        demo::UpgradeMode mode;
        int hasUpgrade;
        int forced;
    };
    for (const Case& c : {Case{demo::UpgradeMode::None, 0, -1}, Case{demo::UpgradeMode::Optional, 1, 0},
                          Case{demo::UpgradeMode::Forced, 1, 1}}) {
        options_.upgrade = c.mode;
        restart();
        json reply = post({{"ctl", "biz_version"}, {"version", "1"}});
        EXPECT_EQ(reply.value("ctl", ""), "biz_version");
        EXPECT_FALSE(reply.contains("act"));
        EXPECT_EQ(reply.value("biz_user_status", -1), 0);
        EXPECT_EQ(reply.value("has_upgrade", -1), c.hasUpgrade);
        if (c.hasUpgrade) {
            EXPECT_FALSE(reply.value("ios_upgrade", "").empty());
            EXPECT_EQ(reply.value("ios_down_url", "").rfind("http://", 0), 0u);
            EXPECT_EQ(reply.value("forced_upgrade", -1), c.forced);
        } else {
            EXPECT_FALSE(reply.contains("ios_down_url"));
        }
    }
}

TEST_F(DemoServerTest, ShopTelephoneNeedsNoSignIn) {
    json reply = post({{"ctl", "biz_more"}});
    EXPECT_EQ(reply.value("ctl", ""), "biz_more");
    EXPECT_EQ(reply.value("shop_tel", ""), "0571-88886666");
    EXPECT_EQ(reply.value("biz_user_status", -1), 0);

    // After signIn the same call carries the live session and reports biz_user_status 1.
    signIn();
    EXPECT_EQ(post({{"ctl", "biz_more"}}).value("biz_user_status", -1), 1);
}

TEST_F(DemoServerTest, SignInHandsOutASessionAndAnOpaqueCredential) {
    json reply = signIn();
    EXPECT_EQ(reply.value("ctl", ""), "biz_user");
    EXPECT_EQ(reply.value("act", ""), "dologin");
    EXPECT_EQ(reply.value("status", 0), 1);
    EXPECT_FALSE(reply.value("info", "").empty());
    EXPECT_EQ(reply.value("biz_user_status", 0), 1);
    EXPECT_EQ(uname_, "demo");
    // The session id and the returned credential are each at least 32 characters long, and the
    // credential does not contain the typed password.
    EXPECT_GE(sessId_.size(), 32u);
    EXPECT_GE(upwd_.size(), 32u);
    EXPECT_EQ(upwd_.find("demo1234"), std::string::npos);
    EXPECT_EQ(storeList("biz_dealv").value("biz_user_status", 0), 1);

    // Every sign-in gets secrets of its own, and the typed password is no credential.
    const std::string firstSession = sessId_, firstCredential = upwd_;
    signIn();
    EXPECT_NE(sessId_, firstSession);
    EXPECT_NE(upwd_, firstCredential);
    // With a live session id, sending the typed password in place of the credential answers signed
    // out.
    upwd_ = "demo1234";
    EXPECT_EQ(storeList("biz_dealv").value("biz_user_status", -1), 0);
}

TEST_F(DemoServerTest, SignInRefusesWrongPasswordsAndUnknownAccounts) {
    // Names match case-sensitively. A wrong password and an unknown account get the same message
    // and no session data.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"demo", "wrong"},      {"demo", "demo12345"}, {"demo", ""},
        {"nobody", "demo1234"}, {"DEMO", "demo1234"},  {"", ""},
    };
    for (const auto& [name, password] : cases) {
        json reply = signIn(name, password);
        EXPECT_EQ(reply.value("status", -1), 0) << name << "/" << password;
        EXPECT_EQ(reply.value("info", ""), "账号或密码错误");
        EXPECT_EQ(reply.value("biz_user_status", -1), 0);
        EXPECT_FALSE(reply.contains("sess_id"));
        EXPECT_FALSE(reply.contains("account_info"));
    }
}

TEST_F(DemoServerTest, CallsWithoutALiveSessionAnswerSignedOutAndChangeNothing) {
    signIn();
    const std::string sessId = sessId_, credential = upwd_;
    struct Session {
        const char* what;
        std::string sessId, uname, upwd;
    };
    // The forged credential keeps the real length: its first character is dropped and a 0 is
    // appended.
    const std::vector<Session> sessions = {
        {"no session", "", "", ""},
        {"forged credential", sessId, "demo", credential.substr(1) + "0"},
        {"session of another name", sessId, "other", credential},
        {"unknown session", std::string(64, 'a'), "demo", credential},
    };
    // Store lists, checks and uses of all three kinds; each must answer signed out, with status 0
    // and no location_list or data.
    const std::vector<net::Form> calls = {
        {{"ctl", "biz_dealv"}},
        {{"ctl", "biz_youhuiv"}},
        {{"ctl", "biz_eventv"}},
        {{"ctl", "biz_dealv"}, {"act", "check_coupon"}, {"location_id", "101"}, {"coupon_pwd", kThreeLeft}},
        {{"ctl", "biz_dealv"},
         {"act", "use_coupon"},
         {"location_id", "101"},
         {"coupon_use_count", "1"},
         {"coupon_pwd", kThreeLeft}},
        {{"ctl", "biz_youhuiv"}, {"act", "use_youhui"}, {"location_id", "101"}, {"youhui_sn", kYouhuiFree}},
        {{"ctl", "biz_eventv"}, {"act", "use_event"}, {"location_id", "101"}, {"event_sn", kEventFree}},
    };
    for (const Session& session : sessions) {
        sessId_ = session.sessId;
        uname_ = session.uname;
        upwd_ = session.upwd;
        for (const net::Form& call : calls) {
            json reply = post(call);
            EXPECT_EQ(reply.value("biz_user_status", -1), 0) << session.what << " " << reply.dump();
            EXPECT_EQ(reply.value("status", -1), 0);
            EXPECT_FALSE(reply.contains("location_list"));
            EXPECT_FALSE(reply.contains("data"));
        }
    }
    // Back on the real session, nothing was spent: kThreeLeft still has 3 uses, and both serials
    // still check out.
    sessId_ = sessId;
    uname_ = "demo";
    upwd_ = credential;
    EXPECT_EQ(usesLeft(kThreeLeft), 3);
    EXPECT_EQ(check("biz_youhuiv", kYouhuiFree).value("status", 0), 1);
    EXPECT_EQ(check("biz_eventv", kEventFree).value("status", 0), 1);
}

TEST_F(DemoServerTest, SignOutEndsOnlyItsOwnSession) {
    signIn();
    const std::string otherSession = sessId_, otherCredential = upwd_;
    // A second sign-in gives a second session, and the loginout below ends only this one.
    signIn();
    json reply = post({{"ctl", "biz_user"}, {"act", "loginout"}});
    EXPECT_EQ(reply.value("act", ""), "loginout");
    EXPECT_EQ(reply.value("status", 0), 1);
    EXPECT_EQ(reply.value("biz_user_status", -1), 0);
    EXPECT_EQ(storeList("biz_dealv").value("biz_user_status", -1), 0);
    // Signing out again still succeeds, so the application can always leave.
    EXPECT_EQ(post({{"ctl", "biz_user"}, {"act", "loginout"}}).value("status", 0), 1);

    sessId_ = otherSession;
    upwd_ = otherCredential;
    // The earlier session's id and credential still answer signed in after the later session
    // ended.
    EXPECT_EQ(storeList("biz_dealv").value("biz_user_status", 0), 1);
}

TEST_F(DemoServerTest, StoreListsNameTheAccountsStores) {
    signIn();
    // All three calls answer with the same three stores, in the order 101, 102, 103.
    for (const char* ctl : {"biz_dealv", "biz_youhuiv", "biz_eventv"}) {
        json reply = storeList(ctl);
        EXPECT_EQ(reply.value("ctl", ""), ctl);
        EXPECT_FALSE(reply.contains("act"));
        EXPECT_EQ(reply.value("is_auth", 0), 1);
        EXPECT_EQ(reply.value("biz_user_status", 0), 1);
        ASSERT_TRUE(reply["location_list"].is_array());
        ASSERT_EQ(reply["location_list"].size(), 3u);
        EXPECT_EQ(reply["location_list"][0], (json{{"id", 101}, {"name", "巷口小馆（总店）"}}));
        EXPECT_EQ(reply["location_list"][1]["id"], 102);
        EXPECT_EQ(reply["location_list"][2]["id"], 103);
        EXPECT_TRUE(reply["location_list"][2]["name"].is_string());
    }
}

TEST_F(DemoServerTest, ChecksAnswerEachKindOfCode) {
    signIn();
    struct Case {
        const char* ctl;
        std::string code;
        std::string location;
        int status;
        const char* info;
        int count;  // data.count of a good group-buy check
    };
    // A count of -1 skips the data.count check. An empty location, an unknown store, a non-numeric
    // store such as 10x and an empty code each get their own refusal text.
    const std::vector<Case> cases = {
        {"biz_dealv", kThreeLeft, "101", 1, "双人超值套餐", 3},
        {"biz_dealv", kOneLeft, "102", 1, "四人欢聚套餐", 1},
        {"biz_dealv", kOnlyBinjiang, "103", 1, "滨江店下午茶", 2},
        {"biz_dealv", kOnlyBinjiang, "101", 0, "不能在本门店使用", -1},
        {"biz_dealv", kUsedUp, "101", 0, "已使用完", -1},
        {"biz_dealv", "999999999999", "101", 0, "不存在", -1},
        {"biz_dealv", kThreeLeft, "", 0, "请选择门店", -1},
        {"biz_dealv", kThreeLeft, "999", 0, "门店不存在", -1},
        {"biz_dealv", kThreeLeft, "10x", 0, "门店不存在", -1},
        {"biz_dealv", "", "101", 0, "请输入验证密码", -1},
        {"biz_youhuiv", kYouhuiFree, "101", 1, "满100减20优惠劵", -1},
        {"biz_youhuiv", kYouhuiRenmin, "102", 1, "人民路店8折优惠劵", -1},
        {"biz_youhuiv", kYouhuiRenmin, "101", 0, "不能在本门店使用", -1},
        {"biz_youhuiv", kYouhuiUsed, "101", 0, "已使用过", -1},
        {"biz_youhuiv", kThreeLeft, "101", 0, "不存在", -1},  // a group-buy password is no serial
        {"biz_eventv", kEventFree, "101", 1, "周末亲子烘焙课", -1},
        {"biz_eventv", kEventBinjiang, "103", 1, "滨江店开业品鉴会", -1},
        {"biz_eventv", kEventBinjiang, "101", 0, "不能在本门店验证", -1},
        {"biz_eventv", kEventUsed, "101", 0, "已验证过", -1},
        {"biz_eventv", "000000000000", "101", 0, "不存在", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ctl) + " " + c.code + " @" + c.location);
        json reply = check(c.ctl, c.code, c.location);
        EXPECT_EQ(reply.value("ctl", ""), c.ctl);
        EXPECT_EQ(reply.value("act", ""), checkActs().at(c.ctl).first);
        EXPECT_EQ(reply.value("biz_user_status", 0), 1);
        EXPECT_EQ(reply.value("status", -1), c.status);
        EXPECT_TRUE(contains(reply, "info", c.info)) << reply.value("info", "");
        // A good group-buy check must also give the count in data.count, and inside info as the
        // number followed by the suffix appended here.
        if (c.count >= 0) {
            EXPECT_EQ(reply["data"].value("count", -1), c.count);
            EXPECT_TRUE(contains(reply, "info", std::to_string(c.count) + "次"));
        }
    }
}

TEST_F(DemoServerTest, GroupBuyUsesCountDownUntilTheCouponIsUsedUp) {
    signIn();
    // Using 2 of kThreeLeft's 3 uses leaves 1, which both the reply text and usesLeft show.
    json reply = useCoupon(kThreeLeft, "2");
    EXPECT_EQ(reply.value("act", ""), "use_coupon");
    EXPECT_EQ(reply.value("status", 0), 1);
    EXPECT_EQ(reply.value("info", "").rfind("验证成功", 0), 0u) << reply.value("info", "");
    EXPECT_TRUE(contains(reply, "info", "还可使用1次"));
    EXPECT_EQ(usesLeft(kThreeLeft), 1);

    // Asking for 2 with only 1 left is refused and records nothing, so the count stays at 1.
    reply = useCoupon(kThreeLeft, "2");
    EXPECT_EQ(reply.value("status", -1), 0);
    EXPECT_TRUE(contains(reply, "info", "超过剩余次数")) << reply.value("info", "");
    EXPECT_EQ(usesLeft(kThreeLeft), 1);

    // The last use, made at store 103, spends the coupon; after that, both a further use and a
    // check are refused as used up.
    EXPECT_EQ(useCoupon(kThreeLeft, "1", "103").value("status", 0), 1);
    for (json refused : {useCoupon(kThreeLeft, "1"), check("biz_dealv", kThreeLeft)}) {
        EXPECT_EQ(refused.value("status", -1), 0);
        EXPECT_TRUE(contains(refused, "info", "已使用完")) << refused.value("info", "");
    }
}

TEST_F(DemoServerTest, RefusedGroupBuyUsesRecordNothing) {
    signIn();
    struct Case {
        std::string code, count, location;
        const char* info;
    };
    // The count must be a plain positive decimal integer, so 0, -1, abc, empty, 1.5, a leading
    // space and a 20-digit number are all refused; 4 exceeds the 3 left.
    const std::vector<Case> cases = {
        {kThreeLeft, "0", "101", "使用次数不正确"},
        {kThreeLeft, "-1", "101", "使用次数不正确"},
        {kThreeLeft, "abc", "101", "使用次数不正确"},
        {kThreeLeft, "", "101", "使用次数不正确"},
        {kThreeLeft, "1.5", "101", "使用次数不正确"},
        {kThreeLeft, " 1", "101", "使用次数不正确"},
        {kThreeLeft, "99999999999999999999", "101", "使用次数不正确"},
        {kThreeLeft, "4", "101", "超过剩余次数"},
        {kOnlyBinjiang, "1", "101", "不能在本门店使用"},
        {kOneLeft, "1", "103", "不能在本门店使用"},
        {kThreeLeft, "1", "555", "门店不存在"},
        {"123", "1", "101", "不存在"},
    };
    for (const Case& c : cases) {
        json reply = useCoupon(c.code, c.count, c.location);
        EXPECT_EQ(reply.value("status", -1), 0) << c.count;
        EXPECT_TRUE(contains(reply, "info", c.info)) << c.count << ": " << reply.value("info", "");
    }
    // Every refusal left the codes as they were: 3 uses and 2 uses, and kOneLeft still checks out
    // at 101.
    EXPECT_EQ(usesLeft(kThreeLeft), 3);
    EXPECT_EQ(usesLeft(kOnlyBinjiang), 2);
    EXPECT_EQ(check("biz_dealv", kOneLeft).value("status", 0), 1);
}

TEST_F(DemoServerTest, DiscountCouponsAndSignUpsAreUsedOnce) {
    signIn();
    struct Case {
        const char* ctl;
        const char* act;
        const char* key;
        const char* code;
        const char* again;
    };
    // Each serial is accepted once; a second use and a later check are then both refused with the
    // already-used text.
    for (const Case& c : {Case{"biz_youhuiv", "use_youhui", "youhui_sn", kYouhuiFree, "已使用过"},
                          Case{"biz_eventv", "use_event", "event_sn", kEventFree, "已验证过"}}) {
        const net::Form use = {{"ctl", c.ctl}, {"act", c.act}, {"location_id", "101"}, {c.key, c.code}};
        json reply = post(use);
        EXPECT_EQ(reply.value("act", ""), c.act);
        EXPECT_EQ(reply.value("status", 0), 1);
        EXPECT_EQ(reply.value("info", "").rfind("验证成功", 0), 0u);
        for (json refused : {post(use), check(c.ctl, c.code)}) {
            EXPECT_EQ(refused.value("status", -1), 0);
            EXPECT_TRUE(contains(refused, "info", c.again)) << refused.value("info", "");
        }
    }
    // A serial that is not valid at the store stays unused.
    json reply = post({{"ctl", "biz_youhuiv"},
                       {"act", "use_youhui"},
                       {"location_id", "103"},
                       {"youhui_sn", kYouhuiRenmin}});
    // The use at store 103 is refused, and the serial still checks out at its own store, 102.
    EXPECT_EQ(reply.value("status", -1), 0);
    EXPECT_EQ(check("biz_youhuiv", kYouhuiRenmin, "102").value("status", 0), 1);
}

TEST_F(DemoServerTest, ConcurrentUsesNeverOverspendACoupon) {
    signIn();
    // The body carries the session fields itself, because the clerk threads call httplib directly
    // rather than the fixture's post.
    const std::string body = net::encodeForm({{"ctl", "biz_dealv"},
                                              {"act", "use_coupon"},
                                              {"location_id", "101"},
                                              {"coupon_use_count", "1"},
                                              {"coupon_pwd", kThreeLeft},
                                              {"sess_id", sessId_},
                                              {"biz_uname", uname_},
                                              {"biz_upwd", upwd_}});
    // 32 clerks at once, each using the coupon again and again until it is refused.
    std::atomic<int> accepted{0}, answered{0};
    std::vector<std::thread> clerks;
    // Each thread keeps one connection and posts up to 10 times, stopping at its first refusal; a
    // failed connection just moves on to the next attempt.
    for (int i = 0; i < 32; ++i) {
        clerks.emplace_back([&] {
            httplib::Client client("127.0.0.1", server_->port());
            client.set_keep_alive(true);
            for (int attempt = 0; attempt < 10; ++attempt) {
                auto result = client.Post("/biz/index.php", body, net::kFormContentType);
                if (!result) continue;
                ++answered;
                if (json::parse(result->body, nullptr, false).value("status", 0) != 1) break;
                ++accepted;
            }
        });
    }
    for (auto& clerk : clerks) clerk.join();
    EXPECT_GE(answered.load(), 32);
    // With 3 uses on the coupon, exactly 3 posts may be accepted across all threads, and at least
    // 32 answers must have arrived in total.
    EXPECT_EQ(accepted.load(), 3);
    EXPECT_EQ(usesLeft(kThreeLeft), 0);
    SQLite::Database db(options_.db.string(), SQLite::OPEN_READONLY);
    // The database rows agree: the counts recorded in code_uses for this code add up to 3.
    EXPECT_EQ(db.execAndGet("SELECT SUM(count) FROM code_uses u JOIN codes c ON c.id = u.code_id "
                            "WHERE c.code = '111122223333'")
                  .getInt(),
              3);
}

TEST_F(DemoServerTest, MalformedRequestsGetAnErrorReply) {
    struct Case {
        std::string body;
        std::string contentType;
        int http;
    };
    // These cases get 400: JSON bodies under either content type, an empty body, a missing or
    // empty ctl, undecodable bytes and multipart. These still get 200: an unknown ctl or act, an
    // act on biz_version, and percent escapes of non-text bytes.
    const std::vector<Case> cases = {
        {R"({"ctl":"biz_more"})", "application/json", 400},
        {R"({"ctl":"biz_more"})", net::kFormContentType, 400},
        {"", net::kFormContentType, 400},
        {"act=dologin&account_name=demo", net::kFormContentType, 400},
        {"ctl=", net::kFormContentType, 400},
        {std::string("\xff\xfe%zz&&==\0\x01", 12), net::kFormContentType, 400},
        {"ctl=biz_more", "multipart/form-data; boundary=x", 400},
        {"ctl=biz_nothing", net::kFormContentType, 200},
        {"ctl=biz_user&act=fly", net::kFormContentType, 200},
        {"ctl=biz_version&act=check", net::kFormContentType, 200},
        {"ctl=%FF%FE&act=%C0%00", net::kFormContentType, 200},
    };
    for (const Case& c : cases) {
        const Reply reply = postBody(c.body, c.contentType);
        EXPECT_EQ(reply.http, c.http) << c.body;
        // Every case, whatever its HTTP status, answers with a JSON object holding status 0, a
        // non-empty info and biz_user_status 0.
        EXPECT_EQ(reply.body.value("status", -1), 0) << c.body;
        EXPECT_FALSE(reply.body.value("info", "").empty()) << c.body;
        EXPECT_EQ(reply.body.value("biz_user_status", -1), 0);
    }
    // An unknown act echoes back its ctl and act.
    json unknown = postBody("ctl=biz_user&act=fly").body;
    EXPECT_EQ(unknown.value("ctl", ""), "biz_user");
    EXPECT_EQ(unknown.value("act", ""), "fly");

    // A body over the limit is refused before it is read into memory.
    const std::string huge = "ctl=biz_more&pad=" + std::string(demo::DemoServer::kMaxBodyBytes * 4, 'x');
    // A body four times kMaxBodyBytes long must get 413, with the same JSON error shape.
    const Reply tooLarge = postBody(huge);
    EXPECT_EQ(tooLarge.http, 413);
    EXPECT_EQ(tooLarge.body.value("status", -1), 0);
    EXPECT_FALSE(tooLarge.body.value("info", "").empty());

    httplib::Client client("127.0.0.1", server_->port());
    // A method other than POST gets an error status and still a JSON body with status 0.
    auto put = client.Put("/biz/index.php", "ctl=biz_more", net::kFormContentType);
    ASSERT_TRUE(put);
    EXPECT_GE(put->status, 400);
    EXPECT_EQ(json::parse(put->body, nullptr, false).value("status", -1), 0);

    // The server is still there and answers any path.
    EXPECT_EQ(postBody("ctl=biz_more", net::kFormContentType, "/elsewhere").body.value("shop_tel", ""),
              "0571-88886666");
}

TEST_F(DemoServerTest, APortInUseIsRefusedAndTheFirstServerCarriesOn) {
    // The second server shares the running service and uses default limits; asking for the port
    // the first one holds must fail.
    demo::DemoServer second(*service_);
    EXPECT_FALSE(second.start(server_->port()));
    EXPECT_EQ(post({{"ctl", "biz_more"}}).value("shop_tel", ""), "0571-88886666");
}

TEST_F(DemoServerTest, TheDatabaseHoldsNoPlainSecrets) {
    signIn();
    stop();  // everything written and closed
    const std::string bytes = fileBytes();
    ASSERT_FALSE(bytes.empty());
    // None of the typed password, the session id or the credential may appear in the database,
    // journal or WAL bytes.
    for (const std::string& secret : {std::string("demo1234"), sessId_, upwd_}) {
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
    }
    SQLite::Database db(options_.db.string(), SQLite::OPEN_READONLY);
    // The account row holds a 16-byte salt, a 32-byte hash and the iteration count the fixture
    // set, while the default count is at least 100000.
    SQLite::Statement row(db, "SELECT length(pwd_salt), length(pwd_hash), pwd_iterations FROM accounts");
    ASSERT_TRUE(row.executeStep());
    EXPECT_EQ(row.getColumn(0).getInt(), 16);
    EXPECT_EQ(row.getColumn(1).getInt(), 32);
    EXPECT_EQ(row.getColumn(2).getInt(), kTestIterations);
    EXPECT_GE(demo::DemoOptions{}.passwordIterations, 100000);
    start();
}

TEST_F(DemoServerTest, DataAndSessionsSurviveARestart) {
    signIn();
    EXPECT_EQ(useCoupon(kThreeLeft, "2").value("status", 0), 1);
    EXPECT_EQ(post({{"ctl", "biz_youhuiv"},
                    {"act", "use_youhui"},
                    {"location_id", "101"},
                    {"youhui_sn", kYouhuiFree}})
                  .value("status", 0),
              1);
    // After a restart over the same file, the earlier session still answers signed in, the coupon
    // keeps its 1 use left, and the spent serial stays refused.
    restart();
    EXPECT_EQ(storeList("biz_dealv").value("biz_user_status", 0), 1);
    EXPECT_EQ(usesLeft(kThreeLeft), 1);
    EXPECT_EQ(check("biz_youhuiv", kYouhuiFree).value("status", -1), 0);
    EXPECT_EQ(signIn().value("status", 0), 1);
}

TEST_F(DemoServerTest, AGivenPasswordReplacesTheStoredOneAndEndsItsSessions) {
    signIn();
    // accountGiven with a new password makes start replace the stored password. This ends the
    // session signed in before and refuses the old password.
    options_.password = "another-secret";
    options_.accountGiven = true;
    restart();
    EXPECT_EQ(storeList("biz_dealv").value("biz_user_status", -1), 0);
    EXPECT_EQ(signIn("demo", "demo1234").value("status", -1), 0);
    EXPECT_EQ(signIn("demo", "another-secret").value("status", 0), 1);

    // Without the flags a later start keeps what the file holds.
    options_ = demo::DemoOptions{};
    // The default options point the database at the data folder, so the test file has to be set
    // again.
    options_.db = dir_ / "demo.db";
    restart();
    EXPECT_EQ(signIn("demo", "demo1234").value("status", -1), 0);
    EXPECT_EQ(signIn("demo", "another-secret").value("status", 0), 1);
    EXPECT_EQ(storeList("biz_dealv").value("biz_user_status", 0), 1);
}

TEST_F(DemoServerTest, TheLogNamesEachCallButNoSecret) {
    // Captures log lines while it lives. The calls below make 10 posts, two of them sign-ins, so
    // exactly 10 request lines must start with the POST prefix.
    base::LogCapture log;
    signIn("demo", "wrong");
    signIn();
    storeList("biz_dealv");
    check("biz_dealv", kThreeLeft);
    useCoupon(kThreeLeft, "1");
    check("biz_youhuiv", kYouhuiFree);
    post({{"ctl", "biz_youhuiv"}, {"act", "use_youhui"}, {"location_id", "101"}, {"youhui_sn", kYouhuiFree}});
    check("biz_eventv", kEventFree);
    post({{"ctl", "biz_eventv"}, {"act", "use_event"}, {"location_id", "101"}, {"event_sn", kEventFree}});
    post({{"ctl", "biz_user"}, {"act", "loginout"}});

    std::size_t requestLines = 0;
    for (const std::string& line : log.lines()) requestLines += line.rfind("demo-server: POST", 0) == 0;
    EXPECT_EQ(requestLines, 10u);
    // A request line names the ctl, the act, the HTTP status and the reply status.
    EXPECT_TRUE(log.contains("ctl=biz_dealv act=use_coupon -> 200 status=1"));
    EXPECT_TRUE(log.contains("ctl=biz_user act=dologin -> 200 status=0"));
    // Neither password, nor the session id, the credential, or any code or serial sent above may
    // appear in any line.
    for (const std::string& secret :
         {std::string("demo1234"), std::string("wrong"), sessId_, upwd_, std::string(kThreeLeft),
          std::string(kYouhuiFree), std::string(kEventFree)}) {
        EXPECT_FALSE(log.contains(secret)) << secret;
    }
}

TEST(DemoDatabase, RefusesFilesThatAreNotItsOwn) {
    char pattern[] = "/tmp/demo-store-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    // A text file is refused when DemoDatabase opens it.
    std::ofstream(dir / "text.db") << "not a database at all, just some text that is long enough\n";
    EXPECT_THROW(demo::DemoDatabase(dir / "text.db"), SQLite::Exception);
    {
        SQLite::Database other((dir / "other.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        other.exec("CREATE TABLE sys_conf (id INTEGER PRIMARY KEY, name TEXT, val TEXT)");
    }
    // A SQLite file with a sys_conf table of its own opens as a DemoDatabase, but building a
    // DemoService over it throws and leaves no module_versions table behind.
    demo::DemoDatabase db(dir / "other.db");
    EXPECT_THROW(demo::DemoService(db, demo::DemoOptions{}), SQLite::Exception);
    SQLite::Database other((dir / "other.db").string(), SQLite::OPEN_READONLY);
    EXPECT_FALSE(other.tableExists("module_versions"));
    // This test runs without the fixture, so it removes its own folder.
    fs::remove_all(dir);
}

}  // namespace
