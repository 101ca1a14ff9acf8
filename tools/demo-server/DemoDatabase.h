#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace SQLite {
class Database;
}

namespace demo {

// The demo server's SQLite file, in WAL mode so that readers never wait for a writer and
// requests run side by side. Each request leases a connection of its own (connections are
// kept for the next request, never shared between two at once). A change that must be
// whole (using a code, a withdrawal) runs in a write transaction that takes the file's
// write lock at its start:
//
//     SQLite::Transaction change(db, SQLite::TransactionBehavior::IMMEDIATE);
//
// so that two such changes never interleave; a connection that finds the file locked
// waits up to kBusyTimeoutMs before it gives up.
class DemoDatabase {
public:
    static constexpr int kBusyTimeoutMs = 5000;
    // Connections kept open between requests (as many as the HTTP server has workers, so
    // a busy server never opens and closes a connection per request).
    static constexpr std::size_t kIdleConnections = 256;

    // One request's connection; goes back to the database when the lease ends.
    class Connection {
    public:
        Connection(Connection&& other) noexcept;
        Connection& operator=(Connection&&) = delete;
        ~Connection();
        SQLite::Database& operator*() const { return *db_; }
        SQLite::Database* operator->() const { return db_.get(); }

    private:
        friend class DemoDatabase;
        Connection(DemoDatabase& owner, std::unique_ptr<SQLite::Database> db);
        DemoDatabase* owner_;
        std::unique_ptr<SQLite::Database> db_;
    };

    // Opens (or creates) the file and switches it to WAL mode. Throws SQLite::Exception
    // when the file is not a database or cannot be opened.
    explicit DemoDatabase(std::filesystem::path file);
    ~DemoDatabase();
    DemoDatabase(const DemoDatabase&) = delete;
    DemoDatabase& operator=(const DemoDatabase&) = delete;

    // A connection for the calling request (foreign keys on, the busy timeout set).
    Connection connect();
    const std::filesystem::path& file() const { return file_; }

private:
    std::unique_ptr<SQLite::Database> open() const;
    void giveBack(std::unique_ptr<SQLite::Database> db);

    std::filesystem::path file_;
    std::mutex mutex_;  // guards idle_ only; held for a push or a pop
    std::vector<std::unique_ptr<SQLite::Database>> idle_;
};

}  // namespace demo
