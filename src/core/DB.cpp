/*
 * Opens, checks and repairs the SQLite settings file, and wraps SQLiteCpp so callers get booleans,
 * null results and a last-error text instead of exceptions. initVelnorDb seeds a missing file from
 * the bundle, asks examine what an existing file holds, moves a damaged file aside, and rebuilds
 * sys_conf through createTable whenever the file counts as new. open, executeUpdate and
 * executeQuery share the handle db_ and record each failure in lastError_, clearing it on success.
 * ResultSet owns its prepared statement and drops it on the first step error, so later calls see
 * an ended query.
 */
#include "core/DB.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <system_error>

#include "base/Folders.h"
#include "base/Log.h"

namespace fs = std::filesystem;

// Run by createTable right after any old sys_conf is dropped; name is nullable and not unique, so
// rows with the same name are possible and the readers and writers of the table have to cope with
// them.
const char* const DB::kCreateTable =
    "create table sys_conf(id integer PRIMARY KEY autoincrement, name nvarchar(60) NULL,val nvarchar(2000));";

const std::vector<std::pair<std::string, std::string>>& DB::defaultRows() {
    // Allocated once and never freed, so the returned reference stays valid even while static
    // objects are destroyed at exit.
    static const auto* rows = new std::vector<std::pair<std::string, std::string>>{
        {"region_version", "0"}, {"host", ""},       {"domain", ""},      {"api", ""},
        {"user_id", "0"},        {"user_name", ""},  {"user_pwd", ""},    {"session_id", ""},
        {"versionCode", ""},     {"user_tel", ""},   {"supplier_name", ""}, {"supplier_id", ""},
    };
    return *rows;
}

namespace {

// Binds each param to the placeholder at its position, counting from 1 as SQLite does: {"x", none}
// binds 1 = "x" and 2 = NULL.
void bindAll(SQLite::Statement& st, const std::vector<DB::Param>& params) {
    int index = 1;
    for (const auto& p : params) {
        if (p) {
            st.bind(index, *p);
        } else {
            st.bind(index);  // SQL NULL
        }
        ++index;
    }
}

// Installed by open for SQLITE_TRACE_STMT; sqlite3_expanded_sql returns the statement with its
// bound values filled in, in memory that must be released with sqlite3_free.
int traceStatement(unsigned, void*, void* statement, void*) {
    if (char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement))) {
        // Statements carry settings only; account secrets never reach this table.
        base::logDebug(std::string("sql: ") + sql);
        sqlite3_free(sql);
    }
    return 0;
}

}  // namespace

DB::ResultSet::ResultSet(std::unique_ptr<SQLite::Statement> statement) : statement_(std::move(statement)) {}
DB::ResultSet::~ResultSet() = default;

// Advances one row. It returns false at the end, after close, or on a step error; a step error
// also drops the statement, so every later call returns false or none.
bool DB::ResultSet::next() {
    if (!statement_) return false;
    try {
        return statement_->executeStep();
    } catch (const SQLite::Exception& e) {
        base::logError(std::string("query step failed: ") + e.what());
        statement_.reset();
        return false;
    }
}

std::optional<std::string> DB::ResultSet::stringForColumn(const std::string& name) const {
    if (!statement_) return std::nullopt;
    try {
        // Asking for an unknown column name throws, and the catch turns that into none, the same
        // result as a NULL value.
        const SQLite::Column column = statement_->getColumn(name.c_str());
        if (column.isNull()) return std::nullopt;
        return column.getString();
    } catch (const SQLite::Exception&) {
        return std::nullopt;
    }
}

void DB::ResultSet::close() { statement_.reset(); }

DB::~DB() = default;

namespace {

// Masks an extended result code down to its primary code in the low byte, so the extended variants
// of SQLITE_CORRUPT also count as damage.
bool isDamage(const SQLite::Exception& e) {
    const int code = e.getErrorCode() & 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// Puts the seed in place of a missing file. A copy cut short (a full disk) is removed, so
// SQLite starts an empty file there instead of opening a torn one.
void copySeed(const fs::path& path) {
    const fs::path seed = base::Bundle::main().resourcePath("velnor.db");
    base::logDebug(seed.string());
    std::error_code ec;
    // The error_code overload reports failure instead of throwing; any failure is logged and the
    // partial target is removed.
    fs::copy_file(seed, path, ec);
    if (ec) {
        base::logError("error: " + ec.message() + " (copying " + seed.string() + " to " + path.string() +
                       ")");
        std::error_code ignored;
        fs::remove(path, ignored);
    }
}

// Moves the file and its journals to "<name>.damaged-<time>"; the new name, or empty when
// the file could not be moved.
fs::path moveAside(const fs::path& path) {
    // The stamp is local time to the second, so a second damaged file in the same second would
    // reuse the name; the loop below appends -2, -3 and so on until the name is free.
    const std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", std::localtime(&now));
    fs::path aside = path.string() + ".damaged-" + stamp;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n)
        aside = path.string() + ".damaged-" + stamp + "-" + std::to_string(n);
    // When the rename fails, the caller has to keep the file where it is, so the empty result
    // tells it not to seed over the damaged file.
    fs::rename(path, aside, ec);
    if (ec) {
        base::logError("could not move " + path.string() + " aside: " + ec.message());
        return {};
    }
    // A journal left beside the old file must not be played into the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const fs::path side = path.string() + suffix;
        // Journal renames are best effort: an error here still leaves the main file moved and
        // returns the aside name.
        if (fs::exists(side, ec)) fs::rename(side, aside.string() + suffix, ec);
    }
    return aside;
}

}  // namespace

// isNew decides whether createTable runs: true when the file was just seeded, holds no sys_conf,
// or was replaced after damage. A file examined as usable is never rewritten.
std::unique_ptr<DB> DB::initVelnorDb(bool trace) {
    const fs::path path = base::Folders::documents() / "velnor.db";
    std::error_code ec;
    bool isNew = !fs::exists(path, ec);
    // A failed copy leaves no file; OPEN_CREATE then makes the open below create an empty one, and
    // createTable fills it because isNew is still true.
    if (isNew) copySeed(path);
    std::unique_ptr<DB> db(new DB());
    // A failed open still returns the DB, closed, so the caller sees isOpen() false and can read
    // lastErrorMessage().
    if (!db->open(path.string(), trace)) {
        base::logError("Failed to open database. " + path.string() + ": " + db->lastErrorMessage());
        return db;
    }
    if (!isNew) {
        std::string why;
        switch (db->examine(why)) {
            case Health::Usable:
                break;
            case Health::NoTable:
                // A file left empty (a first launch on a full disk, say) or made by someone else.
                base::logWarning(path.string() +
                                 " has no table sys_conf; it is created with the default rows");
                isNew = true;
                break;
            case Health::Damaged: {
                // Closed before the rename, so no open handle is left on the file being moved.
                db->close();
                const fs::path aside = moveAside(path);
                // The rename failed, so the damaged file is reopened as it is and isNew stays
                // false; createTable does not overwrite its data.
                if (aside.empty()) {
                    db->open(path.string(), trace);
                    break;
                }
                base::logError(path.string() + " is not a usable settings database (" + why +
                               "); moved aside to " + aside.string() + " and started afresh");
                // The seed replaces the moved file; if the copy fails, open creates an empty file
                // and createTable still builds sys_conf.
                copySeed(path);
                if (!db->open(path.string(), trace)) {
                    base::logError("Failed to open database. " + path.string() + ": " +
                                   db->lastErrorMessage());
                    return db;
                }
                isNew = true;
                break;
            }
            case Health::Unknown:
                // Busy or unreadable for now: the file is kept; what fails is logged as it fails.
                base::logWarning("could not examine " + path.string() + ": " + why);
                break;
        }
    }
    // createTable drops any existing sys_conf first, so it runs only for files judged new.
    if (isNew && !db->createTable()) {
        base::logError("could not create the table sys_conf in " + path.string() + ": " +
                       db->lastErrorMessage());
    }
    return db;
}

// Checks in this order: integrity, then whether sys_conf exists, then its columns. Only the first
// quick_check row is read, and any first row other than "ok" marks the file as damaged.
DB::Health DB::examine(std::string& why) {
    try {
        SQLite::Statement check(*db_, "PRAGMA quick_check");
        if (check.executeStep() && check.getColumn(0).getString() != "ok") {
            why = "quick_check: " + check.getColumn(0).getString();
            return Health::Damaged;
        }
        SQLite::Statement table(*db_,
                                "select type from sqlite_master where name = 'sys_conf' collate nocase");
        // No row means no object named sys_conf in any letter case; that is a missing table, not
        // damage.
        if (!table.executeStep()) return Health::NoTable;
        // An index or view with this name shares the table namespace and would make "create table
        // sys_conf" fail, so it counts as damage.
        if (table.getColumn(0).getString() != "table") {
            why = "sys_conf is not a table";
            return Health::Damaged;
        }
        bool name = false, val = false;
        SQLite::Statement columns(*db_, "PRAGMA table_info(sys_conf)");
        // Extra columns are allowed; only name and val have to be present, because every statement
        // on sys_conf uses just those two.
        while (columns.executeStep()) {
            const std::string column = columns.getColumn("name").getString();
            name = name || column == "name";
            val = val || column == "val";
        }
        if (!name || !val) {
            why = "sys_conf has no columns name and val";
            return Health::Damaged;
        }
        return Health::Usable;
    } catch (const SQLite::Exception& e) {
        why = e.what();
        // Busy or locked errors are not NOTADB or CORRUPT, so they end up as Unknown and a file
        // that is only in use is never moved aside.
        return isDamage(e) ? Health::Damaged : Health::Unknown;
    }
}

bool DB::createTable() {
    if (!db_) return false;
    try {
        // An uncommitted SQLiteCpp transaction rolls back in its destructor, so an exception
        // partway through leaves the old table and its rows as they were.
        SQLite::Transaction transaction(*db_);
        db_->exec("drop table if exists sys_conf;");
        db_->exec(kCreateTable);
        for (const auto& [name, val] : defaultRows()) {
            SQLite::Statement insert(*db_, "insert into sys_conf (name, val) values (?,?)");
            insert.bind(1, name);
            insert.bind(2, val);
            insert.exec();
        }
        transaction.commit();
        lastError_.clear();
        return true;
    } catch (const SQLite::Exception& e) {
        lastError_ = e.what();
        return false;
    }
}

// path and trace are recorded before the attempt, so path() names the file even after a failed
// open. OPEN_CREATE turns a missing file into an empty database instead of an error.
bool DB::open(const std::string& path, bool trace) {
    trace_ = trace;
    path_ = path;
    try {
        db_ = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        if (trace) sqlite3_trace_v2(db_->getHandle(), SQLITE_TRACE_STMT, traceStatement, nullptr);
        lastError_.clear();
        return true;
    } catch (const SQLite::Exception& e) {
        lastError_ = e.what();
        if (trace) base::logError(std::string("sqlite: ") + e.what());
        db_.reset();
        return false;
    }
}

// Prepares, binds and runs to completion in one try; a failure in any of the three sets lastError_
// and returns false.
bool DB::executeUpdate(const std::string& sql, const std::vector<Param>& params) {
    if (!db_) return false;
    try {
        SQLite::Statement st(*db_, sql);
        bindAll(st, params);
        st.exec();
        lastError_.clear();
        return true;
    } catch (const SQLite::Exception& e) {
        lastError_ = e.what();
        if (trace_) base::logError(std::string("sqlite: ") + e.what());
        return false;
    }
}

// Only prepares and binds. Rows come later through ResultSet::next, so an error during a step
// shows in the log but not in lastErrorMessage().
std::unique_ptr<DB::ResultSet> DB::executeQuery(const std::string& sql, const std::vector<Param>& params) {
    if (!db_) return nullptr;
    try {
        auto st = std::make_unique<SQLite::Statement>(*db_, sql);
        bindAll(*st, params);
        lastError_.clear();
        return std::make_unique<ResultSet>(std::move(st));
    } catch (const SQLite::Exception& e) {
        lastError_ = e.what();
        if (trace_) base::logError(std::string("sqlite: ") + e.what());
        return nullptr;
    }
}

// Later statements on this DB return false or null; open is private, so only initVelnorDb reopens
// a handle.
void DB::close() { db_.reset(); }
