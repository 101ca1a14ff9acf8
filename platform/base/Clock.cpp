/*
 * SteadyClock counts whole milliseconds since its own construction; ManualClock returns the last
 * value set, under a mutex so other threads can read it.
 */
#include "base/Clock.h"

namespace base {

SteadyClock::SteadyClock() : start_(std::chrono::steady_clock::now()) {}

Millis SteadyClock::now() const {
    return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start_);
}

Millis ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void ManualClock::set(Millis t) {
    std::lock_guard lock(mutex_);
    now_ = t;
}

}  // namespace base
