#pragma once

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/Folders.h"
#include "core/GlobalVariables.h"
#include "kit/SecureStore.h"

// A fresh data folder and an empty keyring for each test; the configuration object is
// rebuilt from disk by the first sharedInstance() of the test ("a launch").
class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dataRoot = std::filesystem::temp_directory_path() /
                   ("merchant-core-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataRoot);
        base::Folders::setDataRoot(dataRoot);
        // Test processes run in parallel against one keyring: each keeps to its own items.
        kit::SecureStore::setDefaultService("com.velnor.merchant.test." + std::to_string(::getpid()));
        kit::SecureStore store;
        store.remove("user_pwd");
        store.remove("session_id");
        GlobalVariables::resetSharedInstanceForTesting();
    }
    void TearDown() override {
        GlobalVariables::resetSharedInstanceForTesting();
        std::filesystem::remove_all(dataRoot);
    }

    std::filesystem::path dbPath() const { return dataRoot / "Documents" / "velnor.db"; }

    // A database left by an earlier installation, with these rows in this order.
    void writeEarlierDatabase(const std::vector<std::pair<std::string, std::string>>& rows) {
        std::filesystem::create_directories(dataRoot / "Documents");
        SQLite::Database db(dbPath().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("create table sys_conf(id integer PRIMARY KEY autoincrement, name nvarchar(60) NULL,"
                "val nvarchar(2000));");
        for (const auto& [name, val] : rows) {
            SQLite::Statement st(db, "insert into sys_conf (name, val) values (?,?)");
            st.bind(1, name);
            st.bind(2, val);
            st.exec();
        }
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
