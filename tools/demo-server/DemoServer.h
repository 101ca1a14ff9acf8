#pragma once

#include <cstddef>
#include <memory>

#include "DemoHttpServer.h"
#include "DemoService.h"

namespace demo {

// The HTTP side of the demo server: listens on 127.0.0.1 only, hands each POST body (on
// any path; the application uses /biz/index.php) to the service, serves the pictures at
// /images/<name>, and writes one log line per request without any credential or code
// value. A body is read only up to kMaxBodyBytes, whatever its framing; a request whose
// length is unclear is refused before its body is read.
class DemoServer {
public:
    static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
    using Limits = DemoHttpServer::Limits;

    explicit DemoServer(DemoService& service, Limits limits = {});
    ~DemoServer();  // stops
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // Binds 127.0.0.1:port (0: a free port) and serves on threads of its own; returns once
    // the server accepts connections, false when the port cannot be bound.
    bool start(int port);
    void stop();
    int port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace demo
