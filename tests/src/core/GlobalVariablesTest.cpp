#include "core/GlobalVariables.h"

#include "CoreFixture.h"
#include "base/Log.h"
#include "core/DB.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

class GlobalVariablesTest : public CoreFixture {};

TEST_F(GlobalVariablesTest, FirstLaunchCreatesTheDefaultRowsAndASecondKeepsThem) {
    auto app = GlobalVariables::sharedInstance();
    ASSERT_TRUE(std::filesystem::exists(dbPath()));
    EXPECT_EQ(rows(), DB::defaultRows());
    EXPECT_FALSE(app->is_login());
    EXPECT_EQ(app->session_id(), "");
    EXPECT_EQ(app->device_token(), "");
    EXPECT_EQ(app->velnorPwdbyZbar(), "");
    EXPECT_FALSE(app->isLoginClean());
    EXPECT_EQ(app->config()["region_version"], "0");

    app->setSysConf("user_name", "first");
    app->setSysConf("user_name", "second");
    app->setSysConf("extra", "kept");
    GlobalVariables::resetSharedInstanceForTesting();

    app = GlobalVariables::sharedInstance();
    auto after = rows();
    ASSERT_EQ(after.size(), 13u);
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [](auto& r) { return r.first == "user_name"; }), 1);
    EXPECT_EQ(rowValue("user_name"), "second");
    EXPECT_EQ(after.back(), std::make_pair(std::string("extra"), std::string("kept")));
    EXPECT_TRUE(app->is_login());
    EXPECT_EQ(app->user_name(), "second");
}

TEST_F(GlobalVariablesTest, TableRowsOverrideTheShippedConfigurationOnlyWhereAllowed) {
    // The shipped plist: host "", domain "127.0.0.1:8080", api "biz/index.php",
    // versionCode "1", version_name "V1.0.0", umengKey "5541c2b767e58e0cf6001234".
    struct Case {
        const char* what;
        Rows rows;
        std::string url, versionCode, other;
    } cases[] = {
        {"empty address rows keep the plist", {{"host", ""}, {"domain", ""}, {"api", ""}, {"versionCode", ""}},
         "http://127.0.0.1:8080/biz/index.php?", "1", ""},
        {"non-empty rows replace it, with a host label",
         {{"host", "m"}, {"domain", "example.org"}, {"api", "v2/api.php"}, {"versionCode", "9"}},
         "http://m.example.org/v2/api.php?", "9", ""},
        {"push key and version name never change; other rows are copied",
         {{"umengKey", "other"}, {"version_name", "V9"}, {"region_version", "3"}, {"misc", ""}},
         "http://127.0.0.1:8080/biz/index.php?", "1", "3"},
        {"the last row of a name wins", {{"domain", "a.org"}, {"domain", "b.org"}, {"domain", ""}},
         "http://b.org/biz/index.php?", "1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dataRoot);
        writeEarlierDatabase(c.rows);
        GlobalVariables::resetSharedInstanceForTesting();
        auto app = GlobalVariables::sharedInstance();
        EXPECT_EQ(app->system_url(), c.url);
        EXPECT_EQ(app->versionCode(), c.versionCode);
        EXPECT_EQ(app->umengKey(), "5541c2b767e58e0cf6001234");
        EXPECT_EQ(app->version_name(), "V1.0.0");
        if (!c.other.empty()) {
            EXPECT_EQ(app->config()["region_version"], c.other);
            EXPECT_EQ(app->config()["umengKey"], "other");
            EXPECT_EQ(app->config()["misc"], "");
        }
    }
}

TEST_F(GlobalVariablesTest, SeveralRowsOfOneNameTheLastSetsTheFieldAndAWriteChangesAll) {
    writeEarlierDatabase({{"user_name", "old"}, {"user_name", "newest"}});
    auto app = GlobalVariables::sharedInstance();
    EXPECT_EQ(app->user_name(), "newest");
    app->setSysConf("user_name", "both");
    EXPECT_EQ(rows(), (Rows{{"user_name", "both"}, {"user_name", "both"}}));
    app->setSysConf("", "ignored");
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(GlobalVariablesTest, SecretsLeftInTheTableMoveToTheKeyring) {
    writeEarlierDatabase({{"user_name", "shop"}, {"user_pwd", "stale"}, {"user_pwd", "s3cret"},
                          {"session_id", "sess-42"}});
    auto app = GlobalVariables::sharedInstance();
    EXPECT_EQ(app->user_pwd(), "s3cret");
    EXPECT_EQ(app->session_id(), "sess-42");
    EXPECT_EQ(rows(), (Rows{{"user_name", "shop"}, {"user_pwd", ""}, {"user_pwd", ""}, {"session_id", ""}}));
    kit::SecureStore store;
    EXPECT_EQ(store.read("user_pwd").value, "s3cret");
    EXPECT_EQ(store.read("session_id").value, "sess-42");

    GlobalVariables::resetSharedInstanceForTesting();
    EXPECT_EQ(GlobalVariables::sharedInstance()->user_pwd(), "s3cret") << "read back from the keyring";
}

TEST_F(GlobalVariablesTest, AccountSetterKeepsThePasswordInTheKeyringAndSignOutKeepsTheSession) {
    base::LogCapture log;
    auto app = GlobalVariables::sharedInstance();
    app->setSessionId("sess-1");
    app->setUserInfo("", "shop", "pw-from-server", "", "", "");
    EXPECT_TRUE(app->is_login());
    EXPECT_EQ(kit::SecureStore().read("user_pwd").value, "pw-from-server");
    EXPECT_EQ(rowValue("user_pwd"), "");
    EXPECT_EQ(rowValue("user_name"), "shop");

    app->setUserInfo("", "", "", "", "", "");
    EXPECT_FALSE(app->is_login());
    EXPECT_FALSE(kit::SecureStore().read("user_pwd").value.has_value());
    EXPECT_EQ(app->session_id(), "sess-1");
    EXPECT_EQ(kit::SecureStore().read("session_id").value, "sess-1");
    for (const char* name : {"user_id", "user_name", "user_tel", "supplier_name", "supplier_id"}) {
        EXPECT_EQ(rowValue(name), "") << name;
    }
    EXPECT_FALSE(log.contains("pw-from-server"));
    EXPECT_FALSE(log.contains("sess-1"));
}

TEST_F(GlobalVariablesTest, UnreadableDatabaseLeavesThePlistConfigurationAndSignedOut) {
    std::filesystem::create_directories(dbPath());  // a folder where the file should be
    base::LogCapture log;
    auto app = GlobalVariables::sharedInstance();
    EXPECT_TRUE(log.contains("Failed to open database."));
    EXPECT_FALSE(app->is_login());
    EXPECT_EQ(app->system_url(), "http://127.0.0.1:8080/biz/index.php?");
    app->setSysConf("user_name", "x");
    EXPECT_TRUE(log.contains("executeUpdate error"));
}

TEST(GlobalVariablesText, ToValueAndIsPureInt) {
    EXPECT_EQ(GlobalVariables::toValue(std::optional<std::string>()), "");
    EXPECT_EQ(GlobalVariables::toValue(nlohmann::json(nullptr)), "");
    EXPECT_EQ(GlobalVariables::toValue(nlohmann::json(12)), "") << "a number object has no length";
    EXPECT_EQ(GlobalVariables::toValue(nlohmann::json("")), "");
    EXPECT_EQ(GlobalVariables::toValue(nlohmann::json("0123")), "0123");
    EXPECT_EQ(GlobalVariables::toValue(std::optional<std::string>("abc")), "abc");
    EXPECT_TRUE(GlobalVariables::isPureInt("42"));
    EXPECT_FALSE(GlobalVariables::isPureInt("4a"));
}

}  // namespace
