#pragma once

#include <any>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

using HttpHeaderList = std::vector<std::pair<std::string, std::string>>;

// The first header of that name in the list, compared without regard to case; empty when absent.
std::string headerValue(const HttpHeaderList& headers, std::string_view name);

struct HttpResponse;

// The most a reply's body may hold unless a request says otherwise, and the most its
// headers may hold. A reply over either fails as a transport error while it arrives.
constexpr std::size_t kDefaultMaxBodyBytes = 4 * 1024 * 1024;
constexpr std::size_t kMaxHeaderBytes = 256 * 1024;

struct HttpRequest {
    std::string method = "POST";
    std::string url;
    HttpHeaderList headers;
    std::string body;
    std::chrono::milliseconds timeout{30000};
    // A transfer that makes no progress for this long (no connection, or not a byte of the
    // reply) gives up as timed out, well before `timeout`; zero waits out `timeout` alone.
    // Counted in whole seconds, rounded up; the request's own body counts as progress for
    // some seconds after it is sent, so this suits a GET best.
    std::chrono::milliseconds stallTimeout{0};
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
    // Runs on the client's own thread once a reply has arrived (whatever its status), so
    // heavy work on the body (parsing it, say) never holds up the main thread; what it
    // returns travels in HttpResponse::prepared. It must not touch the main thread's state.
    std::function<std::any(const HttpResponse&)> prepare;
};

struct HttpResponse {
    // False when no complete reply arrived: refused, timed out, dropped, bad address.
    bool transportOk = false;
    // What went wrong on the transport (empty when transportOk).
    std::string error;
    bool timedOut = false;
    // The HTTP status of the reply (0 when none arrived).
    int status = 0;
    // The reply's headers in the order received (of the last reply after redirects).
    HttpHeaderList headers;
    // The media type of the reply's Content-Type, lower case and without parameters
    // ("application/json"), and its charset parameter as written ("GBK"), empty when absent.
    std::string contentType;
    std::string charset;
    // The body's bytes exactly as they arrived (after any transfer decoding).
    std::string body;
    // The body as UTF-8, decoded from the charset that the reply names (UTF-8 when it
    // names none, or names one this system does not know); none when the bytes do not
    // decode.
    std::optional<std::string> text;
    // The body was larger than the request allowed; the transfer was stopped (transportOk false).
    bool tooLarge = false;
    // What the request's `prepare` made of this reply; empty when it has none or no reply arrived.
    std::any prepared;

    // Transport ok and a status from 200 to 299.
    bool succeeded() const { return transportOk && status >= 200 && status <= 299; }
    std::string header(std::string_view name) const { return headerValue(headers, name); }
};

// Splits a Content-Type value into its lower-case media type and its charset parameter.
void parseContentType(std::string_view value, std::string& mediaType, std::string& charset);
// The body decoded to UTF-8 from `charset` as described for HttpResponse::text.
std::optional<std::string> decodeBody(std::string_view body, std::string_view charset);

// HTTP on libcurl. One worker thread per client drives all of its transfers at once
// (a curl multi handle); completions are handed to the main run loop and always run on
// a later turn, never inside send(). With nothing in flight the thread sleeps until a
// request comes. There is no response cache and no cookie store; only GET follows
// redirects.
class HttpClient {
public:
    using RequestId = std::uint64_t;
    using Completion = std::function<void(const HttpResponse&)>;

    // The process's client. Never destroyed: its thread lives until the process ends.
    static HttpClient& shared();

    HttpClient();
    // Stops the worker; completions not yet run are dropped.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Main thread. Starts the request; `completion` runs on the main run loop when it ends.
    RequestId send(HttpRequest request, Completion completion);
    // Main thread. Aborts the request; its completion never runs. Unknown or finished
    // ids are ignored.
    void cancel(RequestId id);
    // Requests whose completion has not run yet and has not been cancelled.
    std::size_t pendingCount() const;

private:
    struct Shared;
    class Worker;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<Worker> worker_;
};

using RequestId = HttpClient::RequestId;

}  // namespace net
