/*
 * Tests of how GlobalVariables builds its settings at launch from the sys_conf table, the shipped
 * configuration and the keyring. Each test writes or damages the database under CoreFixture's
 * fresh data folder. It then "launches" by calling resetSharedInstanceForTesting() and
 * sharedInstance(), and checks the fields, the table rows, the keyring and the captured log.
 * FullDisk lowers the process's file-size limit so that writes fail the way they do on a full
 * disk. Loops over cases reset the shared instance and remove the data folder between cases, so
 * each case is a new installation.
 */
#include "core/GlobalVariables.h"

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>

#include "CoreFixture.h"
#include "base/Log.h"
#include "core/DB.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

class GlobalVariablesTest : public CoreFixture {
protected:
    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        // Reads the whole file as bytes, so a damaged database can be compared byte for byte.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void writeFile(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // An address configured now and a sign-in now are there at the next launch.
    static void expectSettingsSurviveARestart() {
        auto app = GlobalVariables::sharedInstance();
        EXPECT_TRUE(app->setSysConf("domain", "10.1.2.3:8088"));
        app->setUserInfo("", "shop", "pw-token", "", "", "");
        GlobalVariables::resetSharedInstanceForTesting();
        app = GlobalVariables::sharedInstance();
        EXPECT_EQ(app->system_url(), "http://10.1.2.3:8088/biz/index.php?");
        EXPECT_EQ(app->user_name(), "shop");
        EXPECT_EQ(app->user_pwd(), "pw-token");
    }
    // The files put aside beside velnor.db.
    std::vector<std::filesystem::path> movedAside() const {
        std::vector<std::filesystem::path> out;
        for (const auto& entry : std::filesystem::directory_iterator(dbPath().parent_path())) {
            // rfind with position 0 is a starts-with test on the file name.
            if (entry.path().filename().string().rfind("velnor.db.damaged-", 0) == 0)
                out.push_back(entry.path());
        }
        return out;
    }
};

// While it lives, no file of this process grows beyond `bytes`: writes past it fail as
// they do on a full disk.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        // SIGXFSZ is ignored first, so a write past the limit fails with an error instead of
        // killing the test process.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        // Only the soft limit is lowered; the saved limits are put back in reverse order when the
        // object is destroyed.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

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

    // Writing the same name twice updates its one row instead of adding a second row, and a new
    // name is added at the end of the table.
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

// Each case gives the URL and versionCode expected from the rows, and, when non-empty, the
// region_version expected in config().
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
        // Removing the folder gives each case a database holding only its own rows.
        std::filesystem::remove_all(dataRoot);
        writeEarlierDatabase(c.rows);
        GlobalVariables::resetSharedInstanceForTesting();
        auto app = GlobalVariables::sharedInstance();
        EXPECT_EQ(app->system_url(), c.url);
        EXPECT_EQ(app->versionCode(), c.versionCode);
        EXPECT_EQ(app->umengKey(), "5541c2b767e58e0cf6001234");
        EXPECT_EQ(app->version_name(), "V1.0.0");
        // Only the third case copies extra rows. There, config() holds the row for umengKey while
        // umengKey() still returns the shipped key.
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
    // A write updates every row of the name, not only the last one that was read.
    EXPECT_EQ(rows(), (Rows{{"user_name", "both"}, {"user_name", "both"}}));
    // An empty name is ignored, so no row is added.
    app->setSysConf("", "ignored");
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(GlobalVariablesTest, SecretsLeftInTheTableMoveToTheKeyring) {
    writeEarlierDatabase({{"user_name", "shop"}, {"user_pwd", "stale"}, {"user_pwd", "s3cret"},
                          {"session_id", "sess-42"}});
    auto app = GlobalVariables::sharedInstance();
    EXPECT_EQ(app->user_pwd(), "s3cret");
    EXPECT_EQ(app->session_id(), "sess-42");
    // The secret rows are blanked in place, not deleted, so the row count and order stay the same;
    // the last user_pwd row is the one moved.
    EXPECT_EQ(rows(), (Rows{{"user_name", "shop"}, {"user_pwd", ""}, {"user_pwd", ""}, {"session_id", ""}}));
    kit::SecureStore store;
    EXPECT_EQ(store.read("user_pwd").value, "s3cret");
    EXPECT_EQ(store.read("session_id").value, "sess-42");

    // After a restart the table holds only blanks, so the password can only have come from the
    // keyring.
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

    // Signing out clears the account rows and the password, but keeps the session in memory and in
    // the keyring.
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
    // A directory at the database path makes the open fail, so the shipped configuration is used
    // and later writes are logged as errors.
    std::filesystem::create_directories(dbPath());  // a folder where the file should be
    base::LogCapture log;
    auto app = GlobalVariables::sharedInstance();
    EXPECT_TRUE(log.contains("Failed to open database."));
    EXPECT_FALSE(app->is_login());
    EXPECT_EQ(app->system_url(), "http://127.0.0.1:8080/biz/index.php?");
    app->setSysConf("user_name", "x");
    EXPECT_TRUE(log.contains("executeUpdate error"));
}

TEST_F(GlobalVariablesTest, ADamagedDatabaseIsRepairedAndLaterSettingsSurviveARestart) {
    const std::string seed = readFile(base::Bundle::main().resourcePath("velnor.db"));
    const auto otherDatabase = [this](const char* sql) {
        std::filesystem::create_directories(dbPath().parent_path());
        SQLite::Database db(dbPath().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(sql);
    };
    struct Case {
        const char* what;
        std::function<void()> make;
        // A valid SQLite file that lacks the table gets the table added in place. A file that
        // cannot be used as a settings database is first moved aside to velnor.db.damaged-*.
        bool movedAside;
    } cases[] = {
        {"an empty file", [&] { writeFile(dbPath(), ""); }, false},
        {"a database of another program", [&] { otherDatabase("create table other(x);"); }, false},
        {"a truncated copy of the seed", [&] { writeFile(dbPath(), seed.substr(0, 4096)); }, true},
        {"a torn last page", [&] { writeFile(dbPath(), seed.substr(0, seed.size() - 200)); }, true},
        {"garbage", [&] { writeFile(dbPath(), std::string(5000, '\x5a')); }, true},
        {"a sys_conf of other columns", [&] { otherDatabase("create table sys_conf(a, b);"); }, true},
        {"a view named sys_conf",
         [&] { otherDatabase("create view sys_conf as select 1 as name, 2 as val;"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The old instance is reset before the folder is removed, and the password is cleared so
        // that is_login() starts false.
        GlobalVariables::resetSharedInstanceForTesting();
        std::filesystem::remove_all(dataRoot);
        kit::SecureStore().remove("user_pwd");
        c.make();
        // The bytes are read before the launch, so the file moved aside can be compared with
        // exactly what was damaged.
        const std::string damaged = readFile(dbPath());
        base::LogCapture log;

        auto app = GlobalVariables::sharedInstance();
        EXPECT_FALSE(app->is_login());
        EXPECT_EQ(rows(), DB::defaultRows()) << "the table is there with its default rows";
        const auto aside = movedAside();
        if (c.movedAside) {
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(readFile(aside.front()), damaged) << "nothing of the old file is lost";
            EXPECT_TRUE(log.contains(dbPath().string() + " is not a usable settings database"));
            EXPECT_TRUE(log.contains(aside.front().string()));
        } else {
            EXPECT_TRUE(aside.empty());
            EXPECT_TRUE(log.contains(dbPath().string() + " has no table sys_conf"));
        }

        expectSettingsSurviveARestart();
        // A repaired database is used as it is after the restart: no second file is moved aside.
        EXPECT_EQ(movedAside().size(), aside.size()) << "a repaired file stays";
    }
}

TEST_F(GlobalVariablesTest, AFirstLaunchOnAFullDiskIsRepairedAtTheNextOne) {
    {
        // The scope ends the limit before the second launch, which then has room to create the
        // table.
        FullDisk full(4096);  // smaller than the seed
        base::LogCapture log;
        auto app = GlobalVariables::sharedInstance();
        EXPECT_TRUE(log.contains("could not create the table sys_conf in " + dbPath().string()));
        EXPECT_FALSE(app->setSysConf("domain", "10.1.2.3:8088"));
        EXPECT_TRUE(log.contains("executeUpdate error: domain in " + dbPath().string() + ": "));
        GlobalVariables::resetSharedInstanceForTesting();
    }
    GlobalVariables::sharedInstance();
    EXPECT_EQ(rows(), DB::defaultRows());
    expectSettingsSurviveARestart();
}

TEST_F(GlobalVariablesTest, ASecretThatCannotBeClearedFromTheTableIsClearedAtALaterLaunch) {
    writeEarlierDatabase({{"user_name", "shop"}, {"user_pwd", "s3cret"}, {"session_id", "sess-42"}});
    {
        // With a one-byte limit the secrets are still read from the table, but blanking the rows
        // fails and is logged. The rows are cleared at the next launch, once the limit is lifted.
        FullDisk full(1);  // not even a journal can be written
        base::LogCapture log;
        auto app = GlobalVariables::sharedInstance();
        EXPECT_EQ(app->user_pwd(), "s3cret");
        EXPECT_EQ(app->session_id(), "sess-42");
        for (const char* name : {"user_pwd", "session_id"}) {
            EXPECT_TRUE(
                log.contains("executeUpdate error: " + std::string(name) + " in " + dbPath().string() + ": "))
                << name;
            EXPECT_TRUE(log.contains("could not clear " + std::string(name) +
                                     " from sys_conf; retried at the next launch"));
        }
        EXPECT_FALSE(log.contains("s3cret"));
        GlobalVariables::resetSharedInstanceForTesting();
    }
    EXPECT_EQ(rowValue("user_pwd"), "s3cret") << "still in the table";
    auto app = GlobalVariables::sharedInstance();
    EXPECT_EQ(rows(), (Rows{{"user_name", "shop"}, {"user_pwd", ""}, {"session_id", ""}}));
    EXPECT_EQ(app->user_pwd(), "s3cret");
    EXPECT_EQ(kit::SecureStore().read("session_id").value, "sess-42");
}

TEST_F(GlobalVariablesTest, AStoredAccountNoRequestCouldCarryIsDroppedAtLaunch) {
    struct Case {
        const char* what;
        std::string name, password, session;
        bool signedIn;
    } cases[] = {
        {"a session of 1 MB", "shop", "pw-token", std::string(1024 * 1024, 's'), true},
        {"a credential of 1 MB", "shop", std::string(1024 * 1024, 'p'), "sess-1", false},
        {"a name of 65 characters", std::string(65, 'n'), "pw-token", "sess-1", false},
        {"a name with a line break", "sh\nop", "pw-token", "sess-1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GlobalVariables::resetSharedInstanceForTesting();
        std::filesystem::remove_all(dataRoot);
        writeEarlierDatabase({{"user_name", c.name}});
        kit::SecureStore store;
        store.store("user_pwd", c.password);
        store.store("session_id", c.session);
        auto app = GlobalVariables::sharedInstance();
        EXPECT_EQ(app->is_login(), c.signedIn);
        // Whatever is kept must pass the storable checks and match what the keyring and the table
        // hold.
        EXPECT_TRUE(GlobalVariables::isStorableSecret(app->session_id()));
        EXPECT_TRUE(GlobalVariables::isStorableSecret(app->user_pwd()));
        EXPECT_TRUE(GlobalVariables::isStorableUserName(app->user_name()));
        EXPECT_EQ(store.read("session_id").value.value_or(""), app->session_id());
        EXPECT_EQ(store.read("user_pwd").value.value_or(""), app->user_pwd());
        EXPECT_EQ(rowValue("user_name"), app->user_name());
    }
}

TEST(GlobalVariablesText, ToValueAndIsPureInt) {
    // An empty optional, JSON null, a JSON number and an empty string all give ""; "0123" keeps
    // its leading zero.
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
