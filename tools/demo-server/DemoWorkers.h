#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace demo {

// The HTTP server's workers: a thread per connection being served, started when every
// worker is busy, up to a cap; a worker idle for a while ends (a few always stay). A slow
// client holds one worker (for a bounded time) and never keeps the others from serving.
// Connections beyond the cap wait in line for a worker.
class DemoWorkers : public httplib::TaskQueue {
public:
    static constexpr std::size_t kKeptWorkers = 8;
    static constexpr std::chrono::seconds kIdleEnd{30};

    explicit DemoWorkers(std::size_t maxWorkers);
    ~DemoWorkers() override;

    void enqueue(std::function<void()> job) override;
    // Runs what is queued, then ends every worker and waits for them.
    void shutdown() override;

private:
    void work(std::list<std::thread>::iterator self);
    void joinEnded();

    const std::size_t maxWorkers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::list<std::thread> workers_;
    std::vector<std::thread> ended_;  // workers that left on their own, to be joined
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

}  // namespace demo
