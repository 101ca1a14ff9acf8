#pragma once

#include <chrono>
#include <mutex>

namespace base {

// Time on the main run loop, counted in whole milliseconds from the clock's own epoch.
using Millis = std::chrono::milliseconds;

class Clock {
public:
    virtual ~Clock() = default;
    virtual Millis now() const = 0;
};

// The application's clock: monotonic real time.
class SteadyClock final : public Clock {
public:
    SteadyClock();
    Millis now() const override;

private:
    std::chrono::steady_clock::time_point start_;
};

// A clock that moves only when told to; the main run loop advances it in tests.
class ManualClock final : public Clock {
public:
    Millis now() const override;
    void set(Millis t);

private:
    mutable std::mutex mutex_;
    Millis now_{0};
};

}  // namespace base
