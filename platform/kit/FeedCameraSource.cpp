/*
 * Queues handed-in frames under the mutex and hands each out once, oldest first, to nextFrame,
 * which waits until the source is open and holds a frame. close() keeps queued frames for the next
 * open.
 */
#include "kit/FeedCameraSource.h"

namespace kit {

std::optional<std::string> FeedCameraSource::open() {
    clearInterrupt();
    std::lock_guard lock(mutex_);
    open_ = true;
    ++opens_;
    return std::nullopt;
}

std::shared_ptr<const GreyFrame> FeedCameraSource::nextFrame(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    // On timeout this returns null; frames stay queued while the source is closed.
    if (!waitUntil(lock, deadline, [this] { return open_ && !frames_.empty(); })) return nullptr;
    auto frame = std::move(frames_.front());
    frames_.pop_front();
    return frame;
}

void FeedCameraSource::close() {
    std::lock_guard lock(mutex_);
    open_ = false;
}

void FeedCameraSource::deliver(GreyFrame frame) {
    {
        std::lock_guard lock(mutex_);
        frames_.push_back(std::make_shared<const GreyFrame>(std::move(frame)));
    }
    // Notified after the lock is released, so the woken waiter can take the mutex at once.
    notify();
}

std::size_t FeedCameraSource::pending() const {
    std::lock_guard lock(mutex_);
    return frames_.size();
}

int FeedCameraSource::openCount() const {
    std::lock_guard lock(mutex_);
    return opens_;
}

}  // namespace kit
