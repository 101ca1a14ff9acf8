#pragma once

#include <set>
#include <string>

#include <nlohmann/json.hpp>

class NetHttpManager;

// The actions of a screen whose request is in flight, named by their `act`, so that a key
// sends nothing more until its answer has come. A reply frees the action it echoes; a
// failure names no action, so an action stays held until every request of the screen's
// client has been answered, which frees them all.
class PendingRequests {
public:
    bool isPending(const std::string& act) const { return acts_.count(act) != 0; }
    void sent(const std::string& act) { acts_.insert(act); }
    // `reply` (null for a failure) has just been handed over by `client`.
    void answered(const nlohmann::json* reply, const NetHttpManager& client);

private:
    std::set<std::string> acts_;
};
