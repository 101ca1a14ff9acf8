#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "DemoOptions.h"
#include "DemoRouter.h"
#include "DemoStore.h"

namespace demo {

// The demo server without HTTP: takes one request body and answers it with a JSON
// object and an HTTP status. Checks the session, routes on (ctl, act), and turns every
// failure into a reply with `status` 0 and an `info`. Safe to call from several threads.
class DemoService {
public:
    struct Response {
        int httpStatus = 200;
        nlohmann::json body;
    };

    DemoService(DemoStore& store, DemoOptions options);

    Response handle(std::string_view body, std::string_view contentType);
    // A reply for a request that never reached the router (too large, wrong method).
    static Response error(int httpStatus, const std::string& info);

    // The port clients reach the server on, for the links it hands out.
    void setPort(int port) { port_ = port; }
    int port() const { return port_; }

private:
    DemoStore& store_;
    DemoOptions options_;
    DemoRouter router_;
    std::atomic<int> port_{0};
    std::mutex mutex_;  // one request at a time reaches the store
};

}  // namespace demo
