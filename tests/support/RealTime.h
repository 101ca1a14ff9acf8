#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace support {

// Waits in real time, without running the main loop, until `done()` holds: for work that a
// worker thread does while the test keeps the handlers it posts from running.
inline bool waitWithoutRunning(const std::function<bool()>& done,
                               std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace support
