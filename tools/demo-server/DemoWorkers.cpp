#include "DemoWorkers.h"

namespace demo {

DemoWorkers::DemoWorkers(std::size_t maxWorkers) : maxWorkers_(maxWorkers < 1 ? 1 : maxWorkers) {}

DemoWorkers::~DemoWorkers() {
    shutdown();
}

void DemoWorkers::enqueue(std::function<void()> job) {
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        ended.swap(ended_);
        // Idle workers that were woken but have not taken a job yet still count as idle,
        // so a new worker starts whenever the jobs waiting outnumber the idle workers.
        if (jobs_.size() > idle_ && workers_.size() < maxWorkers_) {
            // The worker gets its own place in the list, which it takes out when it ends.
            workers_.emplace_back();
            const auto self = std::prev(workers_.end());
            *self = std::thread([this, self] { work(self); });
        } else {
            wake_.notify_one();
        }
    }
    for (std::thread& worker : ended) worker.join();
}

void DemoWorkers::work(std::list<std::thread>::iterator self) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!jobs_.empty()) {
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            job = nullptr;  // what it held goes before the lock is taken again
            lock.lock();
            continue;
        }
        if (stopping_) return;
        ++idle_;
        const bool woken = wake_.wait_for(lock, kIdleEnd, [this] { return stopping_ || !jobs_.empty(); });
        --idle_;
        if (!woken && workers_.size() > kKeptWorkers) {
            ended_.push_back(std::move(*self));
            workers_.erase(self);
            return;
        }
    }
}

void DemoWorkers::shutdown() {
    std::list<std::thread> workers;
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
        workers.swap(workers_);
        ended.swap(ended_);
    }
    for (std::thread& worker : workers) worker.join();
    for (std::thread& worker : ended) worker.join();
}

}  // namespace demo
