/*
 * Maps each action name to the number of its latest request, and matches a client's answers back
 * to it through the client's replyingTo and isInFlight. send records the number, answered looks it
 * up and erases it during requestDone, and isPending asks the client that last sent.
 */
#include "core/PendingRequests.h"

#include <nlohmann/json.hpp>

#include "base/JsonRead.h"
#include "base/Log.h"

bool PendingRequests::isPending(const std::string& action) const {
    auto it = actions_.find(action);
    if (it == actions_.end()) return false;
    // If the client that sent the request is gone, the action counts as not pending.
    auto client = client_.lock();
    return client && client->isInFlight(it->second);
}

bool PendingRequests::isAnswering(const std::string& action, const NetHttpManager& client) const {
    auto it = actions_.find(action);
    return it != actions_.end() && client.replyingTo() != 0 && client.replyingTo() == it->second;
}

NetHttpManager::RequestNumber PendingRequests::send(const std::string& action, RequestParams& params,
                                                    NetHttpManager& client) {
    client_ = client.weak_from_this();
    const NetHttpManager::RequestNumber number = client.startAsynchronous(params, true, false);
    // Sending the same action again replaces its number, so the earlier request's answer matches
    // no action. A send that returns 0 leaves any earlier entry as it was.
    if (number != 0) actions_[action] = number;
    return number;
}

std::optional<std::string> PendingRequests::answered(const nlohmann::json* reply, const NetHttpManager& client) {
    const NetHttpManager::RequestNumber number = client.replyingTo();
    if (number == 0) return std::nullopt;
    for (auto it = actions_.begin(); it != actions_.end(); ++it) {
        if (it->second != number) continue;
        std::string action = it->first;
        actions_.erase(it);
        // The echoed act is only logged when it differs; the action is still returned as answered.
        if (reply && base::json::has(*reply, "act") && base::json::text(*reply, "act") != action) {
            base::logInfo("the answer to [" + action + "] echoes act=" + base::json::text(*reply, "act") +
                          "; it is taken as the answer to its own request");
        }
        return action;
    }
    return std::nullopt;
}
