#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "base/Clock.h"

namespace base {

// The main thread's run loop. Every task, delayed call, timer and animation of the
// application runs here, one at a time, on the loop's clock. Other threads hand work
// to it with post(); nothing else of the loop may be touched off the main thread.
//
// The loop runs on a steady clock by default. Tests install a manual clock and move
// time with advance(), so timed behaviour is exact and instant.
class RunLoop {
public:
    using Task = std::function<void()>;
    using TaskId = std::uint64_t;

    static RunLoop& main();

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Installs a manual clock at time 0, or the steady clock. Pending tasks are dropped.
    void useManualClock();
    void useSteadyClock();
    bool hasManualClock() const;
    Millis now() const;

    // Any thread: runs `task` on the main thread on a later turn, after the tasks
    // already due.
    TaskId post(Task task);
    // Runs `task` once `delay` has passed on the loop's clock.
    TaskId postDelayed(Millis delay, Task task);
    // Drops a task that has not run yet; unknown or finished ids are ignored.
    void cancel(TaskId id);

    // Runs every task that is due now, including those that tasks post, until none is.
    void runUntilIdle();
    // Manual clock: moves time forward by `by`, stopping at each due task in order.
    void advance(Millis by);
    // Runs tasks until `done()` holds or `timeout` of real time has passed; returns done().
    // Work posted by other threads is waited for in real time; with the steady clock,
    // delayed tasks run when due as well.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Runs tasks for `duration` of real time.
    void runFor(std::chrono::milliseconds duration);

    // The application's loop: runs until quit() is called.
    void run();
    void quit();
    // One turn for a host that owns its own event loop: runs what is due, then waits up to
    // `maxWait` of real time for new work.
    void runOnce(std::chrono::milliseconds maxWait);
    // Time until the earliest pending task is due (0 when one is due now), none when idle.
    std::optional<Millis> nextDueIn() const;
    // Called on the posting thread whenever work is posted, so a host blocked outside
    // the loop can wake up.
    void setWakeup(std::function<void()> wakeup);

    // Drops every pending task.
    void reset();
    std::size_t pendingCount() const;
    bool isMainThread() const;

private:
    RunLoop();

    struct Key {
        Millis due;
        std::uint64_t seq;
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : seq < o.seq; }
    };

    TaskId schedule(Millis due, Task task);
    // Pops the earliest task due at or before `limit`.
    std::optional<Task> takeDue(Millis limit);
    void waitForWork(std::chrono::steady_clock::time_point deadline);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::uint64_t generation_ = 0;
    std::shared_ptr<Clock> clock_;
    bool manual_ = false;
    std::uint64_t nextSeq_ = 1;
    std::map<Key, Task> tasks_;
    std::unordered_map<TaskId, Key> keys_;
    std::function<void()> wakeup_;
    bool quit_ = false;
    std::thread::id mainThread_;
};

// A timer on the main run loop. A scheduled timer keeps itself and its target alive
// until it is invalidated (a one-shot timer invalidates itself after firing), as the
// phone platform's timers do. A repeating timer fires at whole multiples of its
// interval after scheduling; fires missed while the loop was busy are skipped.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    static std::shared_ptr<Timer> scheduled(Millis interval, bool repeats, std::function<void()> fire,
                                            std::shared_ptr<void> target = nullptr);

    void invalidate();
    bool isValid() const { return valid_; }
    Millis interval() const { return interval_; }
    bool repeats() const { return repeats_; }

    struct Private;
    Timer(const Private&, Millis interval, bool repeats, std::function<void()> fire,
          std::shared_ptr<void> target);

private:
    void arm(Millis due);
    void onFire(Millis due);

    Millis interval_;
    bool repeats_;
    std::function<void()> fire_;
    std::shared_ptr<void> target_;
    bool valid_ = true;
    RunLoop::TaskId pending_ = 0;
};

}  // namespace base
