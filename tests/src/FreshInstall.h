#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/Folders.h"
#include "core/GlobalVariables.h"
#include "kit/SecureStore.h"
#include "support/SysConf.h"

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
