#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "DemoDatabase.h"
#include "DemoModule.h"
#include "DemoOptions.h"
#include "DemoRouter.h"

namespace demo {

// The demo server without HTTP: takes one request body and answers it with a JSON
// object and an HTTP status. Checks the session, routes on (ctl, act) to the modules,
// and turns every failure into a reply with `status` 0 and an `info`. Safe to call from
// several threads at once: each request works on a database connection of its own.
class DemoService {
public:
    struct Response {
        int httpStatus = 200;
        nlohmann::json body;
    };
    using Clock = std::function<std::int64_t()>;  // seconds since the epoch

    // Brings the file's tables up to date for the modules (demoModules() by default) and
    // fills in the sample data of each module new to the file; with --account or
    // --password, sets that account's password. Throws SQLite::Exception for a file that
    // is not this server's or was written by a newer one.
    DemoService(DemoDatabase& db, DemoOptions options);
    DemoService(DemoDatabase& db, DemoOptions options, std::vector<std::unique_ptr<DemoModule>> modules);

    Response handle(std::string_view body, std::string_view contentType);
    // True for a form body's content type (a request without one is taken as a form).
    static bool acceptsContentType(std::string_view contentType);
    // A reply for a request that never reached the router (too large, wrong method).
    static Response error(int httpStatus, const std::string& info);

    // The port clients reach the server on, for the links it hands out.
    void setPort(int port) { port_ = port; }
    int port() const { return port_; }
    // The clock requests are timed by (the system's by default); set before serving.
    void setClock(Clock clock) { clock_ = std::move(clock); }

private:
    DemoDatabase& db_;
    DemoOptions options_;
    std::vector<std::unique_ptr<DemoModule>> modules_;
    DemoRouter router_;
    Clock clock_;
    std::atomic<int> port_{0};
};

}  // namespace demo
