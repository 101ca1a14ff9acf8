/*
 * Tracks failed sign-ins per name in a map under mutex_. failed() records a time and may lock the
 * name; lockedFor() reads the lock, and succeeded() forgets the name.
 */
#include "SignInGuard.h"

namespace demo {

std::int64_t SignInGuard::lockedFor(const std::string& account, std::int64_t now) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(account);
    // Example: lockedUntil 130 at now 100 gives 30; from 130 on, 0.
    if (it == entries_.end() || it->second.lockedUntil <= now) return 0;
    return it->second.lockedUntil - now;
}

void SignInGuard::failed(const std::string& account, std::int64_t now) {
    std::lock_guard lock(mutex_);
    // Pruning runs only once more than kPruneAbove names are held, before this name is added.
    if (entries_.size() > kPruneAbove) prune(now);
    Entry& entry = entries_[account];
    if (entry.lockedUntil > now) return;  // refused attempts do not count
    entry.failures.push_back(now);
    // Example: failures at 0, 10, 20, 30 and 40 all stay in the window, so the fifth locks the
    // name until 70.
    while (!entry.failures.empty() && entry.failures.front() <= now - kWindowSeconds)
        entry.failures.pop_front();
    if (static_cast<int>(entry.failures.size()) >= kFailures) {
        entry.lockedUntil = now + kLockSeconds;
        entry.failures.clear();  // after the wait, the name has its tries again
    }
}

void SignInGuard::succeeded(const std::string& account) {
    std::lock_guard lock(mutex_);
    entries_.erase(account);
}

void SignInGuard::prune(std::int64_t now) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        const Entry& entry = it->second;
        // Erased only when not locked and its newest failure has left the window, so nothing
        // counted is lost.
        const bool stale = entry.lockedUntil <= now &&
                           (entry.failures.empty() || entry.failures.back() <= now - kWindowSeconds);
        it = stale ? entries_.erase(it) : std::next(it);
    }
}

}  // namespace demo
