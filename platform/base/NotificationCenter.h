#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace base {

struct Notification {
    std::string name;
    std::any object;  // whatever the poster attached; empty when none
};

// Observers registered by name; post() calls them synchronously, in the order they
// were added, on the posting (main) thread.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // `observer` identifies the registration for removal (usually the observing object).
    void addObserver(const void* observer, const std::string& name, Callback callback);
    void removeObserver(const void* observer, const std::string& name);
    void removeObserver(const void* observer);
    void post(const std::string& name, std::any object = {});
    std::size_t observerCount(const std::string& name) const;

private:
    struct Entry {
        std::uint64_t id;
        const void* observer;
        std::string name;
        Callback callback;
    };
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
};

}  // namespace base
