/*
 * Runs the whole demo stack for each test. SetUp makes a fresh temporary folder, points the
 * options at a database file inside it and calls start, which builds the database, then the
 * service over it, then the server over the service on a port the system picks. Helpers post form
 * bodies through a fresh client each time and add the session fields kept from the last successful
 * signIn. The service reads a clock frozen at the test's start plus an atomic offset. stop tears
 * the stack down in reverse order, and restart reopens the same file with whatever options_ holds
 * at that moment.
 */
#pragma once

// A demo server on a free port of 127.0.0.1 over a SQLite file in a fresh folder, and a
// client that talks to it as the application does.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DemoDatabase.h"
#include "DemoModules.h"
#include "DemoServer.h"
#include "DemoService.h"
#include "net/FormEncoding.h"

namespace demo_test {

namespace fs = std::filesystem;
using nlohmann::json;

// The sample data every test starts from (see README.md).
inline constexpr const char* kThreeLeft = "111122223333";     // 双人超值套餐, all stores, 3 uses
inline constexpr const char* kOneLeft = "444455556666";       // 四人欢聚套餐, 101 and 102, 1 of 2 left
inline constexpr const char* kUsedUp = "777788889999";        // 双人超值套餐, used up
inline constexpr const char* kOnlyBinjiang = "121212121212";  // 滨江店下午茶, store 103 only, 2 uses
// Serials for the biz_youhuiv calls: the first is unused and accepted at store 101, and the second
// is already spent.
inline constexpr const char* kYouhuiFree = "222200000001";
inline constexpr const char* kYouhuiUsed = "222200000002";
inline constexpr const char* kYouhuiRenmin = "222200000003";  // store 102 only
// Serials for the biz_eventv calls, laid out like the biz_youhuiv ones.
inline constexpr const char* kEventFree = "333300000001";     // store 101
inline constexpr const char* kEventUsed = "333300000002";
inline constexpr const char* kEventBinjiang = "333300000003";  // store 103 only

// One HTTP answer; http stays 0 and body stays null when no reply arrived.
struct Reply {
    int http = 0;
    json body;
};

class DemoServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the six X characters in place, so the array must be writable.
        char pattern[] = "/tmp/demo-server-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        options_.db = dir_ / "demo.db";
        options_.passwordIterations = kTestIterations;
        start();
    }

    void TearDown() override {
        stop();
        fs::remove_all(dir_);
    }

    void start() {
        db_ = std::make_unique<demo::DemoDatabase>(options_.db);
        service_ = std::make_unique<demo::DemoService>(*db_, options_, modules_());
        // The lambda reads the atomic offset on every call, so a test can move time while server
        // threads read it. It captures this, so the service must be dropped before the fixture
        // goes, which TearDown's stop ensures.
        service_->setClock([this] { return clockStart_ + clockOffset_.load(); });
        server_ = std::make_unique<demo::DemoServer>(*service_, limits_);
        ASSERT_TRUE(server_->start(0));
        ASSERT_GT(server_->port(), 0);
    }

    void stop() {
        // The server goes first and the database last, the reverse of the build order in start.
        server_.reset();
        service_.reset();
        db_.reset();
    }

    void restart() {
        stop();
        start();
    }

    // Parsing with exceptions off turns a non-JSON body into a discarded value, which then fails
    // the is_object check instead of throwing. A transport failure returns a Reply with http 0.
    Reply postBody(const std::string& body, const std::string& contentType = net::kFormContentType,
                   const std::string& path = "/biz/index.php") {
        httplib::Client client("127.0.0.1", server_->port());
        client.set_connection_timeout(5, 0);
        client.set_read_timeout(10, 0);
        auto result = client.Post(path.c_str(), body, contentType.c_str());
        if (!result) {
            ADD_FAILURE() << "no reply: " << httplib::to_string(result.error());
            return {};
        }
        Reply reply{result->status, json::parse(result->body, nullptr, false)};
        EXPECT_TRUE(reply.body.is_object()) << result->body;
        return reply;
    }

    // Posts a request with the keys the application's request client adds to each one.
    json post(net::Form form) {
        // These assignments come after the caller's keys, so they replace any session fields the
        // form already had; before any successful signIn they are empty strings.
        form["dev_type"] = std::string("ios");
        form["r_type"] = std::string("1");
        form["sess_id"] = sessId_;
        form["biz_uname"] = uname_;
        form["biz_upwd"] = upwd_;
        const Reply reply = postBody(net::encodeForm(form));
        EXPECT_EQ(reply.http, 200);
        return reply.body;
    }

    json signIn(const std::string& name = "demo", const std::string& password = "demo1234") {
        json reply = post({{"ctl", "biz_user"},
                           {"act", "dologin"},
                           {"account_name", name},
                           {"account_password", password},
                           {"device_token", std::string()}});
        // Session fields change only on status 1, so a refused sign-in keeps the previous session
        // in place.
        if (reply.value("status", 0) == 1) {
            sessId_ = reply.value("sess_id", "");
            uname_ = reply["account_info"].value("account_name", "");
            upwd_ = reply["account_info"].value("account_password", "");
        }
        return reply;
    }

    json storeList(const std::string& ctl) { return post({{"ctl", ctl}}); }

    json check(const std::string& ctl, const std::string& code, const std::string& location = "101") {
        // at throws std::out_of_range for a ctl outside the table.
        const auto& [act, key] = checkActs().at(ctl);
        return post({{"ctl", ctl}, {"act", act}, {"location_id", location}, {key, code}});
    }

    json useCoupon(const std::string& code, const std::string& count, const std::string& location = "101") {
        return post({{"ctl", "biz_dealv"},
                     {"act", "use_coupon"},
                     {"location_id", location},
                     {"coupon_use_count", count},
                     {"coupon_pwd", code}});
    }

    int usesLeft(const std::string& code) {
        // Checks at store 103, where kThreeLeft is valid. A refused check yields 0, so a used-up
        // code reads as 0 left; a reply without data.count yields -1.
        json reply = check("biz_dealv", code, "103");
        return reply.value("status", 0) == 1 ? reply["data"].value("count", -1) : 0;
    }

    static const std::map<std::string, std::pair<std::string, std::string>>& checkActs() {
        static const std::map<std::string, std::pair<std::string, std::string>> acts = {
            {"biz_dealv", {"check_coupon", "coupon_pwd"}},
            {"biz_youhuiv", {"check_youhui", "youhui_sn"}},
            {"biz_eventv", {"check_event", "event_sn"}},
        };
        return acts;
    }

    // Concatenates the database file with its journal and WAL files; a missing file opens a failed
    // stream that appends nothing.
    std::string fileBytes() const {
        std::string bytes;
        for (const char* suffix : {"", "-journal", "-wal"}) {
            std::ifstream in(options_.db.string() + suffix, std::ios::binary);
            bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return bytes;
    }

    // Few hashing rounds keep sign-in quick under the sanitizers; the default is checked apart.
    static constexpr int kTestIterations = 1000;

    fs::path dir_;
    demo::DemoOptions options_;
    // Called on every start, so a test may swap the module list before a restart.
    std::function<std::vector<std::unique_ptr<demo::DemoModule>>()> modules_ = demo::demoModules;
    std::unique_ptr<demo::DemoDatabase> db_;
    std::unique_ptr<demo::DemoService> service_;
    std::unique_ptr<demo::DemoServer> server_;
    demo::DemoServer::Limits limits_;
    // The server's clock stands still at the test's start, but for what a test moves it on.
    const std::int64_t clockStart_ = static_cast<std::int64_t>(std::time(nullptr));
    std::atomic<std::int64_t> clockOffset_{0};
    std::string sessId_, uname_, upwd_;
};

inline bool contains(const json& reply, const std::string& key, const std::string& text) {
    // A missing key reads as empty and never matches a non-empty text.
    return reply.value(key, "").find(text) != std::string::npos;
}

}  // namespace demo_test
