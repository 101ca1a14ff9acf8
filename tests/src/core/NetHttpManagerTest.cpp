/*
 * Drives NetHttpManager against the fixture's local server and checks the form body, headers,
 * stored session, failure alerts, timeout, charset decoding and delegate lifetime. Tests send
 * through send, which starts the request and runs the loop until the delegate holds one more
 * reply, then until idle so alerts and other effects have landed. RecordingDelegate captures, at
 * each reply, the alert queue's size and the stored session. That lets a test tell what happened
 * before the screen saw the reply.
 */
#include "core/NetHttpManager.h"

#include <vector>

#include "AppTestFixture.h"

namespace {

using nlohmann::json;

// Records each reply and how many alerts were up when it arrived.
class RecordingDelegate : public HttpDelegate {
public:
    void requestDone(const json* reply, const HttpError* error) override {
        // A null reply is stored as a default json, so replies.back() == json() means no reply was
        // handed over.
        replies.push_back(reply ? *reply : json());
        nullReplies += reply ? 0 : 1;
        // Read here rather than after the loop settles, the queue size tells whether the alert
        // came before or after the reply.
        alertsAtReply.push_back(ui::Application::shared().alertQueue().size());
        errors += error ? 1 : 0;
        sessionAtReply = GlobalVariables::sharedInstance()->session_id();
    }
    std::vector<json> replies;
    std::vector<std::size_t> alertsAtReply;
    int nullReplies = 0;
    int errors = 0;
    std::string sessionAtReply;
};

class NetHttpManagerTest : public AppTestFixture {
protected:
    void SetUp() override {
        AppTestFixture::SetUp();
        prepareData();
        app = GlobalVariables::sharedInstance();
        client = std::make_shared<NetHttpManager>();
        delegate = std::make_shared<RecordingDelegate>();
        client->setDelegate(delegate);
    }

    // The by-value overload accepts a temporary and forwards it as an lvalue. A test calls the
    // reference overload directly when it must inspect its dictionary afterwards.
    void send(RequestParams params) { send(params, 0); }
    void send(RequestParams& params, int) {
        const auto before = delegate->replies.size();
        client->startAsynchronous(params, true, false);
        // Counting from before means a reply to an earlier request cannot satisfy the wait. Ten
        // seconds without a new reply fails the check.
        ASSERT_TRUE(driver.runUntil([&] { return delegate->replies.size() > before; }, 10s));
        driver.runUntilIdle();
    }

    std::shared_ptr<GlobalVariables> app;
    std::shared_ptr<NetHttpManager> client;
    std::shared_ptr<RecordingDelegate> delegate;
};

TEST_F(NetHttpManagerTest, SignedOutRequestCarriesTheCommonKeysSortedAndEscaped) {
    server.reply("biz_more", "", {{"ctl", "biz_more"}, {"shop_tel", "0571"}});
    send({{"ctl", std::string("biz_more")}, {"dev_type", std::string("android")}});

    const auto request = server.last("biz_more", "");
    ASSERT_TRUE(request.has_value());
    // Keys come out sorted, and empty account and session values still appear as empty fields.
    // dev_type is ios even though the caller passed android.
    EXPECT_EQ(request->body, "biz_uname=&biz_upwd=&ctl=biz_more&dev_type=ios&r_type=1&sess_id=");
    EXPECT_EQ(request->header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request->header("Accept-Language"), "zh-Hans;q=1, en;q=0.9");
    EXPECT_EQ(request->header("User-Agent"), "merchant/1.0.0 (iPhone; iOS 7.0; Scale/2.00)");
    EXPECT_EQ(request->path, "/biz/index.php");
    EXPECT_EQ(delegate->replies.back()["shop_tel"], "0571");
}

TEST_F(NetHttpManagerTest, AccountValuesArraysAndEscapesGoOutAsTheServerExpects) {
    app->setUserInfo("", "商户 A", "p&w=1", "", "", "");
    app->setSessionId("s+1");
    server.reply("biz_goodso", "do_delivery", {{"ctl", "biz_goodso"}, {"act", "do_delivery"}});
    RequestParams params{{"ctl", std::string("biz_goodso")},
                         {"act", std::string("do_delivery")},
                         {"doi_ids", std::vector<std::string>{"12", "9"}},
                         {"memo", std::string(":/?&=;+!@#$()',*")}};
    send(params, 0);

    const auto request = server.last("biz_goodso", "do_delivery");
    ASSERT_TRUE(request.has_value());
    // Spaces become %20, and &, =, + and the other reserved characters are percent-encoded inside
    // values. The array goes out as one doi_ids[] pair per element, in order.
    EXPECT_EQ(request->body,
              "act=do_delivery&biz_uname=%E5%95%86%E6%88%B7%20A&biz_upwd=p%26w%3D1&ctl=biz_goodso&dev_type=ios&"
              "doi_ids[]=12&doi_ids[]=9&memo=%3A%2F%3F%26%3D%3B%2B%21%40%23%24%28%29%27%2C%2A&r_type=1&sess_id=s%2B1");
    EXPECT_EQ(request->params("doi_ids[]"), (std::vector<std::string>{"12", "9"}));
    // The caller's dictionary now holds the common keys.
    EXPECT_EQ(std::get<std::string>(params.at("biz_uname")), "商户 A");
    EXPECT_EQ(std::get<std::string>(params.at("r_type")), "1");
    // The log masks every secret in both lines.
    EXPECT_FALSE(log.contains("p&w=1"));
    EXPECT_FALSE(log.contains("s+1"));
    EXPECT_TRUE(log.contains("当前接口[do_delivery]的请求链接"));
    EXPECT_TRUE(log.contains("r_type=2"));
}

TEST_F(NetHttpManagerTest, AReplySessionIsStoredBeforeTheScreenSeesTheReply) {
    struct Case {
        json sess;
        std::string stored;
    } cases[] = {{"from-text", "from-text"},
                 {987654321012LL, "987654321012"},
                 {"", "987654321012"},
                 {nullptr, "987654321012"},
                 // Values no later request could carry are never kept.
                 {std::string(1024 * 1024, 's'), "987654321012"},
                 {std::string(257, 's'), "987654321012"},
                 {"line\nbreak", "987654321012"}};
    // The cases share one session, so once the integer case stores its decimal digits, every later
    // rejected value must leave that text in place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sess.dump());
        server.replyOnce("biz_more", "", {{"ctl", "biz_more"}, {"sess_id", c.sess}});
        send({{"ctl", std::string("biz_more")}});
        // sessionAtReply is read inside requestDone, so a match shows the value was stored before
        // the delegate ran.
        EXPECT_EQ(delegate->sessionAtReply, c.stored);
        EXPECT_EQ(kit::SecureStore().read("session_id").value.value_or(""), c.stored);
    }
    server.replyOnce("biz_more", "", {{"ctl", "biz_more"}});
    send({{"ctl", std::string("biz_more")}});
    EXPECT_EQ(app->session_id(), "987654321012") << "a reply without sess_id keeps the session";
    EXPECT_EQ(server.last("biz_more", "")->param("sess_id"), "987654321012");
    // The session goes out in the request yet never appears in the log.
    EXPECT_FALSE(log.contains("987654321012"));
}

TEST_F(NetHttpManagerTest, FailuresGiveTheScreenANullReplyWithTheAlertInTheRightOrder) {
    using support::Response;
    struct Case {
        const char* what;
        Response response;
        std::size_t alertsAtReply;  // 1: the alert came first
    } cases[] = {
        {"status 500", Response::error(500), 1},
        {"dropped connection", Response::dropConnection(), 1},
        {"not JSON", Response::notJson(), 0},
        {"JSON but not an object", Response::json(json::array({1, 2})), 0},
        {"a bare JSON value", Response::raw("\"ok\"", "application/json"), 0},
        {"a body over the limit", Response::json({{"info", std::string(net::kDefaultMaxBodyBytes, 'i')}}), 1},
    };
    // Status, connection and over-limit failures raise the alert before the delegate gets its null
    // reply; a body that is not a JSON object raises it after. The over-limit body is a string of
    // exactly the limit plus the JSON around it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.replyOnceRaw("biz_dealv", "", c.response);
        send({{"ctl", std::string("biz_dealv")}});
        EXPECT_EQ(delegate->replies.back(), json());
        EXPECT_EQ(delegate->alertsAtReply.back(), c.alertsAtReply);
        auto alert = driver.alert();
        ASSERT_TRUE(alert.has_value());
        EXPECT_EQ(alert->title, "温馨提示");
        EXPECT_EQ(alert->message, "服务器访问失败");
        EXPECT_EQ(alert->buttons, std::vector<std::string>{"知道了"});
        // Dismissing the single button clears the alert, so the next case starts with none up.
        EXPECT_TRUE(driver.tapAlertButton("知道了"));
        EXPECT_FALSE(driver.alert().has_value());
    }
    // No case passes a non-null error; each failure arrives as a null reply only.
    EXPECT_EQ(delegate->errors, 0);
}

TEST_F(NetHttpManagerTest, ATimeOutIsAFailure) {
    // A 200 ms limit against a reply delayed 5000 ms times out well inside send's 10 s wait.
    NetHttpManager::setRequestTimeout(200ms);
    server.replyOnceRaw("biz_dealv", "", support::Response::slow(5000ms, json::object()));
    send({{"ctl", std::string("biz_dealv")}});
    EXPECT_EQ(delegate->nullReplies, 1);
    EXPECT_EQ(driver.alert()->message, "服务器访问失败");
}

TEST_F(NetHttpManagerTest, AReplyInAnotherCharsetIsDecoded) {
    server.replyOnceRaw("biz_more", "",
                        support::Response::jsonInCharset({{"ctl", "biz_more"}, {"info", "验证成功"}}, "GBK"));
    send({{"ctl", std::string("biz_more")}});
    EXPECT_EQ(delegate->replies.back()["info"], "验证成功");
}

TEST_F(NetHttpManagerTest, TheDelegateIsKeptAliveOnlyWhileARequestIsInFlight) {
    server.replyOnceRaw("biz_more", "", support::Response::slow(300ms, json{{"ctl", "biz_more"}}));
    std::weak_ptr<RecordingDelegate> watch = delegate;
    RequestParams params{{"ctl", std::string("biz_more")}};
    // Starting the request directly, not through send, lets the test drop its own pointer while
    // the reply is still 300 ms away.
    client->startAsynchronous(params, true, true);
    delegate.reset();
    EXPECT_FALSE(watch.expired()) << "a request in flight keeps its screen";
    ASSERT_TRUE(driver.runUntil([&] { return watch.expired(); }, 10s)) << "the reply lets it go";
    // After the reply the client has nothing in flight and so no longer holds the delegate.
    EXPECT_EQ(client->requestsInFlight(), 0u);
}

}  // namespace
