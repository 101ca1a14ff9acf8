/*
 * Keeps observer registrations in one vector in the order added and calls those whose name matches
 * synchronously from post(). Each registration gets an increasing id, which post() uses to find
 * entries again after every callback, so callbacks may add or remove observers during a post.
 * Nothing here locks, so all calls must come from one thread.
 */
#include "base/NotificationCenter.h"

#include <algorithm>

namespace base {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::addObserver(const void* observer, const std::string& name, Callback callback) {
    // Duplicates are kept: the same observer and name registered twice is called twice per post.
    entries_.push_back(Entry{nextId_++, observer, name, std::move(callback)});
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
    std::erase_if(entries_, [&](const Entry& e) { return e.observer == observer && e.name == name; });
}

void NotificationCenter::removeObserver(const void* observer) {
    std::erase_if(entries_, [&](const Entry& e) { return e.observer == observer; });
}

void NotificationCenter::post(const std::string& name, std::any object) {
    const Notification note{name, std::move(object)};
    // Ids are gathered first because a callback may add entries and reallocate the vector;
    // observers added during this post are not called by it.
    std::vector<std::uint64_t> ids;
    for (const auto& e : entries_) {
        if (e.name == name) ids.push_back(e.id);
    }
    for (auto id : ids) {
        // An observer removed by an earlier callback of this post is not called.
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
        if (it == entries_.end()) continue;
        // The callback is copied because it may remove its own entry, destroying the stored
        // function while it runs.
        Callback cb = it->callback;
        cb(note);
    }
}

// Counts registrations, duplicates included.
std::size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; }));
}

}  // namespace base
