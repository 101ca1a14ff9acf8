#include "DemoServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <thread>

#include "DemoImages.h"
#include "base/Log.h"

namespace demo {

namespace {

// A request's ctl or act as it may stand in the log: printable ASCII of modest length.
std::string loggable(const nlohmann::json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string()) return "-";
    const std::string& text = it->get_ref<const std::string&>();
    if (text.size() > 40) return "(long)";
    for (char c : text) {
        if (c < 0x21 || c > 0x7e) return "(unprintable)";
    }
    return text.empty() ? "\"\"" : text;
}

void logRequest(const httplib::Request& request, const DemoService::Response& response) {
    const nlohmann::json& body = response.body;
    std::string line = "demo-server: " + request.method + " ctl=" + loggable(body, "ctl") +
                       " act=" + loggable(body, "act") + " -> " + std::to_string(response.httpStatus);
    if (const auto status = body.find("status"); status != body.end()) line += " status=" + status->dump();
    if (const auto user = body.find("biz_user_status"); user != body.end())
        line += " signed_in=" + user->dump();
    // The info texts are the server's own; none of them holds a code or a credential.
    if (const auto info = body.find("info"); info != body.end() && info->is_string()) {
        line += " info=" + info->get_ref<const std::string&>();
    }
    base::logInfo(line);
}

void write(httplib::Response& out, const DemoService::Response& response) {
    out.status = response.httpStatus;
    out.set_content(response.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                    "application/json; charset=utf-8");
}

}  // namespace

struct DemoServer::Impl {
    DemoService& service;
    httplib::Server http;
    std::thread thread;
    int port = 0;

    explicit Impl(DemoService& s) : service(s) {}
};

DemoServer::DemoServer(DemoService& service) : impl_(std::make_unique<Impl>(service)) {
    httplib::Server& http = impl_->http;
    http.set_payload_max_length(kMaxBodyBytes);
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    http.set_keep_alive_timeout(1);
    // Every reply is fresh: a reload that repeats a request byte for byte must see today's data.
    http.set_default_headers({{"Cache-Control", "no-store"}});
    // httplib's default shares the port (SO_REUSEPORT), so a second server on the same
    // port would silently take half the requests. Only reuse an address in TIME_WAIT.
    http.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    http.Post(".*", [this](const httplib::Request& request, httplib::Response& out) {
        const DemoService::Response response =
            impl_->service.handle(request.body, request.get_header_value("Content-Type"));
        logRequest(request, response);
        write(out, response);
    });
    // The pictures that replies link to. The name is looked up, never used as a path.
    http.Get("/images/(.*)", [](const httplib::Request& request, httplib::Response& out) {
        const auto image = DemoImages::find(request.matches[1].str());
        if (!image) {
            base::logInfo("demo-server: GET image -> 404");
            out.status = 404;
            out.set_content("no such picture\n", "text/plain; charset=utf-8");
            return;
        }
        base::logInfo("demo-server: GET image -> 200");
        out.set_content(image->bytes.data(), image->bytes.size(), std::string(image->contentType));
    });
    // A browser opening the server (or the upgrade link) gets a short note.
    http.Get(".*", [](const httplib::Request&, httplib::Response& out) {
        base::logInfo("demo-server: GET -> 200");
        out.set_content(
            "merchant-demo-server: 本地演示服务器，没有可下载的新版本。\n"
            "The application posts its requests to /biz/index.php.\n",
            "text/plain; charset=utf-8");
    });
    // Everything httplib refuses on its own (a body over the limit, another method).
    http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request& request, httplib::Response& out) {
            if (!out.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            const DemoService::Response response =
                DemoService::error(out.status, out.status == 413 ? "请求体过大" : "请求无法处理");
            logRequest(request, response);
            write(out, response);
            return httplib::Server::HandlerResponse::Handled;
        }));
}

DemoServer::~DemoServer() {
    stop();
}

bool DemoServer::start(int port) {
    if (impl_->thread.joinable()) return true;
    httplib::Server& http = impl_->http;
    if (port == 0) {
        port = http.bind_to_any_port("127.0.0.1");
        if (port < 0) return false;
    } else if (!http.bind_to_port("127.0.0.1", port)) {
        return false;
    }
    impl_->port = port;
    impl_->service.setPort(port);
    impl_->thread = std::thread([&http] { http.listen_after_bind(); });
    for (int i = 0; i < 5000 && !http.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return http.is_running();
}

void DemoServer::stop() {
    if (!impl_->thread.joinable()) return;
    impl_->http.stop();
    impl_->thread.join();
}

int DemoServer::port() const {
    return impl_->port;
}

}  // namespace demo
