/*
 * Runs tasks on the main thread from a map ordered by due time and then by sequence number, so
 * tasks due at the same time run in posting order. schedule() inserts under the mutex, bumps a
 * generation counter and wakes both condition-variable waiters and an optional host callback; each
 * drain pops one due task at a time with takeDue() and runs it outside the lock, so tasks may post
 * or cancel freely. Time comes from a swappable Clock, either steady or moved only by advance().
 * Timer builds one-shot and repeating callbacks on postDelayed(), staying alive through its posted
 * closure until invalidated.
 */
#include "base/RunLoop.h"

#include "base/Log.h"

namespace base {

namespace {
// A loop that reposts itself without end would never let runUntilIdle return.
constexpr int kMaxTasksPerDrain = 1'000'000;
}  // namespace

RunLoop& RunLoop::main() {
    static RunLoop* loop = new RunLoop();  // lives for the process
    return *loop;
}

// mainThread_ is whichever thread first calls main(), since construction records it.
RunLoop::RunLoop() : clock_(std::make_shared<SteadyClock>()), mainThread_(std::this_thread::get_id()) {}

void RunLoop::useManualClock() {
    std::lock_guard lock(mutex_);
    clock_ = std::make_shared<ManualClock>();
    manual_ = true;
    // Pending tasks are dropped because their due times belong to the old clock's timeline.
    tasks_.clear();
    keys_.clear();
}

void RunLoop::useSteadyClock() {
    std::lock_guard lock(mutex_);
    clock_ = std::make_shared<SteadyClock>();
    manual_ = false;
    tasks_.clear();
    keys_.clear();
}

bool RunLoop::hasManualClock() const {
    std::lock_guard lock(mutex_);
    return manual_;
}

Millis RunLoop::now() const {
    // The clock pointer is copied under the lock and read outside it, so a concurrent clock swap
    // cannot destroy it mid-call.
    std::shared_ptr<Clock> clock;
    {
        std::lock_guard lock(mutex_);
        clock = clock_;
    }
    return clock->now();
}

RunLoop::TaskId RunLoop::post(Task task) {
    return postDelayed(Millis(0), std::move(task));
}

RunLoop::TaskId RunLoop::postDelayed(Millis delay, Task task) {
    // A negative delay is treated as zero, so the task runs on the next drain.
    if (delay < Millis(0)) delay = Millis(0);
    return schedule(now() + delay, std::move(task));
}

RunLoop::TaskId RunLoop::schedule(Millis due, Task task) {
    std::function<void()> wakeup;
    TaskId id;
    {
        std::lock_guard lock(mutex_);
        // Ids start at 1, so 0 never names a task; Timer uses 0 to mean nothing is pending.
        id = nextSeq_++;
        Key key{due, id};
        tasks_.emplace(key, std::move(task));
        keys_.emplace(id, key);
        // The generation lets waitForWork tell a new post from a spurious wakeup.
        ++generation_;
        wakeup = wakeup_;
    }
    // The host callback is copied under the lock but called outside it, so it may call back into
    // the loop.
    wake_.notify_all();
    if (wakeup) wakeup();
    return id;
}

void RunLoop::cancel(TaskId id) {
    std::lock_guard lock(mutex_);
    auto it = keys_.find(id);
    // Unknown, already run or already cancelled ids return here.
    if (it == keys_.end()) return;
    tasks_.erase(it->second);
    keys_.erase(it);
}

std::optional<RunLoop::Task> RunLoop::takeDue(Millis limit) {
    std::lock_guard lock(mutex_);
    if (tasks_.empty()) return std::nullopt;
    auto it = tasks_.begin();
    // The map is ordered by Key, so begin() is the earliest: of (due 5, seq 7) and (due 5, seq 3),
    // seq 3 comes first.
    if (it->first.due > limit) return std::nullopt;
    Task task = std::move(it->second);
    // Erasing the id here makes a later cancel() of a running or finished task a no-op.
    keys_.erase(it->first.seq);
    tasks_.erase(it);
    return task;
}

void RunLoop::runUntilIdle() {
    for (int n = 0; n < kMaxTasksPerDrain; ++n) {
        // now() is read again before every task, so with the steady clock tasks that become due
        // during the drain also run.
        auto task = takeDue(now());
        if (!task) return;
        (*task)();
    }
    // Reached after kMaxTasksPerDrain tasks; those still queued stay for the next drain.
    logError("run loop: tasks keep posting tasks; stopped draining");
}

void RunLoop::advance(Millis by) {
    std::shared_ptr<ManualClock> clock;
    {
        std::lock_guard lock(mutex_);
        // The cast is null when the steady clock is installed.
        clock = std::dynamic_pointer_cast<ManualClock>(clock_);
    }
    if (!clock) {
        logError("run loop: advance() needs the manual clock");
        return;
    }
    // The target is fixed before any task runs: at time 100 with by = 50, tasks due at 120 and 160
    // give clock 120, run, then clock 150; the task at 160 waits.
    const Millis target = clock->now() + by;
    runUntilIdle();
    for (;;) {
        Millis due;
        {
            std::lock_guard lock(mutex_);
            // The head is re-read each pass, so tasks posted by tasks and due by the target also
            // run in order.
            if (tasks_.empty() || tasks_.begin()->first.due > target) break;
            due = tasks_.begin()->first.due;
        }
        // The guard keeps the clock from moving backwards.
        if (due > clock->now()) clock->set(due);
        runUntilIdle();
    }
    clock->set(target);
    runUntilIdle();
}

std::optional<Millis> RunLoop::nextDueIn() const {
    std::shared_ptr<Clock> clock;
    Millis due;
    {
        std::lock_guard lock(mutex_);
        if (tasks_.empty()) return std::nullopt;
        due = tasks_.begin()->first.due;
        clock = clock_;
    }
    // A task already overdue reports 0 rather than a negative wait.
    const Millis left = due - clock->now();
    return left < Millis(0) ? Millis(0) : left;
}

void RunLoop::waitForWork(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    auto until = deadline;
    // With the steady clock the wait ends no later than the earliest task's due time, and not at
    // all if one is already due.
    if (!manual_ && !tasks_.empty()) {
        const Millis left = tasks_.begin()->first.due - clock_->now();
        if (left <= Millis(0)) return;
        until = std::min(until, std::chrono::steady_clock::now() + left);
    }
    // A manual clock does not move while waiting, so only an already due task ends the wait early;
    // future tasks wait for a post or quit.
    if (manual_ && !tasks_.empty() && tasks_.begin()->first.due <= clock_->now()) return;
    const auto seen = generation_;
    // The predicate ignores spurious wakeups; only a new post, a quit or the deadline ends the
    // wait. cancel() does not bump the generation.
    wake_.wait_until(lock, until, [&] { return generation_ != seen || quit_; });
}

bool RunLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The timeout is real time even under a manual clock, and done() is checked after every
        // drain.
        runUntilIdle();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        waitForWork(deadline);
    }
}

void RunLoop::runFor(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) {
        runUntilIdle();
        waitForWork(deadline);
    }
    // A last drain runs tasks that became due during the final wait.
    runUntilIdle();
}

void RunLoop::run() {
    {
        std::lock_guard lock(mutex_);
        // Clearing quit_ lets run() be entered again after an earlier quit.
        quit_ = false;
    }
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (quit_) return;
        }
        // Each turn waits at most an hour; a post or quit wakes it sooner.
        runOnce(std::chrono::hours(1));
    }
}

void RunLoop::quit() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        // Bumping the generation wakes waitForWork even though no task was posted.
        ++generation_;
    }
    wake_.notify_all();
}

void RunLoop::runOnce(std::chrono::milliseconds maxWait) {
    runUntilIdle();
    waitForWork(std::chrono::steady_clock::now() + maxWait);
    runUntilIdle();
}

void RunLoop::setWakeup(std::function<void()> wakeup) {
    std::lock_guard lock(mutex_);
    wakeup_ = std::move(wakeup);
}

void RunLoop::reset() {
    std::lock_guard lock(mutex_);
    tasks_.clear();
    keys_.clear();
    // The clock and generation are left as they are.
    quit_ = false;
}

std::size_t RunLoop::pendingCount() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

bool RunLoop::isMainThread() const { return std::this_thread::get_id() == mainThread_; }

// ---- Timer ----

struct Timer::Private {};

Timer::Timer(const Private&, Millis interval, bool repeats, std::function<void()> fire,
             std::shared_ptr<void> target)
    : interval_(interval < Millis(1) ? Millis(1) : interval),
      repeats_(repeats),
      fire_(std::move(fire)),
      target_(std::move(target)) {}

std::shared_ptr<Timer> Timer::scheduled(Millis interval, bool repeats, std::function<void()> fire,
                                        std::shared_ptr<void> target) {
    // Private is defined only in this file, so outside code cannot call the public constructor
    // that make_shared needs.
    auto timer = std::make_shared<Timer>(Private{}, interval, repeats, std::move(fire), std::move(target));
    timer->arm(RunLoop::main().now() + timer->interval_);
    return timer;
}

void Timer::arm(Millis due) {
    auto self = shared_from_this();  // the loop keeps a scheduled timer alive
    // The absolute due time is turned back into a delay; pending_ keeps the task id so
    // invalidate() can cancel it.
    pending_ = RunLoop::main().postDelayed(due - RunLoop::main().now(), [self, due] { self->onFire(due); });
}

void Timer::onFire(Millis due) {
    // This task has already been taken off the loop, so there is nothing to cancel.
    pending_ = 0;
    if (!valid_) return;
    // Holding self keeps the timer alive through the callback even if invalidation drops the last
    // other reference.
    auto self = shared_from_this();
    if (repeats_) {
        // Missed fires are skipped: interval 100, due 300, now 520 gives next 400, then 500, then
        // 600, which is armed. Arming before the callback lets an invalidate() inside it cancel
        // the new task.
        Millis next = due + interval_;
        const Millis now = RunLoop::main().now();
        while (next <= now) next += interval_;
        arm(next);
    }
    auto fire = fire_;  // the callback may invalidate the timer
    if (fire) fire();
    // A one-shot timer invalidates itself after firing, releasing fire_ and target_ and with them
    // the self reference.
    if (!repeats_) invalidate();
}

void Timer::invalidate() {
    // A second call does nothing.
    if (!valid_) return;
    valid_ = false;
    if (pending_ != 0) RunLoop::main().cancel(pending_);
    pending_ = 0;
    fire_ = nullptr;
    target_.reset();
}

}  // namespace base
