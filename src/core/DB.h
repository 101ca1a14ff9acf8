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
    // recreating the table sys_conf with its default rows). A file that holds no sys_conf
    // gets the table with its default rows; a file that is not a usable settings database
    // (not SQLite, damaged, or a sys_conf without its columns) is moved aside, with a log
    // line naming both paths, and a fresh one takes its place. The handle is returned open
    // or not; `trace` switches on error logging and statement tracing.
    static std::unique_ptr<DB> initVelnorDb(bool trace);

    ~DB();
    bool isOpen() const { return db_ != nullptr; }
    bool executeUpdate(const std::string& sql, const std::vector<Param>& params = {});
    // None when the database is closed or the statement fails.
    std::unique_ptr<ResultSet> executeQuery(const std::string& sql, const std::vector<Param>& params = {});
    void close();

    // The file of the handle, and why its last open or statement failed ("" after a success).
    const std::string& path() const { return path_; }
    const std::string& lastErrorMessage() const { return lastError_; }

    static const char* const kCreateTable;
    // The rows sys_conf starts with, in order.
    static const std::vector<std::pair<std::string, std::string>>& defaultRows();

private:
    // What a look at an existing file found.
    enum class Health { Usable, NoTable, Damaged, Unknown };

    DB() = default;
    bool open(const std::string& path, bool trace);
    // Drops and recreates sys_conf with the default rows, all or nothing.
    bool createTable();
    Health examine(std::string& why);
    std::unique_ptr<SQLite::Database> db_;
    std::string path_;
    std::string lastError_;
    bool trace_ = false;
};
