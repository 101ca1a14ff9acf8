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

// Refuses a request whose body was not read (or not all of it): the connection closes after
// the reply, so no left-over byte is ever taken for the next request.
void refuse(const httplib::Request& request, httplib::Response& out, int status, const std::string& info) {
    const DemoService::Response response = DemoService::error(status, info);
    logRequest(request, response);
    write(out, response);
    out.set_header("Connection", "close");
    DemoHttpServer::closeAfterReply();
}

bool isDecimal(const std::string& text) {
    if (text.empty() || text.size() > 18) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// A request's body length as its headers state it: nullopt for none, -1 when unclear (a
// length that is not a plain number, or two different lengths).
std::optional<long long> statedLength(const httplib::Request& request) {
    const std::size_t count = request.get_header_value_count("Content-Length");
    if (count == 0) return std::nullopt;
    const std::string first = request.get_header_value("Content-Length", 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string value = request.get_header_value("Content-Length", i);
        if (!isDecimal(value) || value != first) return -1;
    }
    return std::stoll(first);
}

// A request has a body when it states a length or a transfer coding (chunks).
bool hasBody(const httplib::Request& request) {
    return request.has_header("Content-Length") || request.has_header("Transfer-Encoding");
}

}  // namespace

struct DemoServer::Impl {
    DemoService& service;
    DemoHttpServer http;
    std::thread thread;
    int port = 0;

    Impl(DemoService& s, const Limits& limits) : service(s), http(limits) {}
};

DemoServer::DemoServer(DemoService& service, Limits limits) : impl_(std::make_unique<Impl>(service, limits)) {
    httplib::Server& http = impl_->http;
    http.set_payload_max_length(kMaxBodyBytes);
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    // What the Keep-Alive header of a reply tells the client.
    http.set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(limits.idle).count());
    http.set_keep_alive_max_count(limits.requestsPerConnection);
    // Every reply is fresh: a reload that repeats a request byte for byte must see today's data.
    http.set_default_headers({{"Cache-Control", "no-store"}});
    // httplib's default shares the port (SO_REUSEPORT), so a second server on the same
    // port would silently take half the requests. Only reuse an address in TIME_WAIT.
    http.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    // Before any body is read: only the methods served here, and a body of a clear length
    // within the limit.
    http.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& out) {
        if (request.method != "POST" && request.method != "GET" && request.method != "HEAD") {
            refuse(request, out, 405, "请求无法处理");
            return httplib::Server::HandlerResponse::Handled;
        }
        const std::optional<long long> length = statedLength(request);
        if (length && *length < 0) {
            refuse(request, out, 400, "请求格式不正确：请求体长度不明确");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (length && *length > static_cast<long long>(kMaxBodyBytes)) {
            refuse(request, out, 413, "请求体过大");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    http.Post(".*", [this](const httplib::Request& request, httplib::Response& out,
                           const httplib::ContentReader& read) {
        const std::string contentType = request.get_header_value("Content-Type");
        if (!DemoService::acceptsContentType(contentType)) {
            refuse(request, out, 400, "请求格式不正确：请求体须为表单编码");
            return;
        }
        // The limit holds while the body is read, whether it comes with a length or in chunks.
        std::string body;
        if (hasBody(request)) {
            bool tooLarge = false;
            const bool whole = read([&](const char* data, std::size_t size) {
                if (body.size() + size > kMaxBodyBytes) {
                    tooLarge = true;
                    return false;
                }
                body.append(data, size);
                return true;
            });
            if (tooLarge) return refuse(request, out, 413, "请求体过大");
            if (!whole) return refuse(request, out, 400, "请求格式不正确：请求体不完整");
        }
        const DemoService::Response response = impl_->service.handle(body, contentType);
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
    // Everything httplib refuses on its own (a malformed request line or header).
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
    DemoHttpServer& http = impl_->http;
    port = http.bindLocal(port);
    if (port < 0) return false;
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
