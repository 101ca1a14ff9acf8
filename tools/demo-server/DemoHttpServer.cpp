#include "DemoHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "DemoWorkers.h"

namespace demo {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

thread_local bool t_closeAfterReply = false;
thread_local int t_replyStatus = 0;  // the status of the reply just written

// Replies after which the rest of what the client sent cannot be trusted to start a request.
bool endsConnection(int status) {
    return status == 400 || status == 408 || status == 413 || status == 414 || status == 431;
}

// Waits up to `timeout` for the socket to be ready for `events`; 1 ready, 0 not, -1 error.
int waitFor(socket_t sock, short events, milliseconds timeout) {
    pollfd entry{sock, events, 0};
    const int wait = static_cast<int>(std::max<milliseconds::rep>(0, timeout.count()));
    int ready;
    do {
        ready = ::poll(&entry, 1, wait);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) return -1;
    return ready > 0 ? 1 : 0;
}

milliseconds left(Clock::time_point deadline) {
    return std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
}

void addressOf(int (*query)(int, sockaddr*, socklen_t*), socket_t sock, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ip.clear();
    port = 0;
    if (query(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

// One connection as httplib reads and writes it: reads are buffered (the request line and
// headers are read a byte at a time) and must finish by the request's deadline; writes
// are gathered and sent together when the reply is done (or the gathered bytes are many).
class ConnectionStream : public httplib::Stream {
public:
    static constexpr std::size_t kReadChunk = 16 * 1024;
    static constexpr std::size_t kWriteGather = 64 * 1024;

    ConnectionStream(socket_t sock, const DemoHttpServer::Limits& limits) : sock_(sock), limits_(limits) {}

    bool hasBuffered() const { return readAt_ < readEnd_; }

    // A new request starts: its whole head and body must be read by the deadline.
    void beginRequest() {
        readDeadline_ = Clock::now() + limits_.request;
        writeDeadline_.reset();
        failed_ = false;
        readFailed_ = false;
    }

    // True when a read of this request ran out of time or found the connection gone.
    bool readFailed() const { return readFailed_; }

    bool is_readable() const override {
        return hasBuffered() || waitFor(sock_, POLLIN, left(readDeadline_)) > 0;
    }

    bool is_writable() const override {
        return waitFor(sock_, POLLOUT, writeDeadline_ ? left(*writeDeadline_) : limits_.write) > 0;
    }

    ssize_t read(char* ptr, size_t size) override {
        if (size == 0) return 0;
        if (!hasBuffered()) {
            // What was written goes out before waiting for the client (a "100 Continue").
            if (!gathered_.empty() && !flush()) return -1;
            if (!is_readable()) {
                readFailed_ = true;
                return -1;
            }
            const ssize_t got = receive(buffer_, sizeof buffer_);
            if (got <= 0) {
                readFailed_ = true;
                return got;
            }
            readAt_ = 0;
            readEnd_ = static_cast<std::size_t>(got);
        }
        const std::size_t n = std::min(size, readEnd_ - readAt_);
        std::copy_n(buffer_ + readAt_, n, ptr);
        readAt_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (failed_) return -1;
        if (!writeDeadline_) writeDeadline_ = Clock::now() + limits_.write;
        gathered_.append(ptr, size);
        if (gathered_.size() >= kWriteGather && !flush()) return -1;
        return static_cast<ssize_t>(size);
    }

    // Sends what was gathered; false when the client took too long or went away.
    bool flush() {
        std::size_t sent = 0;
        while (!failed_ && sent < gathered_.size()) {
            const ssize_t n =
                ::send(sock_, gathered_.data() + sent, gathered_.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && is_writable()) {
                continue;
            } else {
                failed_ = true;
            }
        }
        gathered_.clear();
        return !failed_;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        addressOf(::getpeername, sock_, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        addressOf(::getsockname, sock_, ip, port);
    }
    socket_t socket() const override { return sock_; }

private:
    ssize_t receive(char* into, std::size_t size) const {
        for (;;) {
            const ssize_t n = ::recv(sock_, into, size, 0);
            if (n >= 0 || errno == EINTR) {
                if (n >= 0) return n;
                continue;
            }
            // A timeout set on the socket, or a spurious wake-up: wait again within the deadline.
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(sock_, POLLIN, left(readDeadline_)) > 0)
                continue;
            return -1;
        }
    }

    socket_t sock_;
    const DemoHttpServer::Limits& limits_;
    char buffer_[kReadChunk];
    std::size_t readAt_ = 0, readEnd_ = 0;
    Clock::time_point readDeadline_ = Clock::now();
    std::optional<Clock::time_point> writeDeadline_;
    std::string gathered_;
    bool failed_ = false;
    bool readFailed_ = false;
};

}  // namespace

DemoHttpServer::DemoHttpServer(Limits limits) : limits_(limits) {
    set_tcp_nodelay(true);
    set_logger([](const httplib::Request&, const httplib::Response& reply) { t_replyStatus = reply.status; });
    const std::size_t workers = limits_.maxWorkers;
    new_task_queue = [workers] { return new DemoWorkers(workers); };
}

int DemoHttpServer::bindLocal(int port) {
    int bound = port;
    if (port == 0) {
        bound = bind_to_any_port("127.0.0.1");
    } else if (!bind_to_port("127.0.0.1", port)) {
        bound = -1;
    }
    if (bound < 0) return -1;
    // httplib listens with a backlog of 5: a burst of clients would wait for SYN retries.
    // Listening again on the bound socket only changes its backlog.
    if (::listen(svr_sock_, limits_.backlog) != 0) return -1;
    return bound;
}

void DemoHttpServer::closeAfterReply() {
    t_closeAfterReply = true;
}

bool DemoHttpServer::process_and_close_socket(socket_t sock) {
    int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ConnectionStream stream(sock, limits_);
    bool served = true;
    for (std::size_t count = 0; count < limits_.requestsPerConnection; ++count) {
        // Wait for the next request in short steps, so that a stopping server is not held up.
        const auto until = Clock::now() + (count == 0 ? limits_.firstByte : limits_.idle);
        int ready = stream.hasBuffered() ? 1 : 0;
        while (ready == 0 && svr_sock_ != INVALID_SOCKET && Clock::now() < until) {
            ready = waitFor(sock, POLLIN, std::min(milliseconds(50), left(until)));
        }
        if (ready != 1 || svr_sock_ == INVALID_SOCKET) break;

        stream.beginRequest();
        t_closeAfterReply = false;
        t_replyStatus = 0;
        bool closed = false;
        const bool last = count + 1 == limits_.requestsPerConnection;
        served = process_request(stream, last, closed, nullptr);
        const bool sent = stream.flush();
        if (t_closeAfterReply) {
            // The client may still be sending what was not read: stop sending, and take
            // in (and drop) a little of it, so that the reply reaches the client rather
            // than being lost to a reset.
            ::shutdown(sock, SHUT_WR);
            const auto lingerUntil = Clock::now() + milliseconds(500);
            char drop[16 * 1024];
            std::size_t dropped = 0;
            while (dropped < 1024 * 1024 && waitFor(sock, POLLIN, left(lingerUntil)) > 0) {
                const ssize_t n = ::recv(sock, drop, sizeof drop, 0);
                if (n <= 0) break;
                dropped += static_cast<std::size_t>(n);
            }
            break;
        }
        if (!served || !sent || closed || stream.readFailed() || endsConnection(t_replyStatus)) break;
    }
    t_closeAfterReply = false;
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

}  // namespace demo
