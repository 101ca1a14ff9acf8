// The demo server under load, side by side with its floors:
//  - one coupon check on a kept-alive connection, against curl making the same exchange
//    (curl's own time per transfer, on a kept-alive connection and on a new one);
//  - requests/s at 1, 8 and 64 clients, against a minimal cpp-httplib server on the same
//    machine answering a fixed reply of the same size (as httplib comes, and with a worker
//    for each of 64 clients and long-kept connections);
//  - 64 clients using one coupon of N uses at once: never more than N uses are accepted;
//  - an ordinary request while 64 slow clients trickle in their requests, and while seven
//    clients sign in with wrong passwords; 200 clients connecting at once.
//
// Run a release build (the test build has sanitizers):
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMERCHANT_SANITIZE=OFF
//   cmake --build build-bench --target bench_demo_server && build-bench/bench_demo_server
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "DemoDatabase.h"
#include "DemoServer.h"
#include "DemoService.h"
#include "base/Log.h"
#include "net/FormEncoding.h"
#include "shop/ShopModule.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kPath = "/biz/index.php";

// A demo server over a fresh file with a signed-in session, and a minimal httplib server.
class Servers {
public:
    Servers() {
        base::setLogToStderr(false);  // the log lines are still made; a terminal is not the server's cost
        char pattern[] = "/tmp/demo-server-bench-XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        dir_ = pattern;
        demo::DemoOptions options;
        options.db = dir_ / "demo.db";
        db_ = std::make_unique<demo::DemoDatabase>(options.db);
        service_ = std::make_unique<demo::DemoService>(*db_, options);
        demo_ = std::make_unique<demo::DemoServer>(*service_);
        if (!demo_->start(0)) std::abort();

        const json signIn =
            json::parse(post(demo_->port(), net::encodeForm({{"ctl", "biz_user"},
                                                             {"act", "dologin"},
                                                             {"account_name", "demo"},
                                                             {"account_password", "demo1234"}})));
        session_ = {{"sess_id", signIn.value("sess_id", "")},
                    {"biz_uname", std::string("demo")},
                    {"biz_upwd", signIn["account_info"].value("account_password", "")},
                    {"dev_type", std::string("ios")},
                    {"r_type", std::string("1")}};
        checkBody_ = body({{"ctl", "biz_dealv"},
                           {"act", "check_coupon"},
                           {"location_id", "101"},
                           {"coupon_pwd", "111122223333"}});
        checkReply_ = post(demo_->port(), checkBody_);
        if (json::parse(checkReply_, nullptr, false).value("status", 0) != 1) std::abort();

        // The floors: httplib as it comes (a pool of max(8, cores - 1) workers, 5 requests
        // per connection), and with a worker for each of 64 clients and 1000 requests per
        // connection; both with Nagle off and one handler with the same reply.
        minimalPort_ = startMinimal(minimal_, minimalThread_);
        wideMinimal_.new_task_queue = [] { return new httplib::ThreadPool(64); };
        wideMinimal_.set_keep_alive_max_count(1000);
        wideMinimalPort_ = startMinimal(wideMinimal_, wideMinimalThread_);
    }

    ~Servers() {
        for (httplib::Server* server : {&minimal_, &wideMinimal_}) server->stop();
        minimalThread_.join();
        wideMinimalThread_.join();
        demo_.reset();
        service_.reset();
        db_.reset();
        fs::remove_all(dir_);
    }

    // A request of the signed-in application.
    std::string body(net::Form form) const {
        for (const auto& [key, value] : session_) form[key] = value;
        return net::encodeForm(form);
    }

    // A new coupon password of the dinner deal with `uses` uses.
    std::string newCoupon(int uses) {
        const std::string code = std::to_string(900000000000LL + nextCoupon_++);
        demo::DemoDatabase::Connection db = db_->connect();
        SQLite::Statement insert(*db, "INSERT INTO codes (offer_id, code, uses_total) VALUES (?, ?, ?)");
        insert.bind(1, demo::sample::kDinnerDeal);
        insert.bind(2, code);
        insert.bind(3, uses);
        insert.exec();
        return code;
    }

    int usesRecorded(const std::string& code) {
        demo::DemoDatabase::Connection db = db_->connect();
        SQLite::Statement query(
            *db,
            "SELECT COALESCE(SUM(u.count), 0) FROM code_uses u JOIN codes c ON c.id = u.code_id "
            "WHERE c.code = ?");
        query.bind(1, code);
        query.executeStep();
        return query.getColumn(0).getInt();
    }

    static std::string post(int port, const std::string& body) {
        httplib::Client client("127.0.0.1", port);
        auto result = client.Post(kPath, body, net::kFormContentType);
        return result ? result->body : std::string();
    }

    int demoPort() const { return demo_->port(); }
    int minimalPort() const { return minimalPort_; }
    int wideMinimalPort() const { return wideMinimalPort_; }
    const std::string& checkBody() const { return checkBody_; }

private:
    int startMinimal(httplib::Server& server, std::thread& thread) {
        server.set_tcp_nodelay(true);
        const std::string reply = checkReply_;
        server.Post(".*", [reply](const httplib::Request&, httplib::Response& out) {
            out.set_content(reply, "application/json; charset=utf-8");
        });
        const int port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([&server] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return port;
    }

    fs::path dir_;
    std::unique_ptr<demo::DemoDatabase> db_;
    std::unique_ptr<demo::DemoService> service_;
    std::unique_ptr<demo::DemoServer> demo_;
    httplib::Server minimal_, wideMinimal_;
    int minimalPort_ = 0, wideMinimalPort_ = 0;
    std::thread minimalThread_, wideMinimalThread_;
    net::Form session_;
    std::string checkBody_, checkReply_;
    long long nextCoupon_ = 1;
};

Servers& servers() {
    static Servers s;
    return s;
}

// A client as the application's: one kept-alive connection, no Nagle delay.
std::unique_ptr<httplib::Client> client(int port) {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
    c->set_keep_alive(true);
    c->set_tcp_nodelay(true);
    c->set_read_timeout(30, 0);
    return c;
}

// Items are the requests answered; `failed` counts the others (no reply, or not 200).
void requests(benchmark::State& state, int port, bool mustNotFail) {
    const std::string& body = servers().checkBody();
    auto c = client(port);
    std::int64_t failed = 0;
    for (auto _ : state) {
        auto result = c->Post(kPath, body, net::kFormContentType);
        if (!result || result->status != 200) ++failed;
    }
    state.SetItemsProcessed(state.iterations() - failed);
    state.counters["failed"] =
        benchmark::Counter(static_cast<double>(failed), benchmark::Counter::kAvgThreads);
    if (mustNotFail && failed > 0) state.SkipWithError("a request failed");
}

// Per request on a kept-alive connection, and requests/s with 1, 8 and 64 clients.
void BM_DemoServerCheckCoupon(benchmark::State& state) {
    requests(state, servers().demoPort(), true);
}
void BM_MinimalHttplibServer(benchmark::State& state) {
    requests(state, servers().minimalPort(), false);
}
void BM_MinimalHttplibServer64Workers(benchmark::State& state) {
    requests(state, servers().wideMinimalPort(), false);
}

// curl's own time for the same exchange, transfer by transfer (-w %{time_total}), in one
// curl process: `reuse` 1 keeps the connection, 0 opens one per transfer.
void BM_CurlCheckCoupon(benchmark::State& state) {
    const bool reuse = state.range(0) == 1;
    const std::string file = "/tmp/demo-server-bench-body-" + std::to_string(::getpid());
    if (FILE* out = std::fopen(file.c_str(), "w")) {
        std::fputs(servers().checkBody().c_str(), out);
        std::fclose(out);
    }
    constexpr int kTransfers = 50;
    std::string command = "curl -s";
    const std::string url = "http://127.0.0.1:" + std::to_string(servers().demoPort()) + kPath;
    for (int i = 0; i < kTransfers; ++i) {
        if (i > 0) command += " --next";
        command += std::string(reuse ? "" : " -H 'Connection: close'") +
                   " -o /dev/null -w '%{time_total}\\n'" + " --data-binary @" + file + " " + url;
    }
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        FILE* curl = ::popen(command.c_str(), "r");
        if (!curl) {
            state.SkipWithError("curl cannot be started");
            break;
        }
        double seconds = 0;
        while (std::fscanf(curl, "%lf", &seconds) == 1) times.push_back(seconds);
        ::pclose(curl);
        if (times.size() != kTransfers) {
            state.SkipWithError("curl did not make every transfer (is curl installed?)");
            break;
        }
        // The first transfer also connects; the rest show the exchange itself.
        const double sum = std::accumulate(times.begin() + 1, times.end(), 0.0);
        state.SetIterationTime(sum / (kTransfers - 1));
    }
    std::remove(file.c_str());
}

// 64 clients use one coupon of `uses` uses at the same time, one use per request, until it
// is refused; a round ends with every client refused. Never more than `uses` may pass.
void BM_CouponUsesUnderLoad(benchmark::State& state) {
    constexpr int kClients = 64;
    const int uses = static_cast<int>(state.range(0));
    long long accepted = 0, recorded = 0, overspent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string code = servers().newCoupon(uses);
        const std::string body = servers().body({{"ctl", "biz_dealv"},
                                                 {"act", "use_coupon"},
                                                 {"location_id", "101"},
                                                 {"coupon_use_count", "1"},
                                                 {"coupon_pwd", code}});
        std::atomic<int> passed{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> clients;
        for (int i = 0; i < kClients; ++i) {
            clients.emplace_back([&] {
                auto c = client(servers().demoPort());
                while (!go) std::this_thread::yield();
                for (;;) {
                    auto result = c->Post(kPath, body, net::kFormContentType);
                    if (!result) continue;  // try again: only a refusal ends this client
                    if (json::parse(result->body, nullptr, false).value("status", 0) != 1) break;
                    ++passed;
                }
            });
        }
        state.ResumeTiming();
        go = true;
        for (auto& c : clients) c.join();
        state.PauseTiming();
        accepted += passed;
        const int inFile = servers().usesRecorded(code);
        recorded += inFile;
        overspent += std::max(0, passed.load() - uses) + std::max(0, inFile - uses);
        state.ResumeTiming();
    }
    state.counters["uses_per_coupon"] = uses;
    state.counters["accepted"] =
        benchmark::Counter(static_cast<double>(accepted), benchmark::Counter::kAvgIterations);
    state.counters["recorded"] =
        benchmark::Counter(static_cast<double>(recorded), benchmark::Counter::kAvgIterations);
    state.counters["overspent"] = static_cast<double>(overspent);
    if (overspent > 0) state.SkipWithError("a coupon was used more times than it has uses");
}

// An ordinary request on a new connection (the shop telephone), answered while other
// clients misbehave.
void ordinaryRequests(benchmark::State& state) {
    const std::string body = servers().body({{"ctl", "biz_more"}});
    std::int64_t failed = 0;
    for (auto _ : state) {
        auto c = client(servers().demoPort());
        auto result = c->Post(kPath, body, net::kFormContentType);
        if (!result || result->status != 200) ++failed;
    }
    if (failed > 0) state.SkipWithError("an ordinary request failed");
}

// Raw connections that send a request head one line every 3 s and never finish it.
class SlowClients {
public:
    explicit SlowClients(int count) {
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(servers().demoPort()));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                sockets_.push_back(fd);
        }
        send("POST /biz/index.php HTTP/1.1\r\nHost: x\r\n");
        trickle_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            while (!woken_.wait_for(lock, std::chrono::seconds(3), [this] { return stop_; }))
                send("X-Slow: 1\r\n");
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // all taken in by the server
    }
    ~SlowClients() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        woken_.notify_all();
        trickle_.join();
        for (int fd : sockets_) ::close(fd);
    }

private:
    void send(const std::string& line) {
        for (int fd : sockets_) ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
    }
    std::vector<int> sockets_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool stop_ = false;
    std::thread trickle_;
};

void BM_RequestAmong64SlowClients(benchmark::State& state) {
    SlowClients slow(64);
    ordinaryRequests(state);
}

// Seven clients sign in with wrong passwords, each under names of its own (so that no
// name is locked out and every attempt costs a password hash).
void BM_RequestDuring7WrongSignIns(benchmark::State& state) {
    std::atomic<bool> stop{false};
    std::atomic<int> attempts{0};
    std::vector<std::thread> guessers;
    for (int g = 0; g < 7; ++g) {
        guessers.emplace_back([&, g] {
            auto c = client(servers().demoPort());
            for (int i = 0; !stop; ++i) {
                const std::string name = "guess" + std::to_string(g) + "-" + std::to_string(i);
                c->Post(kPath, "ctl=biz_user&act=dologin&account_name=" + name + "&account_password=x",
                        net::kFormContentType);
                ++attempts;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ordinaryRequests(state);
    stop = true;
    for (auto& g : guessers) g.join();
    state.counters["sign_ins_meanwhile"] = attempts.load();
}

// 200 clients connect at the same moment and each makes one request: the time until the
// last has its reply.
void BM_ConnectBurstOf200(benchmark::State& state) {
    constexpr int kClients = 200;
    const std::string body = servers().body({{"ctl", "biz_more"}});
    for (auto _ : state) {
        std::atomic<bool> go{false};
        std::atomic<int> failed{0};
        std::vector<double> took(kClients);
        std::vector<std::thread> clients;
        for (int i = 0; i < kClients; ++i) {
            clients.emplace_back([&, i] {
                httplib::Client c("127.0.0.1", servers().demoPort());
                while (!go) std::this_thread::yield();
                const auto start = std::chrono::steady_clock::now();
                auto result = c.Post(kPath, body, net::kFormContentType);
                took[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                if (!result || result->status != 200) ++failed;
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        go = true;
        for (auto& c : clients) c.join();
        state.SetIterationTime(*std::max_element(took.begin(), took.end()));
        if (failed > 0) state.SkipWithError("a request of the burst failed");
    }
}

}  // namespace

BENCHMARK(BM_DemoServerCheckCoupon)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Threads(1)
    ->Threads(8)
    ->Threads(64);
BENCHMARK(BM_MinimalHttplibServer)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Threads(1)
    ->Threads(8)
    ->Threads(64);
BENCHMARK(BM_MinimalHttplibServer64Workers)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Threads(1)
    ->Threads(8)
    ->Threads(64);
BENCHMARK(BM_CurlCheckCoupon)
    ->ArgName("keep_alive")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20);
BENCHMARK(BM_RequestAmong64SlowClients)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_RequestDuring7WrongSignIns)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_ConnectBurstOf200)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_CouponUsesUnderLoad)
    ->ArgName("uses")
    ->Arg(1)
    ->Arg(25)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    servers();  // the servers start (and the sample account signs in) before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
