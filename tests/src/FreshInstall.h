#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/Folders.h"
#include "core/GlobalVariables.h"
#include "kit/SecureStore.h"

// A data folder of the running test's own, empty, and an empty keyring: the state of a new
// installation. The configuration object is rebuilt from disk by its next sharedInstance().
inline std::filesystem::path freshInstall() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto root = std::filesystem::temp_directory_path() /
                      ("merchant-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name());
    std::filesystem::remove_all(root);
    base::Folders::setDataRoot(root);
    // Test processes run in parallel against one keyring: each keeps to its own items.
    kit::SecureStore::setDefaultService("com.velnor.merchant.test." + std::to_string(::getpid()));
    kit::SecureStore store;
    store.remove("user_pwd");
    store.remove("session_id");
    GlobalVariables::resetSharedInstanceForTesting();
    return root;
}

// Documents/velnor.db as an earlier run left it: the table sys_conf with these rows in order.
inline void writeSysConf(const std::filesystem::path& root,
                         const std::vector<std::pair<std::string, std::string>>& rows) {
    std::filesystem::create_directories(root / "Documents");
    SQLite::Database db((root / "Documents" / "velnor.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("create table sys_conf(id integer PRIMARY KEY autoincrement, name nvarchar(60) NULL,val nvarchar(2000));");
    for (const auto& [name, val] : rows) {
        SQLite::Statement st(db, "insert into sys_conf (name, val) values (?,?)");
        st.bind(1, name);
        st.bind(2, val);
        st.exec();
    }
}
