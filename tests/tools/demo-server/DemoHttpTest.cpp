// The HTTP side under clients of every kind: workers that start as they are needed,
// pipelined and "Expect: 100-continue" requests.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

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
