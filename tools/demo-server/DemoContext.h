#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "DemoOptions.h"
#include "DemoRequest.h"

namespace SQLite {
class Database;
}

namespace demo {

// What a handler gets for one request.
struct DemoContext {
    SQLite::Database& db;  // this request's own connection (see DemoDatabase)
    const DemoRequest& request;
    const DemoOptions& options;
    std::int64_t now = 0;                   // the request's time, seconds since the epoch
    int port = 0;                           // the port the server listens on (for links)
    std::optional<std::int64_t> accountId;  // the signed-in account, if any

    // A link the application can open on this server, e.g. url("/download").
    std::string url(std::string_view path) const;
    // The link of a picture that the server serves (one of DemoImages), for image keys
    // of a reply: http://127.0.0.1:<port>/images/<name>.
    std::string imageUrl(std::string_view name) const;
};

}  // namespace demo
