#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "DemoOptions.h"
#include "DemoRouter.h"

namespace SQLite {
class Database;
}

namespace demo {

// What a module's sample data is made with: the command line (the sample account) and the
// time of the first start.
struct DemoSeed {
    const DemoOptions& options;
    std::int64_t now = 0;  // seconds since the epoch
};

// One part of the demo server: the calls of one module of the platform's server (their
// routes), the tables they keep and the sample data in them. Modules build on the shared
// shop (ShopModule) and may refer to the tables of the modules listed before them (see
// DemoModules.cpp and "Adding a module" in README.md).
class DemoModule {
public:
    virtual ~DemoModule() = default;

    // The module's name in the data file's record of module versions; never changes.
    virtual std::string_view name() const = 0;

    // The module's tables as a list of steps: step i takes the module from version i to
    // version i + 1. A data file gets the steps it has not had yet, so a later step is
    // how a module adds tables or columns to an existing file. Steps are only ever
    // appended, never changed once released.
    virtual std::vector<std::string_view> schemaSteps() const { return {}; }

    // Fills in the sample data, once: right after the module's first steps ran on a file
    // (a new file, or an existing one that did not have this module yet).
    virtual void seed(SQLite::Database& /*db*/, const DemoSeed& /*seed*/) const {}

    // The module's calls.
    virtual void addRoutes(DemoRouter& /*router*/) {}
};

}  // namespace demo
