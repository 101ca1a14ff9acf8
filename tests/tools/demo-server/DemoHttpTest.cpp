// The HTTP side under clients of every kind: workers that start as they are needed,
// pipelined and "Expect: 100-continue" requests.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "DemoHttpServer.h"
#include "DemoServerFixture.h"
#include "DemoWorkers.h"
#include "RawClient.h"

namespace {

using namespace demo_test;
using namespace std::chrono_literals;

// Jobs that wait until `count` of them run at the same time (or 30 s pass).
struct Meeting {
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    int met = 0;  // jobs that saw `count` arrive
    int mostAtOnce = 0;
    int running = 0;

    void meet(int count) {
        std::unique_lock lock(mutex);
        ++arrived;
        mostAtOnce = std::max(mostAtOnce, ++running);
        changed.notify_all();
        met += changed.wait_for(lock, 30s, [&] { return arrived >= count; });
        --running;
        changed.notify_all();
    }
};

TEST(DemoWorkers, EveryWaitingJobGetsAWorkerUpToTheCap) {
    demo::DemoWorkers workers(64);
    // Idle workers from an earlier burst do not stand in for the workers a new burst needs.
    for (const int jobs : {4, 24}) {
        Meeting meeting;
        for (int i = 0; i < jobs; ++i) workers.enqueue([&meeting, jobs] { meeting.meet(jobs); });
        std::unique_lock lock(meeting.mutex);
        ASSERT_TRUE(meeting.changed.wait_for(
            lock, 30s, [&] { return meeting.arrived == jobs && meeting.running == 0; }));
        EXPECT_EQ(meeting.met, jobs) << "of " << jobs << " jobs, " << meeting.mostAtOnce << " ran at once";
    }
}

TEST(DemoWorkers, NoMoreRunAtOnceThanTheCapAndShutdownRunsWhatWaits) {
    Meeting meeting;
    std::atomic<int> done{0};
    {
        demo::DemoWorkers workers(3);
        for (int i = 0; i < 9; ++i)
            workers.enqueue([&meeting, &done, i] {
                meeting.meet(3 * (i / 3 + 1));  // three at a time meet, then the next three
                ++done;
            });
        workers.shutdown();
    }
    EXPECT_EQ(done.load(), 9);
    EXPECT_EQ(meeting.met, 9);
    EXPECT_EQ(meeting.mostAtOnce, 3);
}

const std::string kMore =
    "POST /biz/index.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
    "Content-Length: 12\r\n\r\nctl=biz_more";

TEST_F(DemoServerTest, PipelinedRequestsAreAnsweredInTurn) {
    RawClient client(server_->port());
    ASSERT_TRUE(client.connected());
    const std::string version =
        "POST /biz/index.php HTTP/1.1\r\nHost: x\r\nContent-Length: 15\r\n\r\nctl=biz_version";
    ASSERT_TRUE(client.send(kMore + version + kMore));
    const std::string replies =
        client.readUntil([](const std::string& r) { return RawClient::replies(r) == 3; }, 30s);
    ASSERT_EQ(RawClient::replies(replies), 3) << replies;
    const std::size_t first = replies.find("shop_tel"), second = replies.find("has_upgrade"),
                      third = replies.rfind("shop_tel");
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
}

TEST_F(DemoServerTest, AClientThatAsksToContinueIsToldToBeforeItSendsTheBody) {
    RawClient client(server_->port());
    ASSERT_TRUE(client.send(
        "POST /biz/index.php HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 12\r\n\r\n"));
    const std::string go =
        client.readUntil([](const std::string& r) { return r.find("\r\n\r\n") != std::string::npos; }, 30s);
    ASSERT_EQ(go.rfind("HTTP/1.1 100 Continue\r\n", 0), 0u) << go;
    ASSERT_TRUE(client.send("ctl=biz_more"));
    const std::string reply =
        client.readUntil([](const std::string& r) { return r.find("shop_tel") != std::string::npos; }, 30s);
    EXPECT_NE(reply.find("HTTP/1.1 200 OK"), std::string::npos) << reply;
    EXPECT_NE(reply.find("0571-88886666"), std::string::npos);
}

}  // namespace

namespace {

// 64 connections that send a request's head one line a second and never finish it.
class SlowClients {
public:
    SlowClients(int port, int count) {
        for (int i = 0; i < count; ++i) {
            clients_.push_back(std::make_unique<RawClient>(port));
            clients_.back()->send("POST /biz/index.php HTTP/1.1\r\nHost: x\r\n");
        }
        trickle_ = std::thread([this] {
            for (int line = 0; !stop_; ++line) {
                for (auto& client : clients_) client->send("X-Slow-" + std::to_string(line) + ": 1\r\n");
                std::unique_lock lock(mutex_);
                woken_.wait_for(lock, 1s, [this] { return stop_.load(); });
            }
        });
    }
    ~SlowClients() {
        stop_ = true;
        woken_.notify_all();
        trickle_.join();
    }
    // How many the server has let go of so far.
    int closed() {
        int count = 0;
        for (auto& client : clients_) count += client->closesWithin(0ms);
        return count;
    }

private:
    std::vector<std::unique_ptr<RawClient>> clients_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable woken_;
    std::thread trickle_;
};

TEST_F(DemoServerTest, SlowClientsHoldUpNoOrdinaryRequest) {
    limits_.request = 60s;  // the slow clients stay for the whole test
    restart();
    SlowClients slow(server_->port(), 64);
    std::this_thread::sleep_for(2500ms);  // every slow connection is being read by now

    httplib::Client client("127.0.0.1", server_->port());
    client.set_connection_timeout(10, 0);
    client.set_read_timeout(10, 0);
    auto reply = client.Post("/biz/index.php", "ctl=biz_more", net::kFormContentType);
    ASSERT_TRUE(reply) << httplib::to_string(reply.error());
    EXPECT_NE(reply->body.find("0571-88886666"), std::string::npos);
    EXPECT_EQ(slow.closed(), 0);
}

TEST_F(DemoServerTest, ARequestMustArriveWholeWithinItsTime) {
    limits_.request = 1s;
    limits_.firstByte = 1s;
    restart();
    // However steadily the lines come, a request that takes longer than its time is cut off.
    SlowClients trickling(server_->port(), 1);
    RawClient silent(server_->port());
    RawClient headOnly(server_->port());
    ASSERT_TRUE(headOnly.send("POST /biz/index.php HTTP/1.1\r\nHost: x\r\nContent-Length: 12\r\n\r\nctl="));
    EXPECT_TRUE(silent.closesWithin(15s));
    EXPECT_TRUE(headOnly.closesWithin(15s));
    for (int waited = 0; waited < 150 && trickling.closed() == 0; ++waited)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(trickling.closed(), 1);
    EXPECT_EQ(post({{"ctl", "biz_more"}}).value("shop_tel", ""), "0571-88886666");
}

long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

TEST_F(DemoServerTest, ABodyIsCutOffAtTheLimitWhileItIsRead) {
    const long before = residentBytes();
    // 100 MiB in chunks: the server stops reading soon after the limit, and says why.
    RawClient chunked(server_->port());
    chunked.setSendTimeout(10s);
    ASSERT_TRUE(
        chunked.send("POST /biz/index.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                     "Content-Type: application/x-www-form-urlencoded\r\n\r\n"));
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'a') + "\r\n";
    std::size_t sent = 0;
    while (sent < (100u << 20) && chunked.send(chunk)) sent += 0x10000;
    EXPECT_LT(sent, 32u << 20);
    const std::string reply = chunked.readToClose(10s);
    if (!reply.empty()) {
        EXPECT_EQ(reply.rfind("HTTP/1.1 413", 0), 0u) << reply.substr(0, 200);
    }
    EXPECT_LT(residentBytes() - before, 64l << 20);

    // A stated length over the limit is refused before any of the body is sent.
    RawClient stated(server_->port());
    ASSERT_TRUE(stated.send("POST /biz/index.php HTTP/1.1\r\nHost: x\r\nContent-Length: 104857600\r\n\r\n"));
    EXPECT_EQ(stated.readToClose(15s).rfind("HTTP/1.1 413", 0), 0u);

    EXPECT_EQ(post({{"ctl", "biz_more"}}).value("shop_tel", ""), "0571-88886666");
}

TEST_F(DemoServerTest, ABodyOfUnclearLengthIsRefusedAndNothingAfterItIsRead) {
    // What follows the body would be a request of its own if the server took a length.
    const std::string smuggled = "GET /images/tea.jpg HTTP/1.1\r\nHost: x\r\n\r\n";
    struct Case {
        std::vector<std::string> lengths;
        int status;
    };
    const std::vector<Case> cases = {
        {{"12", "53"}, 400}, {{"53", "12"}, 400}, {{"12", "12, 53"}, 400}, {{"12, 12"}, 400},
        {{"+12"}, 400},      {{"0x0c"}, 400},     {{"-12"}, 400},          {{"12abc"}, 400},
        {{"12", "12"}, 200}, {{"12"}, 200},
    };
    for (const Case& c : cases) {
        std::string head = "POST /biz/index.php HTTP/1.1\r\nHost: x\r\n";
        for (const std::string& length : c.lengths) head += "Content-Length: " + length + "\r\n";
        RawClient client(server_->port());
        ASSERT_TRUE(client.send(head + "\r\nctl=biz_more" + smuggled));
        const std::string replies = client.readUntil(
            [](const std::string& r) { return r.find("image/jpeg") != std::string::npos; }, 3s);
        const std::string trace = c.lengths.front() + (c.lengths.size() > 1 ? " / " + c.lengths.back() : "");
        EXPECT_EQ(replies.rfind("HTTP/1.1 " + std::to_string(c.status), 0), 0u) << trace << ": " << replies;
        if (c.status == 400) {
            EXPECT_EQ(RawClient::replies(replies), 1) << trace;
            EXPECT_TRUE(client.closesWithin(10s)) << trace;
        } else {
            EXPECT_EQ(RawClient::replies(replies), 2) << trace;  // the picture is a request of its own
        }
    }
}

TEST(DemoHttpServer, ABurstOfClientsConnectsWithoutWaiting) {
    int most = 0;
    std::ifstream("/proc/sys/net/core/somaxconn") >> most;
    if (most < 256) GTEST_SKIP() << "the system allows a backlog of " << most << " only";
    demo::DemoHttpServer server(demo::DemoHttpServer::Limits{});
    const int port = server.bindLocal(0);
    ASSERT_GT(port, 0);
    // Nobody accepts: each connection that completes waits in the backlog, so 200 complete
    // only with a backlog of 200 or more (with a small one the rest would wait for ever).
    constexpr int kClients = 200;
    std::vector<int> sockets;
    for (int i = 0; i < kClients; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        sockets.push_back(fd);
    }
    int connected = 0;
    const auto until = std::chrono::steady_clock::now() + 20s;
    std::vector<bool> done(kClients, false);
    while (connected < kClients && std::chrono::steady_clock::now() < until) {
        for (int i = 0; i < kClients; ++i) {
            if (done[i]) continue;
            pollfd entry{sockets[i], POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            if (::poll(&entry, 1, 0) == 1 &&
                ::getsockopt(sockets[i], SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
                done[i] = true;
                ++connected;
            }
        }
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(connected, kClients);
    for (int fd : sockets) ::close(fd);
}

}  // namespace
