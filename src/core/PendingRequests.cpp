#include "core/PendingRequests.h"

#include "base/JsonRead.h"
#include "core/NetHttpManager.h"

void PendingRequests::answered(const nlohmann::json* reply, const NetHttpManager& client) {
    if (reply) acts_.erase(base::json::text(*reply, "act"));
    if (client.requestsInFlight() == 0) acts_.clear();
}
