#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>

namespace demo {

// cpp-httplib's server with the connection handling a server facing any client needs:
//  - no Nagle delay (TCP_NODELAY), and each reply leaves in one write;
//  - a request (its line, headers and body) must arrive whole within `request` of its
//    first byte, however slowly it trickles in, and a reply must leave within `write`;
//  - a worker per connection, started as needed (DemoWorkers), so slow or idle clients
//    never keep the others waiting;
//  - a listen backlog that lets a burst of clients connect at once;
//  - a connection ends after a request that could not be read (too slow, malformed,
//    too large), and when a handler asks for it (closeAfterReply), e.g. because it
//    refused a request whose body it did not read.
// It uses httplib's logger hook for the status of each reply; do not set another.
class DemoHttpServer : public httplib::Server {
public:
    struct Limits {
        std::chrono::milliseconds request{10000};   // a whole request, from its first byte
        std::chrono::milliseconds firstByte{5000};  // a new connection, until its request starts
        std::chrono::milliseconds idle{2000};       // a kept-alive connection, between requests
        std::chrono::milliseconds write{10000};     // a whole reply
        std::size_t requestsPerConnection = 1000;
        std::size_t maxWorkers = 256;
        int backlog = 1024;
    };

    explicit DemoHttpServer(Limits limits);

    // Binds 127.0.0.1:port (0: a free port) with the larger backlog; the port, or -1.
    int bindLocal(int port);

    // Called from a handler: the connection closes once this request's reply is out.
    static void closeAfterReply();

private:
    bool process_and_close_socket(socket_t sock) override;

    Limits limits_;
};

}  // namespace demo
