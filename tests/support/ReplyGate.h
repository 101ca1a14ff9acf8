#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace support {

// Holds a scripted reply back until the test lets it go, for stories about a reply that
// arrives after a later one (a load-more answered after the pull-down that replaced it):
//
//   support::ReplyGate gate;
//   server.replyWith("biz_list", "", [&, held = gate.held()](const support::Request&) {
//       held.wait();
//       return support::Response::json(page2);
//   });
//   ...the clerk pulls down; the fresh page 1 arrives...
//   gate.open();
//
// A gate opens by itself when it is destroyed, and a wait gives up after `limit`, so a
// failing test never leaves the server waiting.
class ReplyGate {
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        std::chrono::milliseconds limit{0};
    };

public:
    class Held {
    public:
        void wait() const {
            std::unique_lock lock(state_->mutex);
            state_->changed.wait_for(lock, state_->limit, [&] { return state_->open; });
        }

    private:
        friend class ReplyGate;
        explicit Held(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    explicit ReplyGate(std::chrono::milliseconds limit = std::chrono::seconds(10))
        : state_(std::make_shared<State>()) {
        state_->limit = limit;
    }
    ~ReplyGate() { open(); }
    ReplyGate(const ReplyGate&) = delete;
    ReplyGate& operator=(const ReplyGate&) = delete;

    // What a handler keeps to wait on.
    Held held() const { return Held(state_); }
    void open() {
        {
            std::lock_guard lock(state_->mutex);
            state_->open = true;
        }
        state_->changed.notify_all();
    }

private:
    std::shared_ptr<State> state_;
};

}  // namespace support
