#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

// The application's handle on its settings database "velnor.db" in the Documents folder.
// Every access opens a new handle and closes it afterwards. Failures are logged and
// reported as false or empty results; nothing here throws.
class DB {
public:
    using Param = std::optional<std::string>;  // none binds SQL NULL

    // One step through the rows of a query.
    class ResultSet {
    public:
        explicit ResultSet(std::unique_ptr<SQLite::Statement> statement);
        ~ResultSet();
        bool next();
        // The column of the current row as text; none for SQL NULL or an unknown column.
        std::optional<std::string> stringForColumn(const std::string& name) const;
        void close();

    private:
        std::unique_ptr<SQLite::Statement> statement_;
    };

    // Opens Documents/velnor.db, creating it from the bundle's seed on first use (and then
    // recreating the table sys_conf with its default rows). The handle is returned open or
    // not; `trace` switches on error logging and statement tracing.
    static std::unique_ptr<DB> initVelnorDb(bool trace);

    ~DB();
    bool isOpen() const { return db_ != nullptr; }
    bool executeUpdate(const std::string& sql, const std::vector<Param>& params = {});
    // None when the database is closed or the statement fails.
    std::unique_ptr<ResultSet> executeQuery(const std::string& sql, const std::vector<Param>& params = {});
    void close();

    static const char* const kCreateTable;
    // The rows sys_conf starts with, in order.
    static const std::vector<std::pair<std::string, std::string>>& defaultRows();

private:
    DB() = default;
    bool open(const std::string& path, bool trace);
    std::unique_ptr<SQLite::Database> db_;
    bool trace_ = false;
};
