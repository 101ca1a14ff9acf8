#pragma once

#include <cstdint>
#include <optional>

#include "DemoOptions.h"
#include "DemoRequest.h"
#include "DemoStore.h"

namespace demo {

// What a handler gets for one request.
struct DemoContext {
    DemoStore& store;
    const DemoRequest& request;
    const DemoOptions& options;
    int port = 0;                           // the port the server listens on (for links)
    std::optional<std::int64_t> accountId;  // the signed-in account, if any
};

}  // namespace demo
