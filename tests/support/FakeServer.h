#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "net/FormEncoding.h"
#include "net/HttpClient.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace support {

// One request as the fake server received it.
struct Request {
    std::string method;           // "POST", "GET", ...
    std::string path;             // without the query
    net::HttpHeaderList headers;  // sorted by name
    std::string body;             // raw bytes
    net::FormPairs pairs;         // the decoded form body, in the order sent

    // The first value of a form key ("doi_ids[]" for a list), empty when absent.
    std::string param(std::string_view key) const;
    // Every value of a form key, in order.
    std::vector<std::string> params(std::string_view key) const;
    bool has(std::string_view key) const;
    std::vector<std::string> keys() const;  // the form keys in the order sent
    std::string ctl() const { return param("ctl"); }
    std::string act() const { return param("act"); }
    // The first header of that name, compared without regard to case; empty when absent.
    std::string header(std::string_view name) const;
};

// A scripted answer.
struct Response {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;                    // raw bytes
    net::HttpHeaderList headers;         // extra headers
    std::chrono::milliseconds delay{0};  // wait this long (real time) before answering
    bool drop = false;                   // close the connection without answering

    // A JSON object or value in UTF-8.
    static Response json(const nlohmann::json& value, int status = 200);
    // Any bytes under any content type.
    static Response raw(std::string bytes, std::string contentType, int status = 200);
    // The JSON text encoded in `charset` (an iconv name such as "GBK"), with
    // "Content-Type: application/json; charset=<charset>".
    static Response jsonInCharset(const nlohmann::json& value, const std::string& charset);
    // A status with a plain-text body ("500 Server Error").
    static Response error(int status = 500);
    // A page that is not JSON, answered with status 200.
    static Response notJson(std::string text = "<html><body>Service temporarily unavailable</body></html>");
    // Closes the connection without a byte of reply.
    static Response dropConnection();
    // `response`, sent after `delay`.
    static Response slow(std::chrono::milliseconds delay, Response response);
    static Response slow(std::chrono::milliseconds delay, const nlohmann::json& value);
};

// A real HTTP server on 127.0.0.1 with a free port, standing in for the platform's server.
// POSTs are answered by their form's ctl and act (a request without act matches act ""):
// first by the one-time answers queued for that pair, in order, then by its standing
// answer; an unscripted pair gets status 404. GETs are answered from served files.
// Every request is recorded before it is answered. Any thread may use it.
class FakeServer {
public:
    using Handler = std::function<Response(const Request&)>;

    FakeServer();
    // Stops promptly: slow answers still waiting are dropped.
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    int port() const { return port_; }
    std::string hostPort() const;                        // "127.0.0.1:PORT"
    std::string url(std::string_view path = "/") const;  // "http://127.0.0.1:PORT/path"

    // Standing answers for every later request of ctl/act (each replaces the last one).
    void reply(const std::string& ctl, const std::string& act, const nlohmann::json& value);
    void replyRaw(const std::string& ctl, const std::string& act, Response response);
    void replyWith(const std::string& ctl, const std::string& act, Handler handler);
    // Standing answers made by a shop of the test: its reply object with "ctl", "act" (when
    // there is one) and "is_auth" 1 set, as the platform's server sends them.
    void replyAsShop(const std::string& ctl, const std::string& act,
                     std::function<nlohmann::json(const Request&)> answer);
    // The same for each of the acts of `ctl`, all answered by `answer(ctl, act, request)`.
    using ShopAnswer =
        std::function<nlohmann::json(const std::string& ctl, const std::string& act, const Request&)>;
    void replyAsShop(const std::string& ctl, std::initializer_list<std::string> acts,
                     const ShopAnswer& answer);
    // One-time answers, used in order before the standing answer.
    void replyOnce(const std::string& ctl, const std::string& act, const nlohmann::json& value);
    void replyOnceRaw(const std::string& ctl, const std::string& act, Response response);
    // Forgets every scripted answer (recorded requests stay).
    void clearReplies();
    // Every standing answer to a POST passes through `filter` before it is sent (a
    // benchmark lengthens the lists of a shop's pages with it); none by default.
    void setAnswerFilter(std::function<Response(const Request&, Response)> filter);

    // GET `path` answers these bytes (status 200).
    void serveFile(const std::string& path, std::string bytes, const std::string& contentType);
    // GET `path` gets this answer: a slow one, one that never comes (Response::slow of a
    // day), an error, a dropped connection.
    void serveResponse(const std::string& path, Response response);
    // Number of GETs of `path` recorded since the last clearRequests() (served or not).
    std::size_t getCount(const std::string& path) const;

    std::vector<Request> requests() const;
    std::vector<Request> requestsFor(const std::string& ctl, const std::string& act) const;
    std::optional<Request> last(const std::string& ctl, const std::string& act) const;
    std::optional<Request> last() const;
    std::size_t requestCount() const;
    void clearRequests();
    // Waits in real time until at least `count` requests were received in all (counted
    // since the last clearRequests()); false when `timeout` passed first.
    bool waitForRequests(std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

private:
    using Key = std::pair<std::string, std::string>;

    void handle(const httplib::Request& in, httplib::Response& out);
    Response answerFor(const Request& request);
    // Waits `delay` unless the server is stopping; false when it is.
    bool waitBeforeAnswer(std::chrono::milliseconds delay);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::map<Key, std::deque<Response>> once_;
    std::map<Key, Handler> standing_;
    std::function<Response(const Request&, Response)> filter_;
    std::map<std::string, Response> files_;
    std::vector<Request> requests_;
};

}  // namespace support
