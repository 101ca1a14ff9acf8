/*
 * Tests HttpClient against local servers, whose send hands a request to a worker thread and runs
 * its completion later on the main RunLoop. The fixture puts the main loop on a manual clock for
 * each test, builds form POSTs aimed at a FakeServer, and exchange() sends a request and runs the
 * loop until its completion has fired. EndlessServer is a raw socket server that writes one piece
 * without end, for checking that size limits stop a transfer while it is still arriving. The tests
 * cover transport and status failures, overall and stall timeouts, charset decoding, the prepare
 * hook, cancellation, concurrency on one worker and the worker's idle sleep.
 */
#include "net/HttpClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <any>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "base/RunLoop.h"
#include "net/FormEncoding.h"
#include "support/FakeServer.h"

using namespace std::chrono_literals;
using base::RunLoop;
using net::HttpClient;
using net::HttpRequest;
using net::HttpResponse;
using support::FakeServer;
using Reply = support::Response;

namespace {

// A server on 127.0.0.1 that answers its one connection with `head` and then `piece` over
// and over until the peer stops reading: an endless reply.
class EndlessServer {
public:
    // Binding to port 0 on loopback lets the kernel choose a free port, which getsockname then
    // reads back; the backlog of 1 matches the single connection served.
    EndlessServer(std::string head, std::string piece) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(listener_, 1);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // The thread reads one request with a single recv of at most 4096 bytes and ignores it,
        // sends head, then repeats piece until a send fails or stop_ is set; MSG_NOSIGNAL turns a
        // closed peer into an error return instead of a SIGPIPE that would end the test process.
        thread_ = std::thread([this, head = std::move(head), piece = std::move(piece)] {
            const int peer = ::accept(listener_, nullptr, nullptr);
            // accept fails here when the destructor shuts the listener down before any client
            // connected, and the thread then ends without serving.
            if (peer < 0) return;
            char buffer[4096];
            (void)::recv(peer, buffer, sizeof(buffer), 0);
            bool ok = ::send(peer, head.data(), head.size(), MSG_NOSIGNAL) > 0;
            while (ok && !stop_) {
                const ssize_t n = ::send(peer, piece.data(), piece.size(), MSG_NOSIGNAL);
                ok = n > 0;
                // Only bytes of piece are counted, not head; the counter is atomic because the
                // test thread reads it while this thread adds to it.
                if (ok) sent_ += static_cast<std::size_t>(n);
            }
            ::close(peer);
        });
    }
    ~EndlessServer() {
        // stop_ ends the send loop after its current send, and shutting the listener down wakes an
        // accept that is still waiting; either way the thread finishes, so join returns.
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::size_t bytesSent() const { return sent_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> sent_{0};
    std::thread thread_;
};

class HttpClientTest : public ::testing::Test {
protected:
    // The steady clock is put back in TearDown, so the shared main loop leaves each test the way
    // it was found.
    void SetUp() override { RunLoop::main().useManualClock(); }
    void TearDown() override { RunLoop::main().useSteadyClock(); }

    // The 5 s default timeout is overridden only by tests that check timing; the body is the
    // encoded form, so its keys are sorted.
    HttpRequest post(const net::Form& form, std::chrono::milliseconds timeout = 5s) {
        HttpRequest request;
        request.url = server.url("/mapi/index.php");
        request.headers = {{"Content-Type", net::kFormContentType}};
        request.body = net::encodeForm(form);
        request.timeout = timeout;
        return request;
    }

    // Waits in real time, without running the main loop, until a result was handed to it.
    static bool waitForPostedWork() {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (RunLoop::main().pendingCount() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        return RunLoop::main().pendingCount() > 0;
    }

    // Sends and runs the main loop until the completion has run.
    HttpResponse exchange(HttpRequest request) {
        std::optional<HttpResponse> result;
        client.send(std::move(request), [&](const HttpResponse& r) { result = r; });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return result.has_value(); }, 10s));
        return result.value_or(HttpResponse{});
    }

    // Declared before client, so the client is destroyed first and its worker stops while the
    // server is still up.
    FakeServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, PostsTheFormWithItsHeadersAndCompletesOnALaterTurnOfTheMainThread) {
    server.reply("biz_dealv", "check_coupon", {{"status", 1}, {"info", "可以使用"}});
    HttpRequest request = post({{"ctl", std::string("biz_dealv")},
                                {"act", std::string("check_coupon")},
                                {"coupon_pwd", std::string("1234 5678")},
                                {"note", std::string("a&b=c")}});
    request.headers.emplace_back("Accept-Language", "zh-Hans;q=1, en;q=0.9");
    request.headers.emplace_back("User-Agent", "Shop/2.1 (iPhone; iOS 8.1; Scale/2.00)");
    // Copied before request is moved into send, to compare with the body the server received.
    const std::string sentBody = request.body;

    std::optional<HttpResponse> result;
    bool onMainThread = false;
    client.send(std::move(request), [&](const HttpResponse& r) {
        onMainThread = RunLoop::main().isMainThread();
        result = r;
    });
    EXPECT_FALSE(result.has_value());  // never inside send
    // The worker has posted the result, yet the callback has not run, because nothing has run the
    // main loop in the meantime.
    ASSERT_TRUE(waitForPostedWork());
    EXPECT_FALSE(result.has_value());  // only the main loop runs completions
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(onMainThread);

    // Status, content type and charset come from the reply's head, and text is the body decoded in
    // that charset.
    EXPECT_TRUE(result->succeeded());
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->contentType, "application/json");
    EXPECT_EQ(result->charset, "utf-8");
    ASSERT_TRUE(result->text.has_value());
    EXPECT_EQ(nlohmann::json::parse(*result->text), (nlohmann::json{{"status", 1}, {"info", "可以使用"}}));
    // Once the completion has run, the client holds nothing for this request.
    EXPECT_EQ(client.pendingCount(), 0u);

    const auto received = server.last("biz_dealv", "check_coupon");
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->method, "POST");
    EXPECT_EQ(received->path, "/mapi/index.php");
    EXPECT_EQ(received->body, sentBody);
    // The keys arrive sorted because encodeForm sorts them, not in the order the form listed them.
    EXPECT_EQ(received->keys(), (std::vector<std::string>{"act", "coupon_pwd", "ctl", "note"}));
    EXPECT_EQ(received->param("coupon_pwd"), "1234 5678");
    // Looked up in lower case although it was sent as Content-Type, so the check relies on header
    // names matching regardless of case.
    EXPECT_EQ(received->header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(received->header("Accept-Language"), "zh-Hans;q=1, en;q=0.9");
    EXPECT_EQ(received->header("User-Agent"), "Shop/2.1 (iPhone; iOS 8.1; Scale/2.00)");
    // The & and = in the value survive because they were escaped in the body and were not taken as
    // delimiters.
    EXPECT_EQ(received->param("note"), "a&b=c");
}

TEST_F(HttpClientTest, FailuresOfTransportAndStatusAreNotSuccesses) {
    struct Case {
        const char* name;
        std::optional<Reply> reply;  // none: nothing scripted
        bool transportOk;
        int status;
    } cases[] = {
        {"status 500", Reply::error(500), true, 500},
        {"unscripted ctl and act", std::nullopt, true, 404},
        {"status 302 is not followed for a POST", Reply::raw("", "text/plain", 302), true, 302},
        {"dropped connection", Reply::dropConnection(), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with only its own script, so in the case with no reply the request goes
        // unscripted and gets the 404.
        server.clearReplies();
        if (c.reply) {
            Reply reply = *c.reply;
            // Each scripted reply carries a Location header, so a client that followed redirects
            // for a POST would not stop at the expected 302.
            reply.headers.emplace_back("Location", server.url("/elsewhere"));
            server.replyRaw("biz_more", "", reply);
        }
        const HttpResponse response = exchange(post({{"ctl", std::string("biz_more")}}));
        EXPECT_FALSE(response.succeeded());
        EXPECT_EQ(response.transportOk, c.transportOk);
        EXPECT_EQ(response.status, c.status);
        // The error text is empty exactly when the transport worked, as with status 500 or 404,
        // and filled in for the dropped connection.
        EXPECT_EQ(response.error.empty(), c.transportOk) << response.error;
    }
    EXPECT_EQ(server.requestsFor("biz_more", "").size(), 4u);  // unscripted requests are recorded too

    // Nothing listening, and addresses that cannot be fetched.
    int closedPort = 0;
    {
        // A FakeServer made and destroyed in this scope leaves a port that was just in use and now
        // has nothing listening on it.
        FakeServer gone;
        closedPort = gone.port();
    }
    // A refused connection, an unparsable address, an unsupported scheme and an empty address must
    // each fail at the transport with an error text.
    for (const std::string& url :
         {"http://127.0.0.1:" + std::to_string(closedPort) + "/", std::string("not a url"),
          std::string("ftp://127.0.0.1/file"), std::string()}) {
        SCOPED_TRACE(url);
        HttpRequest bad = post({{"ctl", std::string("biz_more")}});
        bad.url = url;
        const HttpResponse response = exchange(std::move(bad));
        EXPECT_FALSE(response.transportOk);
        EXPECT_FALSE(response.error.empty());
    }
}

TEST_F(HttpClientTest, ASlowReplyTimesOutAndTheServerStillStopsPromptly) {
    // Held by pointer so the server can be destroyed mid-test and its shutdown timed.
    auto slow = std::make_unique<FakeServer>();
    slow->replyRaw("biz_version", "", Reply::slow(20s, nlohmann::json{{"status", 1}}));
    HttpRequest request = post({{"ctl", std::string("biz_version")}}, 300ms);
    request.url = slow->url("/");

    const auto started = std::chrono::steady_clock::now();
    const HttpResponse response = exchange(request);
    // The reply is held back for 20 s; finishing well within 5 s of wall time shows the client
    // gave up at its own 300 ms timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_FALSE(response.transportOk);
    // A timeout is reported as a failed transport with timedOut set, not as a status.
    EXPECT_TRUE(response.timedOut);
    EXPECT_FALSE(response.succeeded());
    EXPECT_FALSE(response.error.empty());

    // Another slow answer is still pending on the server (and the first one is still
    // waiting out its delay) when the server stops.
    request.timeout = 30s;
    // The completion is ignored; the 30 s timeout keeps this request waiting on the server when
    // the server is destroyed.
    client.send(request, [](const HttpResponse&) {});
    // Two requests means both the timed-out first request and this one reached the server, so both
    // replies are still pending.
    ASSERT_TRUE(slow->waitForRequests(2));
    const auto stopping = std::chrono::steady_clock::now();
    slow.reset();
    // Stopping within 2 s shows the server's shutdown does not wait out the 20 s delays of its
    // pending replies.
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 2s);
}

TEST_F(HttpClientTest, ATransferThatStallsGivesUpLongBeforeItsTimeout) {
    // The server takes the request and never answers.
    server.serveResponse("/never.png", Reply::slow(std::chrono::hours(24), Reply::raw("png", "image/png")));
    HttpRequest request;
    request.method = "GET";
    request.url = server.url("/never.png");
    request.timeout = 60s;
    // The stall limit of 1 s is far below the 60 s timeout, so a transfer making no progress fails
    // after roughly a second, with timedOut set.
    request.stallTimeout = 1s;
    const HttpResponse response = exchange(request);
    EXPECT_FALSE(response.transportOk);
    EXPECT_TRUE(response.timedOut);

    // A reply that comes within the stall time is an ordinary reply.
    server.serveResponse("/soon.png", Reply::slow(200ms, Reply::raw("png", "image/png")));
    request.url = server.url("/soon.png");
    const HttpResponse soon = exchange(request);
    EXPECT_TRUE(soon.succeeded());
    EXPECT_EQ(soon.body, "png");
}

namespace {

// The threads of this process named `name`, by id.
std::set<std::string> threadsNamed(const std::string& name) {
    // Reads the comm file of each thread under /proc/self/task, which holds the thread's name, and
    // returns the ids whose name equals name exactly.
    std::set<std::string> found;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string text;
        std::getline(comm, text);
        if (text == name) found.insert(task.path().filename().string());
    }
    return found;
}

long contextSwitches(const std::string& thread) {
    // Adds the voluntary and nonvoluntary context switch counts from the thread's status file;
    // rfind with position 0 tests whether the line starts with the prefix, and a missing file
    // yields 0.
    std::ifstream status("/proc/self/task/" + thread + "/status");
    std::string line;
    long total = 0;
    while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
            line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            total += std::stol(line.substr(line.find(':') + 1));
    }
    return total;
}

}  // namespace

TEST_F(HttpClientTest, WithNothingInFlightTheWorkerSleepsUntilARequestComes) {
    // Threads already named that way, such as the fixture client's worker, are recorded first, so
    // the new client's worker is the one id that appears afterwards.
    const auto before = threadsNamed("http-client");
    // Held in an optional so the client can be destroyed at a chosen point and its thread checked
    // gone.
    std::optional<HttpClient> idle(std::in_place);
    std::string worker;
    // Polls up to 100 times, 10 ms apart, for the new worker thread to appear.
    for (int i = 0; i < 100 && worker.empty(); ++i) {
        for (const auto& id : threadsNamed("http-client")) {
            if (!before.count(id)) worker = id;
        }
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_FALSE(worker.empty()) << "the client's worker thread is named";
    // One exchange, then rest: the thread is not woken again while nothing is asked.
    std::optional<HttpResponse> result;
    server.reply("biz_version", "", {{"status", 1}});
    idle->send(post({{"ctl", std::string("biz_version")}}), [&](const HttpResponse& r) { result = r; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return result.has_value(); }, 10s));
    EXPECT_TRUE(result->succeeded());
    // The 200 ms pause lets the worker settle after delivering its result before the baseline
    // count is taken.
    std::this_thread::sleep_for(200ms);
    const long resting = contextSwitches(worker);
    // Any wake-up at all in these 2.5 s, a periodic timer included, would raise the count.
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(contextSwitches(worker), resting) << "woken with nothing to do";

    // It still wakes at once for the next request, and for its end.
    result.reset();
    idle->send(post({{"ctl", std::string("biz_version")}}), [&](const HttpResponse& r) { result = r; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return result.has_value(); }, 10s));
    EXPECT_TRUE(result->succeeded());
    idle.reset();
    // Destroying the client ends its worker, so that thread id is gone from /proc.
    EXPECT_FALSE(threadsNamed("http-client").count(worker));
}

TEST_F(HttpClientTest, AReplyOverTheLimitFailsWhileItArrives) {
    // 64 KiB, which is 65536 bytes.
    constexpr std::size_t limit = 64 * 1024;
    const std::string chunk = std::string("4000\r\n") + std::string(0x4000, 'x') + "\r\n";
    // In the last case every piece is another header line and the blank line ending the head never
    // comes, so that failure is not flagged tooLarge although it still fails.
    struct Case {
        const char* name;
        std::string head;
        std::string piece;
        bool bodyTooLarge;
    } cases[] = {
        {"an endless chunked body",
         "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n", chunk,
         true},
        {"a body without a length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", std::string(0x4000, 'y'),
         true},
        {"a length over the limit", "HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n",
         std::string(0x4000, 'z'), true},
        {"endless headers", "HTTP/1.1 200 OK\r\n", "X-Filler: " + std::string(1000, 'h') + "\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EndlessServer endless(c.head, c.piece);
        HttpRequest request = post({{"ctl", std::string("biz_more")}});
        request.url = endless.url();
        request.maxBodyBytes = limit;
        bool prepared = false;
        // Records whether prepare ran at all; it must not run for a reply that failed while
        // arriving.
        request.prepare = [&prepared](const HttpResponse&) {
            prepared = true;
            return std::any();
        };
        const HttpResponse response = exchange(std::move(request));
        EXPECT_FALSE(response.transportOk);
        EXPECT_FALSE(response.succeeded());
        EXPECT_EQ(response.tooLarge, c.bodyTooLarge);
        EXPECT_FALSE(response.error.empty());
        // Even on failure, the body kept is no larger than the limit.
        EXPECT_LE(response.body.size(), limit);
        EXPECT_FALSE(prepared) << "nothing is made of a reply that did not arrive";
        // The client stopped reading: what the server managed to write is bounded by the
        // socket buffers, not by how long it went on.
        EXPECT_LT(endless.bytesSent(), 64u * 1024 * 1024);
    }

    // At the limit exactly, the reply is whole.
    server.replyOnceRaw("biz_more", "", Reply::raw(std::string(limit, 'a'), "text/plain"));
    HttpRequest atLimit = post({{"ctl", std::string("biz_more")}});
    atLimit.maxBodyBytes = limit;
    const HttpResponse whole = exchange(std::move(atLimit));
    EXPECT_TRUE(whole.succeeded());
    EXPECT_EQ(whole.body.size(), limit);
}

TEST_F(HttpClientTest, AReplyIsPreparedOffTheMainThread) {
    // The two one-time replies are taken in order, 200 and then 500, matching the statuses the
    // loop expects.
    server.replyOnce("biz_more", "", {{"shop_tel", "123"}});
    server.replyOnceRaw("biz_more", "", Reply::error(500));
    for (int status : {200, 500}) {
        SCOPED_TRACE(status);
        HttpRequest request = post({{"ctl", std::string("biz_more")}});
        // The hook returns whether it ran on the main thread together with the status it saw,
        // packed into std::any; the any_cast below has to name this exact pair type.
        request.prepare = [](const HttpResponse& response) -> std::any {
            return std::make_pair(RunLoop::main().isMainThread(), response.status);
        };
        const HttpResponse response = exchange(std::move(request));
        ASSERT_TRUE(response.prepared.has_value()) << "prepared whatever the status";
        const auto [onMain, seenStatus] = std::any_cast<std::pair<bool, int>>(response.prepared);
        EXPECT_FALSE(onMain);
        EXPECT_EQ(seenStatus, status);
    }
    HttpRequest throwing = post({{"ctl", std::string("biz_more")}});
    // The hook throws, yet the exchange still succeeds with prepared left empty, so an exception
    // in prepare does not fail the request.
    throwing.prepare = [](const HttpResponse&) -> std::any { throw std::runtime_error("bad"); };
    server.replyOnce("biz_more", "", {{"shop_tel", "123"}});
    const HttpResponse response = exchange(std::move(throwing));
    EXPECT_TRUE(response.succeeded());
    EXPECT_FALSE(response.prepared.has_value());
}

TEST_F(HttpClientTest, TheBodyIsDecodedInTheCharsetTheReplyNames) {
    const nlohmann::json gbkReply = {{"info", "验证成功，团购券已使用"}, {"status", 1}};
    struct Case {
        const char* name;
        Reply reply;
        // An empty text means the bytes could not be decoded in the named charset or as UTF-8;
        // charset is the name the reply gives, with quotes removed, empty when there is none, and
        // kept even when unknown.
        std::optional<std::string> text;
        const char* charset;
    } cases[] = {
        {"GBK", Reply::jsonInCharset(gbkReply, "GBK"), gbkReply.dump(), "GBK"},
        {"quoted charset", Reply::raw("\xC9\xCC\xBB\xA7", "text/plain; charset=\"gb2312\""), "商户",
         "gb2312"},
        {"no charset reads as UTF-8", Reply::raw("商户", "application/json"), "商户", ""},
        {"unknown charset reads as UTF-8", Reply::raw("商户", "text/plain; charset=x-no-such"), "商户",
         "x-no-such"},
        {"bytes that are not UTF-8",
         Reply::raw(std::string("ok\xFF\xFE\x80", 5), "text/plain; charset=utf-8"), std::nullopt, "utf-8"},
        {"bytes that are not GBK", Reply::raw(std::string("\x81\x20", 2), "application/json; charset=GBK"),
         std::nullopt, "GBK"},
        {"binary bytes", Reply::raw(std::string("\x89PNG\0\0", 6), "image/png"), std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.replyOnceRaw("biz_dealr", "", c.reply);
        const HttpResponse response = exchange(post({{"ctl", std::string("biz_dealr")}}));
        // Undecodable bytes do not make the response fail; only text stays empty.
        EXPECT_TRUE(response.succeeded());
        EXPECT_EQ(response.body, c.reply.body);  // the raw bytes are always there
        EXPECT_EQ(response.charset, c.charset);
        EXPECT_EQ(response.text, c.text);
    }
}

TEST_F(HttpClientTest, ScriptedRepliesComeOnceInOrderThenTheStandingOne) {
    // The same POST gets each scripted answer in turn (nothing answers from a cache), and a
    // cookie the server sets is never sent back.
    Reply first = Reply::json({{"n", 1}});
    first.headers.emplace_back("Set-Cookie", "PHPSESSID=abc; path=/");
    server.replyOnceRaw("biz_youhuiv", "check", first);
    server.replyOnceRaw("biz_youhuiv", "check", Reply::error(503));
    // The standing reply is set between one-time ones, yet every one-time reply is used first, in
    // the order added, before the standing one answers.
    server.reply("biz_youhuiv", "check", {{"n", 0}});
    server.replyOnce("biz_youhuiv", "check", {{"n", 2}});
    std::vector<int> statuses;
    std::vector<std::string> texts;
    for (int i = 0; i < 4; ++i) {
        const HttpResponse r =
            exchange(post({{"ctl", std::string("biz_youhuiv")}, {"act", std::string("check")}}));
        statuses.push_back(r.status);
        // A failed status records an empty text, so texts line up one for one with statuses.
        texts.push_back(r.succeeded() ? r.text.value_or("") : "");
    }
    EXPECT_EQ(statuses, (std::vector<int>{200, 503, 200, 200}));
    EXPECT_EQ(texts, (std::vector<std::string>{R"({"n":1})", "", R"({"n":2})", R"({"n":0})"}));
    // The first reply set a cookie, and no later request carries a Cookie header.
    for (const auto& request : server.requests()) EXPECT_EQ(request.header("Cookie"), "");
}

TEST_F(HttpClientTest, OneWorkerRunsSeveralRequestsAtOnce) {
    // The first reply waits for the second request to arrive: a client that sent one
    // request at a time would never get there.
    server.replyWith("biz_goodso", "", [this](const support::Request& r) {
        // Page 1's handler waits up to 5 s for the server to have seen two requests and reports
        // the result; it can only be true if the client sent page 2 while page 1 was still
        // unanswered.
        if (r.param("page") == "1") return Reply::json({{"saw_both", server.waitForRequests(2, 5s)}});
        return Reply::json({{"saw_both", true}});
    });
    std::vector<nlohmann::json> replies;
    for (const char* page : {"1", "2"}) {
        client.send(post({{"ctl", std::string("biz_goodso")}, {"page", std::string(page)}}),
                    [&](const HttpResponse& r) {
                        // value_or("null") parses to JSON null when there is no text, so a missing
                        // reply fails the comparison below instead of throwing.
                        replies.push_back(nlohmann::json::parse(r.text.value_or("null")));
                    });
    }
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return replies.size() == 2; }));
    for (const auto& reply : replies) EXPECT_EQ(reply, (nlohmann::json{{"saw_both", true}}));
}

TEST_F(HttpClientTest, ACancelledOrOrphanedRequestNeverCompletes) {
    server.reply("biz_user", "login", {{"status", 1}});
    // The 2 s delay keeps this request in flight while it is cancelled.
    server.replyRaw("biz_user", "slow", Reply::slow(2s, nlohmann::json{{"status", 1}}));
    int completions = 0;

    // Cancelled while in flight.
    const auto inFlight = client.send(post({{"ctl", std::string("biz_user")}, {"act", std::string("slow")}}),
                                      [&](const HttpResponse&) { ++completions; });
    // Waiting for the server to have the request makes sure the cancel hits a request in flight,
    // not one that was never sent.
    ASSERT_TRUE(server.waitForRequests(1));
    client.cancel(inFlight);

    // Cancelled after its result was handed to the main loop, before that ran it.
    const auto delivered =
        client.send(post({{"ctl", std::string("biz_user")}, {"act", std::string("login")}}),
                    [&](const HttpResponse&) { ++completions; });
    ASSERT_TRUE(waitForPostedWork());
    // Exactly one item is queued: the login result; the slow reply is still held back on the
    // server.
    ASSERT_EQ(RunLoop::main().pendingCount(), 1u);
    client.cancel(delivered);
    client.cancel(delivered);  // twice, and an unknown id: ignored
    client.cancel(987654);
    // Running the queued item must skip the completion that was cancelled after it was posted.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(client.pendingCount(), 0u);

    // A later request on the same client still completes.
    EXPECT_TRUE(
        exchange(post({{"ctl", std::string("biz_user")}, {"act", std::string("login")}})).succeeded());

    // A private client destroyed with a request in flight drops its completion.
    {
        HttpClient doomed;
        doomed.send(post({{"ctl", std::string("biz_user")}, {"act", std::string("slow")}}),
                    [&](const HttpResponse&) { ++completions; });
    }
    // completions counts only the cancelled, the cancelled-after-delivery and the orphaned
    // request, so it must still be zero here.
    RunLoop::main().runFor(100ms);
    EXPECT_EQ(completions, 0);
}

TEST_F(HttpClientTest, GetFetchesServedFilesAndTheSharedClientWorks) {
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    server.serveFile("/images/a.png", png, "image/png");
    std::optional<HttpResponse> image, missing;
    HttpRequest get;
    get.method = "GET";
    get.url = server.url("/images/a.png");
    // The shared client takes both GETs; the 404 for the missing file completes like any other
    // reply.
    HttpClient::shared().send(get, [&](const HttpResponse& r) { image = r; });
    get.url = server.url("/images/none.png");
    HttpClient::shared().send(get, [&](const HttpResponse& r) { missing = r; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return image && missing; }));

    EXPECT_TRUE(image->succeeded());
    EXPECT_EQ(image->body, png);
    EXPECT_EQ(image->contentType, "image/png");
    EXPECT_EQ(missing->status, 404);
    // One request per path: neither the hit nor the 404 was fetched again.
    EXPECT_EQ(server.getCount("/images/a.png"), 1u);
    EXPECT_EQ(server.getCount("/images/none.png"), 1u);
    EXPECT_EQ(server.last()->method, "GET");
    EXPECT_TRUE(server.last()->body.empty());
}

}  // namespace
