#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/NetHttpManager.h"

// The actions of a screen whose request is in flight, each known by the number its
// request was sent under, so that a key sends nothing more until its answer has come and
// every answer goes to the action that asked for it. An action is named by the screen (by
// its `act`, say). The reply's echoed `act` decides nothing: a reply that leaves it out or
// echoes another call still answers its own request. An action whose request was dropped
// (a sign-out drops every request in flight) is no longer pending.
class PendingRequests {
public:
    // Whether the action's request is sent and not yet answered.
    bool isPending(const std::string& action) const;
    // Sends the action's request through `client` (with the flags YES, NO) and keeps it
    // pending under the request's number, which it returns (0 when nothing was sent).
    NetHttpManager::RequestNumber send(const std::string& action, RequestParams& params, NetHttpManager& client);
    // In the screen's requestDone: the action whose request `client` is answering now (its
    // reply, or null for its failure), which is then no longer pending; none when the
    // answer is to a request that is not one of these actions.
    std::optional<std::string> answered(const nlohmann::json* reply, const NetHttpManager& client);
    // Whether `client` is answering the action's request now (before answered() frees it).
    bool isAnswering(const std::string& action, const NetHttpManager& client) const;
    // Forgets every action: their answers, when they come, answer none.
    void clear() { actions_.clear(); }

private:
    std::map<std::string, NetHttpManager::RequestNumber> actions_;
    std::weak_ptr<const NetHttpManager> client_;
};
