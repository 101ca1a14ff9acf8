#pragma once

#include <memory>
#include <vector>

#include "DemoModule.h"

namespace SQLite {
class Database;
}

namespace demo {

// The layout of a data file: which version of each module's tables it holds (table
// module_versions), brought up to date at every start.
class DemoSchema {
public:
    // The file layout this server writes into PRAGMA user_version. Version 1 was the
    // first server's single schema, which is the shop's and the account module's first step.
    static constexpr int kLayoutVersion = 2;

    // In one transaction: runs every module's steps that the file has not had, in the
    // order of `modules`, and seeds each module that is new to the file. Throws
    // SQLite::Exception for a file of something else, or one written by a newer server
    // (a layout or module version this server does not know); the file is then unchanged.
    static void install(SQLite::Database& db, const std::vector<std::unique_ptr<DemoModule>>& modules,
                        const DemoSeed& seed);
};

}  // namespace demo
