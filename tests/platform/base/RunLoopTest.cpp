/*
 * Tests the main run loop and its timers on a manual clock that moves only through advance, so
 * tasks and timers fire at exact, repeatable times. The fixture turns that clock on before each
 * test and restores the steady clock after it. The last test uses the real clock to check that a
 * delay is never cut short.
 */
#include "base/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using base::Millis;
using base::RunLoop;
using base::Timer;

namespace {

class RunLoopTest : public ::testing::Test {
protected:
    // The loop is one shared instance, so leaving the manual clock on would affect later tests.
    void SetUp() override { RunLoop::main().useManualClock(); }
    void TearDown() override { RunLoop::main().useSteadyClock(); }
    RunLoop& loop = RunLoop::main();
};

TEST_F(RunLoopTest, PostedTasksRunOnALaterTurnInOrder) {
    std::vector<int> order;
    loop.post([&] {
        order.push_back(1);
        // A task posted from a running task runs after the tasks already queued, which gives the
        // order 1, 2, 3.
        loop.post([&] { order.push_back(3); });
    });
    loop.post([&] { order.push_back(2); });
    // Posting runs nothing immediately.
    EXPECT_TRUE(order.empty());
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(RunLoopTest, DelayedTasksRunAtTheirTimeOnTheManualClock) {
    std::vector<std::pair<int, Millis>> fired;
    loop.postDelayed(500ms, [&] { fired.emplace_back(2, loop.now()); });
    loop.postDelayed(100ms, [&] { fired.emplace_back(1, loop.now()); });
    auto cancelled = loop.postDelayed(200ms, [&] { fired.emplace_back(9, loop.now()); });
    // The cancelled task never fires, even after its time has passed.
    loop.cancel(cancelled);
    // At 499 ms only the 100 ms task has fired, and it saw the clock at its due time, not at 499.
    loop.advance(499ms);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], std::make_pair(1, Millis(100)));
    loop.advance(1ms);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1], std::make_pair(2, Millis(500)));
    EXPECT_EQ(loop.now(), 500ms);
}

TEST_F(RunLoopTest, RepeatingTimerFiresOncePerIntervalWithoutDrift) {
    int ticks = 0;
    auto timer = Timer::scheduled(30ms, true, [&] { ++ticks; });
    loop.advance(3300ms);
    // Each tick is due 30 ms after the previous due time, so 3300 ms give exactly 110 ticks.
    EXPECT_EQ(ticks, 110);
    timer->invalidate();
    // After invalidate no more ticks come as time passes.
    loop.advance(1000ms);
    EXPECT_EQ(ticks, 110);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, TimerMayInvalidateItselfAndKeepsItsTargetUntilThen) {
    auto target = std::make_shared<int>(7);
    std::weak_ptr<int> watch = target;
    int ticks = 0;
    std::weak_ptr<Timer> weakTimer;
    {
        auto timer = Timer::scheduled(1000ms, true, [&] {
            // The third tick invalidates the timer from inside its own callback.
            if (++ticks == 3) weakTimer.lock()->invalidate();
        }, target);
        weakTimer = timer;
    }
    // Now only the timer holds the target, and only the loop holds the timer.
    target.reset();
    EXPECT_FALSE(watch.expired()) << "a scheduled timer keeps its target";
    EXPECT_FALSE(weakTimer.expired()) << "the loop keeps a scheduled timer";
    loop.advance(10s);
    EXPECT_EQ(ticks, 3);
    // After invalidation the loop drops the timer, and with it the target.
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(weakTimer.expired());
}

TEST_F(RunLoopTest, OneShotTimerFiresOnceAndLetsGo) {
    int ticks = 0;
    std::weak_ptr<Timer> weak = Timer::scheduled(100ms, false, [&] { ++ticks; });
    loop.advance(1s);
    EXPECT_EQ(ticks, 1);
    // The loop lets go of a one-shot timer after its single tick.
    EXPECT_TRUE(weak.expired());
}

TEST_F(RunLoopTest, RunUntilWaitsForWorkPostedByAnotherThread) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        std::this_thread::sleep_for(20ms);
        // The task is posted from the worker thread but must run on the main thread. runUntil
        // waits up to 2 s for it.
        loop.post([&] { done = loop.isMainThread(); });
    });
    EXPECT_TRUE(loop.runUntil([&] { return done.load(); }, 2s));
    worker.join();
}

TEST(RunLoopSteadyClock, DelayedTaskRunsInRealTime) {
    auto& loop = RunLoop::main();
    loop.useSteadyClock();
    // A loaded machine may run the task late, never early: not before 30 ms of the loop's
    // clock, which are 30 ms of the machine's (less the part of a millisecond it leaves out).
    std::optional<Millis> firedAfter;
    std::chrono::steady_clock::duration realAfter{};
    const auto realPosted = std::chrono::steady_clock::now();
    const Millis posted = loop.now();
    loop.postDelayed(30ms, [&] {
        firedAfter = loop.now() - posted;
        realAfter = std::chrono::steady_clock::now() - realPosted;
    });
    EXPECT_TRUE(loop.runUntil([&] { return firedAfter.has_value(); }, 30s));
    ASSERT_TRUE(firedAfter.has_value());
    EXPECT_GE(*firedAfter, 30ms);
    EXPECT_GE(realAfter, 29ms);
}

}  // namespace
