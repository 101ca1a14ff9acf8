#include "DemoSchema.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>
#include <string>

namespace demo {

namespace {

// One row per module. `version` counts how many of that module's schema steps have run on the
// file.
constexpr const char* kModuleVersions = R"sql(
CREATE TABLE module_versions (
  module  TEXT PRIMARY KEY,
  version INTEGER NOT NULL CHECK (version >= 0)
);
)sql";

int tableCount(SQLite::Database& db) {
    return db.execAndGet("SELECT count(*) FROM sqlite_master WHERE type = 'table'").getInt();
}

// The version of the module's tables in the file; nullopt while the file never had the module.
std::optional<int> moduleVersion(SQLite::Database& db, std::string_view module) {
    SQLite::Statement query(db, "SELECT version FROM module_versions WHERE module = ?");
    query.bind(1, std::string(module));
    if (!query.executeStep()) return std::nullopt;
    return query.getColumn(0).getInt();
}

void setModuleVersion(SQLite::Database& db, std::string_view module, int version) {
    SQLite::Statement update(db,
                             "INSERT INTO module_versions (module, version) VALUES (?, ?) "
                             "ON CONFLICT (module) DO UPDATE SET version = excluded.version");
    update.bind(1, std::string(module));
    update.bind(2, version);
    update.exec();
}

// The first server kept everything in one schema of user_version 1: the shop's and the
// account module's first steps, filled in with their sample data.
void adoptFirstLayout(SQLite::Database& db) {
    // A file marked 1 must hold the first server's account, session and code tables; otherwise it
    // is refused before anything is written.
    if (!db.tableExists("accounts") || !db.tableExists("sessions") || !db.tableExists("codes")) {
        throw SQLite::Exception("the file is a database of something else, not of merchant-demo-server");
    }
    db.exec(kModuleVersions);
    setModuleVersion(db, "shop", 1);
    setModuleVersion(db, "account", 1);
}

}  // namespace

void DemoSchema::install(SQLite::Database& db, const std::vector<std::unique_ptr<DemoModule>>& modules,
                         const DemoSeed& seed) {
    // IMMEDIATE takes the write lock at the start, so the version read below cannot change before
    // this transaction writes.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    const int layout = db.execAndGet("PRAGMA user_version").getInt();
    if (layout > kLayoutVersion) {
        throw SQLite::Exception("the database was written by a newer merchant-demo-server");
    }
    if (layout == 0) {
        // A new file has no tables; one with tables of its own belongs to something else.
        if (tableCount(db) > 0) {
            throw SQLite::Exception("the file is a database of something else, not of merchant-demo-server");
        }
        db.exec(kModuleVersions);
    } else if (layout == 1) {
        adoptFirstLayout(db);
    } else if (!db.tableExists("module_versions")) {
        throw SQLite::Exception("the database has no record of its module versions");
    }

    for (const auto& module : modules) {
        const std::vector<std::string_view> steps = module->schemaSteps();
        const std::optional<int> recorded = moduleVersion(db, module->name());
        // A module absent from module_versions counts as version 0, so all its steps run. Example:
        // a module with 3 steps recorded at 1 runs steps[1] and steps[2], then is recorded as 3.
        const int have = recorded.value_or(0);
        // More recorded steps than this server has means the module's tables have a shape this
        // server does not know.
        if (have > static_cast<int>(steps.size())) {
            throw SQLite::Exception("the database was written by a newer merchant-demo-server (module " +
                                    std::string(module->name()) + " is at version " + std::to_string(have) +
                                    ")");
        }
        for (std::size_t step = static_cast<std::size_t>(have); step < steps.size(); ++step) {
            db.exec(std::string(steps[step]));
        }
        // Seeding comes after the steps so its tables exist. Only a module with no row is seeded,
        // so modules adopted from layout 1 keep their data and get no second seed.
        if (!recorded) module->seed(db, seed);
        // The row is rewritten only when it is new or behind.
        if (!recorded || have < static_cast<int>(steps.size())) {
            setModuleVersion(db, module->name(), static_cast<int>(steps.size()));
        }
    }
    // Reached only after every module has succeeded, so a failed start leaves the old user_version
    // in place.
    db.exec("PRAGMA user_version = " + std::to_string(kLayoutVersion));
    transaction.commit();
}

}  // namespace demo
