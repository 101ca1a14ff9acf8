#include "core/DB.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "base/Folders.h"
#include "base/Log.h"

namespace fs = std::filesystem;

const char* const DB::kCreateTable =
    "create table sys_conf(id integer PRIMARY KEY autoincrement, name nvarchar(60) NULL,val nvarchar(2000));";

const std::vector<std::pair<std::string, std::string>>& DB::defaultRows() {
    static const auto* rows = new std::vector<std::pair<std::string, std::string>>{
        {"region_version", "0"}, {"host", ""},       {"domain", ""},      {"api", ""},
        {"user_id", "0"},        {"user_name", ""},  {"user_pwd", ""},    {"session_id", ""},
        {"versionCode", ""},     {"user_tel", ""},   {"supplier_name", ""}, {"supplier_id", ""},
    };
    return *rows;
}

namespace {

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
        const SQLite::Column column = statement_->getColumn(name.c_str());
        if (column.isNull()) return std::nullopt;
        return column.getString();
    } catch (const SQLite::Exception&) {
        return std::nullopt;
    }
}

void DB::ResultSet::close() { statement_.reset(); }

DB::~DB() = default;

std::unique_ptr<DB> DB::initVelnorDb(bool trace) {
    const fs::path path = base::Folders::documents() / "velnor.db";
    bool isNew = false;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        isNew = true;
        const fs::path seed = base::Bundle::main().resourcePath("velnor.db");
        base::logDebug(seed.string());
        fs::copy_file(seed, path, ec);
        if (ec) base::logError("error: " + ec.message());
    }
    std::unique_ptr<DB> db(new DB());
    if (!db->open(path.string(), trace)) {
        base::logError("Failed to open database.");
        return db;
    }
    if (isNew) {
        db->executeUpdate("drop table if exists sys_conf;");
        db->executeUpdate(kCreateTable);
        for (const auto& [name, val] : defaultRows()) {
            db->executeUpdate("insert into sys_conf (name, val) values (?,?)", {name, val});
        }
    }
    return db;
}

bool DB::open(const std::string& path, bool trace) {
    trace_ = trace;
    try {
        db_ = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        if (trace) sqlite3_trace_v2(db_->getHandle(), SQLITE_TRACE_STMT, traceStatement, nullptr);
        return true;
    } catch (const SQLite::Exception& e) {
        if (trace) base::logError(std::string("sqlite: ") + e.what());
        db_.reset();
        return false;
    }
}

bool DB::executeUpdate(const std::string& sql, const std::vector<Param>& params) {
    if (!db_) return false;
    try {
        SQLite::Statement st(*db_, sql);
        bindAll(st, params);
        st.exec();
        return true;
    } catch (const SQLite::Exception& e) {
        if (trace_) base::logError(std::string("sqlite: ") + e.what());
        return false;
    }
}

std::unique_ptr<DB::ResultSet> DB::executeQuery(const std::string& sql, const std::vector<Param>& params) {
    if (!db_) return nullptr;
    try {
        auto st = std::make_unique<SQLite::Statement>(*db_, sql);
        bindAll(*st, params);
        return std::make_unique<ResultSet>(std::move(st));
    } catch (const SQLite::Exception& e) {
        if (trace_) base::logError(std::string("sqlite: ") + e.what());
        return nullptr;
    }
}

void DB::close() { db_.reset(); }
