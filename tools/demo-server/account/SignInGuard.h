#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace demo {

// Failed sign-ins by account name: after kFailures within kWindowSeconds, the name is
// refused for kLockSeconds without its password being checked, so hammering one account
// costs the server nothing. Kept in memory only; names never signed in wrongly take no
// room, and old entries are dropped. Safe to call from several threads (the lock covers
// a few map operations, never a password check).
class SignInGuard {
public:
    static constexpr int kFailures = 5;
    static constexpr std::int64_t kWindowSeconds = 60;
    static constexpr std::int64_t kLockSeconds = 30;

    // The seconds left while the name is refused; 0 when it may try.
    std::int64_t lockedFor(const std::string& account, std::int64_t now);
    void failed(const std::string& account, std::int64_t now);
    void succeeded(const std::string& account);

private:
    static constexpr std::size_t kPruneAbove = 1024;

    struct Entry {
        std::deque<std::int64_t> failures;  // times within the window
        std::int64_t lockedUntil = 0;
    };
    void prune(std::int64_t now);

    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace demo
