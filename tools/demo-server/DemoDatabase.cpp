#include "DemoDatabase.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <mutex>
#include <string>

namespace demo {

DemoDatabase::Connection::Connection(DemoDatabase& owner, std::unique_ptr<SQLite::Database> db)
    : owner_(&owner), db_(std::move(db)) {}

DemoDatabase::Connection::Connection(Connection&& other) noexcept
    : owner_(other.owner_), db_(std::move(other.db_)) {}

DemoDatabase::Connection::~Connection() {
    if (db_) owner_->giveBack(std::move(db_));
}

DemoDatabase::DemoDatabase(std::filesystem::path file) : file_(std::move(file)) {
    // SQLite counts every allocation of every connection under one global mutex unless told
    // not to; with connections working side by side that mutex would be their meeting point.
    // (Only possible before SQLite's first use in the process; otherwise it stays as it is.)
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    auto first = open();
    // The journal mode is kept in the file; it answers the mode it is in afterwards.
    const std::string mode = first->execAndGet("PRAGMA journal_mode = WAL").getString();
    if (mode != "wal") throw SQLite::Exception("the database cannot be switched to WAL mode (" + mode + ")");
    idle_.push_back(std::move(first));
}

DemoDatabase::~DemoDatabase() = default;

std::unique_ptr<SQLite::Database> DemoDatabase::open() const {
    // Each connection is used by one thread at a time, so SQLite's own mutexes are not needed.
    auto db = std::make_unique<SQLite::Database>(
        file_.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX, kBusyTimeoutMs);
    db->exec("PRAGMA foreign_keys = ON");
    return db;
}

DemoDatabase::Connection DemoDatabase::connect() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto db = std::move(idle_.back());
            idle_.pop_back();
            return Connection(*this, std::move(db));
        }
    }
    return Connection(*this, open());
}

void DemoDatabase::giveBack(std::unique_ptr<SQLite::Database> db) {
    // A connection left inside a transaction is closed, which rolls the transaction back,
    // so the next request never continues another one's change.
    const bool clean = sqlite3_get_autocommit(db->getHandle()) != 0;
    std::unique_lock lock(mutex_);
    if (clean && idle_.size() < kIdleConnections) {
        idle_.push_back(std::move(db));
        return;
    }
    lock.unlock();
    db.reset();  // closed outside the lock
}

}  // namespace demo
