#pragma once

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "FreshInstall.h"

// A fresh data folder and an empty keyring for each test; the configuration object is
// rebuilt from disk by the first sharedInstance() of the test ("a launch").
class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override { dataRoot = freshInstall(); }
    void TearDown() override {
        GlobalVariables::resetSharedInstanceForTesting();
        std::filesystem::remove_all(dataRoot);
    }

    std::filesystem::path dbPath() const { return dataRoot / "Documents" / "velnor.db"; }

    // A database left by an earlier installation, with these rows in this order.
    void writeEarlierDatabase(const std::vector<std::pair<std::string, std::string>>& rows) {
        support::writeSysConf(dataRoot, rows);
    }

    std::vector<std::pair<std::string, std::string>> rows() const {
        std::vector<std::pair<std::string, std::string>> out;
        SQLite::Database db(dbPath().string(), SQLite::OPEN_READONLY);
        SQLite::Statement st(db, "select name, val from sys_conf order by id");
        while (st.executeStep()) out.emplace_back(st.getColumn(0).getString(), st.getColumn(1).getString());
        return out;
    }

    std::string rowValue(const std::string& name) const {
        std::string found = "<none>";
        for (const auto& [n, v] : rows()) {
            if (n == name) found = v;
        }
        return found;
    }

    std::filesystem::path dataRoot;
};
