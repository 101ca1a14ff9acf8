#include "support/FakeServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>

#include "base/Text.h"

namespace support {

namespace {

// httplib adds the connection's addresses to the request's headers; they were not sent.
bool isAddedByServer(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// Gives the port of an IPv4 or IPv6 address in host order; any other family gives -1.
int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// httplib offers no way to close a connection from a handler, so the connection's socket
// is found among the process's descriptors by its two ports and shut down. httplib still
// owns (and later closes) the descriptor.
void shutDownConnection(int localPort, int remotePort) {
    std::error_code error;
    // With the error_code overload, a /proc/self/fd that cannot be opened gives an empty loop
    // instead of an exception, and no socket is shut down.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        int fd = -1;
        try {
            // stoi throws for non-numeric names, and those entries are skipped.
            fd = std::stoi(entry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        // getsockname fails for descriptors that are not sockets, and getpeername for unconnected
        // ones such as the listening socket. Only connected sockets reach the port comparison.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0) continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;
        // Both ports must match, because the local port alone is the server's port for every
        // connection.
        if (portOf(local) == localPort && portOf(peer) == remotePort) {
            ::shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

}  // namespace

// --- Request ---

std::string Request::param(std::string_view key) const {
    // Returns the first match, so later values of a repeated key need params(). An absent key and
    // an empty value both give "", which has() tells apart.
    for (const auto& [k, v] : pairs) {
        if (k == key) return v;
    }
    return {};
}

std::vector<std::string> Request::params(std::string_view key) const {
    std::vector<std::string> values;
    for (const auto& [k, v] : pairs) {
        if (k == key) values.push_back(v);
    }
    return values;
}

bool Request::has(std::string_view key) const {
    for (const auto& pair : pairs) {
        if (pair.first == key) return true;
    }
    return false;
}

std::vector<std::string> Request::keys() const {
    std::vector<std::string> names;
    // A repeated key appears once per occurrence.
    for (const auto& pair : pairs) names.push_back(pair.first);
    return names;
}

std::string Request::header(std::string_view name) const {
    return net::headerValue(headers, name);
}

// --- Response ---

Response Response::json(const nlohmann::json& value, int status) {
    Response r;
    r.status = status;
    // dump() with no indent gives compact JSON; the content type stays the struct's JSON default.
    r.body = value.dump();
    return r;
}

Response Response::raw(std::string bytes, std::string contentType, int status) {
    Response r;
    r.status = status;
    r.body = std::move(bytes);
    r.contentType = std::move(contentType);
    return r;
}

Response Response::jsonInCharset(const nlohmann::json& value, const std::string& charset) {
    // The replace handler turns invalid UTF-8 inside strings into U+FFFD instead of throwing, so
    // the conversion below receives valid UTF-8.
    const std::string utf8 = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    auto encoded = base::convertEncoding(utf8, "UTF-8", charset.c_str());
    // When the conversion gives no result, the test fails with an exception instead of getting an
    // unconverted reply.
    if (!encoded) throw std::invalid_argument("cannot encode the reply in " + charset);
    return raw(std::move(*encoded), "application/json; charset=" + charset);
}

Response Response::error(int status) {
    // error(503), for example, gives status 503 with the body "503 Server Error".
    return raw(std::to_string(status) + " Server Error", "text/plain; charset=utf-8", status);
}

Response Response::notJson(std::string text) {
    return raw(std::move(text), "text/html; charset=utf-8");
}

Response Response::dropConnection() {
    Response r;
    r.drop = true;
    return r;
}

Response Response::slow(std::chrono::milliseconds delay, Response response) {
    // Only delay is changed; the status, body, headers and drop flag of the given response are
    // kept.
    response.delay = delay;
    return response;
}

Response Response::slow(std::chrono::milliseconds delay, const nlohmann::json& value) {
    return slow(delay, json(value));
}

// --- FakeServer ---

FakeServer::FakeServer() : server_(std::make_unique<httplib::Server>()) {
    std::signal(SIGPIPE, SIG_IGN);  // a client that hung up must not end the test process
    // One request per connection: no idle keep-alive connection holds up stopping.
    server_->set_keep_alive_max_count(1);
    const auto handler = [this](const httplib::Request& in, httplib::Response& out) { handle(in, out); };
    // The ".*" pattern routes every path of each method to handle(), where only GET is treated
    // differently.
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Delete(".*", handler);
    server_->Patch(".*", handler);

    // The free port is known before listening starts, so url() is usable as soon as the
    // constructor returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the fake server could not bind a port on 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is ignored by a server that is not running yet, so wait until it is.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // After 10 seconds the constructor returns even if the server never reported running; no error
    // is raised.
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

FakeServer::~FakeServer() {
    {
        std::lock_guard lock(mutex_);
        // stopping_ is set under the lock before notifying, so a handler in waitBeforeAnswer
        // cannot miss it. Waking those handlers first lets stop() and join() finish without
        // sitting out long delays.
        stopping_ = true;
    }
    changed_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string FakeServer::hostPort() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::string FakeServer::url(std::string_view path) const {
    std::string p(path);
    // url("") gives ".../" and url("a") gives ".../a"; the slash is added only when it is missing.
    if (p.empty() || p.front() != '/') p.insert(p.begin(), '/');
    return "http://" + hostPort() + p;
}

void FakeServer::reply(const std::string& ctl, const std::string& act, const nlohmann::json& value) {
    replyRaw(ctl, act, Response::json(value));
}

void FakeServer::replyRaw(const std::string& ctl, const std::string& act, Response response) {
    // The response is moved into the handler, which returns a copy for each request.
    replyWith(ctl, act, [response = std::move(response)](const Request&) { return response; });
}

void FakeServer::replyWith(const std::string& ctl, const std::string& act, Handler handler) {
    std::lock_guard lock(mutex_);
    // Assigning by key replaces any earlier standing answer for the pair; queued one-time answers
    // are untouched.
    standing_[{ctl, act}] = std::move(handler);
}

void FakeServer::replyAsShop(const std::string& ctl, const std::string& act,
                             std::function<nlohmann::json(const Request&)> answer) {
    // ctl and act are captured by value so the handler outlives this call. The keys are set after
    // answer() runs, overriding any ctl, act or is_auth it produced; an empty act is not written.
    replyWith(ctl, act, [ctl, act, answer = std::move(answer)](const Request& request) {
        nlohmann::json reply = answer(request);
        reply["ctl"] = ctl;
        if (!act.empty()) reply["act"] = act;
        reply["is_auth"] = 1;
        return Response::json(reply);
    });
}

void FakeServer::replyAsShop(const std::string& ctl, std::initializer_list<std::string> acts,
                             const ShopAnswer& answer) {
    for (const auto& act : acts) {
        // Each act gets its own handler, which forwards to the shared answer with that act.
        replyAsShop(ctl, act,
                    [answer, ctl, act](const Request& request) { return answer(ctl, act, request); });
    }
}

void FakeServer::replyOnce(const std::string& ctl, const std::string& act, const nlohmann::json& value) {
    replyOnceRaw(ctl, act, Response::json(value));
}

void FakeServer::replyOnceRaw(const std::string& ctl, const std::string& act, Response response) {
    std::lock_guard lock(mutex_);
    // Answers for one pair queue in a deque and are used front first.
    once_[{ctl, act}].push_back(std::move(response));
}

void FakeServer::clearReplies() {
    std::lock_guard lock(mutex_);
    once_.clear();
    // files_ and filter_ survive this clearing.
    standing_.clear();
}

void FakeServer::serveFile(const std::string& path, std::string bytes, const std::string& contentType) {
    std::lock_guard lock(mutex_);
    files_[path] = Response::raw(std::move(bytes), contentType);
}

void FakeServer::serveResponse(const std::string& path, Response response) {
    std::lock_guard lock(mutex_);
    files_[path] = std::move(response);
}

std::size_t FakeServer::getCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    // Only GETs with exactly this path count; the query is never part of path.
    for (const auto& r : requests_) count += (r.method == "GET" && r.path == path) ? 1 : 0;
    return count;
}

std::vector<Request> FakeServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<Request> FakeServer::requestsFor(const std::string& ctl, const std::string& act) const {
    std::lock_guard lock(mutex_);
    std::vector<Request> found;
    for (const auto& r : requests_) {
        // ctl() and act() read the form body, so a GET matches only an empty pair.
        if (r.ctl() == ctl && r.act() == act) found.push_back(r);
    }
    return found;
}

std::optional<Request> FakeServer::last(const std::string& ctl, const std::string& act) const {
    std::lock_guard lock(mutex_);
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it) {
        if (it->ctl() == ctl && it->act() == act) return *it;
    }
    return std::nullopt;
}

std::optional<Request> FakeServer::last() const {
    std::lock_guard lock(mutex_);
    if (requests_.empty()) return std::nullopt;
    return requests_.back();
}

std::size_t FakeServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

void FakeServer::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

bool FakeServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The predicate is tested before waiting, so a count already reached returns true at once. The
    // count includes GETs and every ctl/act pair.
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

Response FakeServer::answerFor(const Request& request) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        if (request.method == "GET") {
            auto file = files_.find(request.path);
            // A GET for an unserved path gets a 404 that names the path.
            if (file == files_.end()) return Response::raw("no file at " + request.path, "text/plain", 404);
            return file->second;
        }
        const Key key{request.ctl(), request.act()};
        // An emptied queue stays in the map, so its emptiness is checked before use.
        if (auto queued = once_.find(key); queued != once_.end() && !queued->second.empty()) {
            Response response = std::move(queued->second.front());
            queued->second.pop_front();
            // One-time answers return here and never pass through the filter.
            return response;
        }
        // The handler is copied out and called after the lock is released. A handler may then call
        // back into the server, such as requests(), without deadlocking on the non-recursive
        // mutex.
        if (auto standing = standing_.find(key); standing != standing_.end()) handler = standing->second;
    }
    if (!handler) {
        return Response::raw("no reply scripted for ctl=" + request.ctl() + " act=" + request.act(),
                             "text/plain", 404);
    }
    std::function<Response(const Request&, Response)> filter;
    {
        std::lock_guard lock(mutex_);
        // The filter is copied under the lock for the same reason, and so that a concurrent
        // setAnswerFilter cannot swap it mid-call.
        filter = filter_;
    }
    return filter ? filter(request, handler(request)) : handler(request);
}

void FakeServer::setAnswerFilter(std::function<Response(const Request&, Response)> filter) {
    std::lock_guard lock(mutex_);
    filter_ = std::move(filter);
}

bool FakeServer::waitBeforeAnswer(std::chrono::milliseconds delay) {
    std::unique_lock lock(mutex_);
    // Returns as soon as the destructor sets stopping_, otherwise after the full delay; false only
    // when stopping.
    changed_.wait_for(lock, delay, [&] { return stopping_; });
    return !stopping_;
}

void FakeServer::handle(const httplib::Request& in, httplib::Response& out) {
    Request request;
    request.method = in.method;
    request.path = in.path;
    for (const auto& [name, value] : in.headers) {
        if (!isAddedByServer(name)) request.headers.emplace_back(name, value);
    }
    request.body = in.body;
    // Only the body is decoded: a query string lands neither in path nor in pairs.
    request.pairs = net::decodeForm(in.body);
    {
        std::lock_guard lock(mutex_);
        // Recording and notifying come before answering, so a test waiting for this request wakes
        // even when the answer is slow or never sent.
        requests_.push_back(request);
    }
    changed_.notify_all();

    const Response response = answerFor(request);
    // A delay cut short by the destructor leaves the client with a closed connection instead of an
    // answer.
    if (response.delay.count() > 0 && !waitBeforeAnswer(response.delay)) {
        shutDownConnection(in.local_port, in.remote_port);  // stopping: give up on the answer
        return;
    }
    if (response.drop) {
        // A drop skips status and body entirely; the client only sees the connection end.
        shutDownConnection(in.local_port, in.remote_port);
        return;
    }
    out.status = response.status;
    for (const auto& [name, value] : response.headers) out.set_header(name, value);
    // With no content type the body is set directly and this code adds no Content-Type header;
    // otherwise set_content sets both.
    if (response.contentType.empty()) {
        out.body = response.body;
    } else {
        out.set_content(response.body, response.contentType.c_str());
    }
}

}  // namespace support
