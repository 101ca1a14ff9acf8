// The module layout: pictures over HTTP, replies never cached, modules adding their
// tables to an existing file, and requests that run side by side.
#include <gtest/gtest.h>
#include <httplib.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <chrono>
#include <ctime>
#include <future>
#include <thread>

#include "DemoCrypto.h"
#include "DemoServerFixture.h"
#include "account/AccountModule.h"
#include "shop/ShopModule.h"
#include "shop/ShopStore.h"

namespace {

using namespace demo_test;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(DemoServerTest, PicturesAreServedByNameOnly) {
    httplib::Client client("127.0.0.1", server_->port());
    auto picture = client.Get("/images/tea.jpg");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/jpeg");
    // The served bytes must equal the file in DEMO_IMAGES_DIR exactly.
    EXPECT_EQ(picture->body, readFile(fs::path(DEMO_IMAGES_DIR) / "tea.jpg"));
    // A JPEG begins with its start-of-image marker, so this shows the served bytes are an image.
    EXPECT_EQ(picture->body.substr(0, 3), "\xff\xd8\xff");

    // Only a name of the list is a picture; nothing names a file of the disk.
    for (const char* path :
         {"/images/nothing.jpg", "/images/", "/images/../CMakeLists.txt", "/images/%2e%2e%2fCMakeLists.txt",
          "/images/..%2fDemoServer.cpp", "/images//etc/passwd", "/images/%2Fetc%2Fpasswd",
          "/images/tea.jpg/x", "/images/TEA.JPG", "/images/make-pictures.sh", "/images/tea.jpg%00.png"}) {
        // Each of these paths is either a name missing from the list, a differently cased or
        // extended name, or a path with "..", encoded separators or an encoded NUL. Each must get
        // a 404.
        auto refused = client.Get(path);
        ASSERT_TRUE(refused) << path;
        EXPECT_EQ(refused->status, 404) << path;
        // The 404 body must hold neither source text nor a line of the system password file.
        EXPECT_EQ(refused->body.find("#include"), std::string::npos) << path;
        EXPECT_EQ(refused->body.find("root:"), std::string::npos) << path;
    }

    // A module links its pictures on this server.
    demo::DemoDatabase::Connection connection = db_->connect();
    const demo::DemoRequest request;
    // The context is built on a fresh connection and an empty request; only the server's port
    // matters to imageUrl.
    const demo::DemoContext context{*connection, request, options_, 0, server_->port(), std::nullopt};
    const std::string url = context.imageUrl("store.jpg");
    EXPECT_EQ(url, "http://127.0.0.1:" + std::to_string(server_->port()) + "/images/store.jpg");
    // Only the path part of the linked URL is fetched, through the same client.
    auto linked = client.Get(url.substr(url.find("/images/")));
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->status, 200);
}

TEST_F(DemoServerTest, NoReplyMayBeCached) {
    httplib::Client client("127.0.0.1", server_->port());
    // Twice kMaxBodyBytes makes the server refuse the body for its size.
    const std::string huge = "ctl=biz_more&pad=" + std::string(demo::DemoServer::kMaxBodyBytes * 2, 'x');
    // The replies are collected in order so each failure message can name its kind.
    const std::vector<std::pair<std::string, httplib::Result>> replies = [&] {
        std::vector<std::pair<std::string, httplib::Result>> list;
        list.emplace_back("call", client.Post("/biz/index.php", "ctl=biz_more", net::kFormContentType));
        list.emplace_back("refused call", client.Post("/biz/index.php", "act=x", net::kFormContentType));
        list.emplace_back("body too large", client.Post("/biz/index.php", huge, net::kFormContentType));
        list.emplace_back("other method",
                          client.Put("/biz/index.php", "ctl=biz_more", net::kFormContentType));
        list.emplace_back("note", client.Get("/"));
        list.emplace_back("picture", client.Get("/images/dinner.jpg"));
        list.emplace_back("no picture", client.Get("/images/none.png"));
        return list;
    }();
    for (const auto& [what, reply] : replies) {
        ASSERT_TRUE(reply) << what;
        // Every kind of reply, the refusals and the pictures included, must carry Cache-Control:
        // no-store.
        EXPECT_EQ(reply->get_header_value("Cache-Control"), "no-store") << what << " " << reply->status;
    }
}

// A module of the tests: a notes table of the shop, in one or two steps.
class NotesModule : public demo::DemoModule {
public:
    // version is the number of schema steps the module reports.
    explicit NotesModule(int version) : version_(version) {}
    std::string_view name() const override { return "notes"; }
    std::vector<std::string_view> schemaSteps() const override {
        std::vector<std::string_view> steps = {
            "CREATE TABLE notes (id INTEGER PRIMARY KEY, supplier_id INTEGER NOT NULL REFERENCES "
            "suppliers(id), "
            "text TEXT NOT NULL);",
            "ALTER TABLE notes ADD COLUMN author TEXT NOT NULL DEFAULT '店长';"};
        // Cuts the list to version steps: version 1 gives only the CREATE, and version 2 adds the
        // ALTER.
        steps.resize(static_cast<std::size_t>(version_));
        return steps;
    }
    void seed(SQLite::Database& db, const demo::DemoSeed&) const override {
        // The note belongs to supplier 1, which the table's REFERENCES clause ties to suppliers.
        db.exec("INSERT INTO notes (supplier_id, text) VALUES (1, '周一闭店')");
    }

private:
    int version_;
};

// A factory that gives the standard modules with the notes module appended last, at the given
// version.
std::function<std::vector<std::unique_ptr<demo::DemoModule>>()> modulesWithNotes(int version) {
    return [version] {
        auto modules = demo::demoModules();
        modules.push_back(std::make_unique<NotesModule>(version));
        return modules;
    };
}

TEST_F(DemoServerTest, AModuleAddsItsTablesToAnExistingFile) {
    signIn();
    // The code is used once before the notes module exists, so that the module's arrival can be
    // shown to keep this data.
    ASSERT_EQ(useCoupon(kThreeLeft, "1").value("status", 0), 1);

    const auto notes = [&](const char* query) {
        // Opens the file read-only on each call so that it sees what the server has written.
        // Column 0 comes back as a string, so versions read as "2".
        SQLite::Database db(options_.db.string(), SQLite::OPEN_READONLY);
        std::vector<std::string> rows;
        SQLite::Statement statement(db, query);
        while (statement.executeStep()) rows.push_back(statement.getColumn(0).getString());
        return rows;
    };

    modules_ = modulesWithNotes(1);
    restart();
    EXPECT_EQ(notes("SELECT text FROM notes"), std::vector<std::string>{"周一闭店"});
    // kThreeLeft was used once above, so 2 uses remain.
    EXPECT_EQ(usesLeft(kThreeLeft), 2);  // what was there stays
    EXPECT_EQ(storeList("biz_dealv").value("biz_user_status", 0), 1);

    // A later step runs once on the file; the sample data is not added again.
    modules_ = modulesWithNotes(2);
    restart();
    // The second restart must neither run step 2 again nor seed again. The single row, with the
    // default author filled in, shows both.
    restart();
    EXPECT_EQ(notes("SELECT text || '/' || author FROM notes"), std::vector<std::string>{"周一闭店/店长"});
    EXPECT_EQ(notes("SELECT version FROM module_versions WHERE module = 'notes'"),
              std::vector<std::string>{"2"});
    EXPECT_EQ(notes("SELECT version FROM module_versions WHERE module = 'verify'"),
              std::vector<std::string>{"0"});

    // A server that knows an older version of a module leaves the file alone.
    stop();
    modules_ = modulesWithNotes(1);
    demo::DemoDatabase db(options_.db);
    // Opening with the notes module at version 1 a file already at version 2 throws
    // SQLite::Exception, and the recorded version stays 2.
    EXPECT_THROW(demo::DemoService(db, options_, modules_()), SQLite::Exception);
    EXPECT_EQ(notes("SELECT version FROM module_versions WHERE module = 'notes'"),
              std::vector<std::string>{"2"});
    modules_ = modulesWithNotes(2);
    start();
    EXPECT_EQ(usesLeft(kThreeLeft), 2);
}

TEST(DemoSchema, TheFirstServersFileIsTakenOver) {
    // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable char array.
    char pattern[] = "/tmp/demo-schema-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const fs::path file = dir / "demo.db";
    {
        // The first server's file: one schema, user_version 1, a used coupon and a session.
        SQLite::Database old(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Only the first schema step of the shop and account modules is run, giving a file as the
        // first server wrote it.
        old.exec(std::string(demo::ShopModule().schemaSteps().at(0)));
        old.exec(std::string(demo::AccountModule().schemaSteps().at(0)));
        old.exec(
            "INSERT INTO suppliers VALUES (1, '老店'); INSERT INTO locations VALUES (7, 1, '老店门店');"
            "INSERT INTO offers VALUES (1, 1, 'deal', '老套餐'); INSERT INTO offer_locations VALUES (1, 7);"
            "INSERT INTO codes VALUES (1, 1, '555566667777', 3);"
            "INSERT INTO code_uses VALUES (1, 1, 7, 1, 1700000000);"
            "INSERT INTO settings VALUES ('shop_tel', '010-1234');");
        const std::int64_t account = demo::ShopStore(old).addAccount(1, "old", "old-secret", 1000);
        SQLite::Statement session(old, "INSERT INTO sessions VALUES (?, ?, ?, ?)");
        session.bind(1, demo::DemoCrypto::sha256Hex("old-session"));
        session.bind(2, account);
        session.bind(3, demo::DemoCrypto::sha256Hex("old-credential"));
        // The session's time is set an hour back.
        session.bind(4, static_cast<std::int64_t>(std::time(nullptr)) - 3600);
        session.exec();
        old.exec("PRAGMA user_version = 1");
    }
    demo::DemoOptions options;
    options.db = file;
    demo::DemoDatabase db(file);
    // Constructing the service upgrades the file. After that, handle is called directly with a
    // form body, with no HTTP.
    demo::DemoService service(db, options);
    auto post = [&](const std::string& body) { return service.handle(body, net::kFormContentType).body; };

    // The session of the old file lasts (its last use is its start), and the password holds.
    const std::string session = "sess_id=old-session&biz_uname=old&biz_upwd=old-credential";
    const json check =
        post("ctl=biz_dealv&act=check_coupon&location_id=7&coupon_pwd=555566667777&" + session);
    // The one use recorded in code_uses leaves a count of 2.
    EXPECT_EQ(check["data"].value("count", -1), 2) << check.dump();
    const json stores = post("ctl=biz_dealv&" + session);
    EXPECT_EQ(stores["location_list"], (json::array({{{"id", 7}, {"name", "老店门店"}}})));
    EXPECT_EQ(post("ctl=biz_more").value("shop_tel", ""), "010-1234");
    EXPECT_EQ(
        post("ctl=biz_user&act=dologin&account_name=old&account_password=old-secret").value("status", 0), 1);

    SQLite::Database after(file.string(), SQLite::OPEN_READONLY);
    // The upgrade has raised user_version from 1 to 2.
    EXPECT_EQ(after.execAndGet("PRAGMA user_version").getInt(), 2);
    EXPECT_TRUE(after.tableExists("customers"));
    // No sample account joins the old shop (the withdrawal module brings a shop of its own).
    EXPECT_EQ(after.execAndGet("SELECT count(*) FROM accounts WHERE supplier_id = 1").getInt(), 1);
    // Nor do the sample reviews: they are of the sample shop's items.
    EXPECT_EQ(after.execAndGet("SELECT count(*) FROM reviews").getInt(), 0);
    // The temporary directory is removed only once the checks above have run.
    fs::remove_all(dir);
}

// A call of the tests that holds its request until the test lets it go.
class GateModule : public demo::DemoModule {
public:
    // entered is set when the handler starts and release is set by the test. Each promise can be
    // set only once, so the module serves one gated request.
    std::promise<void> entered;
    std::promise<void> release;

    std::string_view name() const override { return "gate"; }
    void addRoutes(demo::DemoRouter& router) override {
        router.add(
            "test_gate", "", demo::DemoRouter::Access::Anyone, [this](demo::DemoContext&, json& reply) {
                entered.set_value();
                const bool released =
                    release.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
                // A request not released within 30 s replies with status 0.
                reply["status"] = released ? 1 : 0;
            });
    }
};

TEST_F(DemoServerTest, ARequestInProgressHoldsUpNoOther) {
    GateModule* gate = nullptr;
    // The factory runs on restart and leaves gate pointing at the module it hands to the server.
    modules_ = [&gate] {
        auto modules = demo::demoModules();
        auto module = std::make_unique<GateModule>();
        gate = module.get();
        modules.push_back(std::move(module));
        return modules;
    };
    restart();
    // Posted on its own thread, because the call blocks in the handler until release is set.
    std::future<Reply> held = std::async(std::launch::async, [this] { return postBody("ctl=test_gate"); });
    // The other requests are sent only once the gated one is surely inside its handler.
    ASSERT_EQ(gate->entered.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);

    // While that request is in its handler, others are answered, a sign-in and a use too.
    EXPECT_EQ(post({{"ctl", "biz_more"}}).value("shop_tel", ""), "0571-88886666");
    EXPECT_EQ(signIn().value("status", 0), 1);
    EXPECT_EQ(useCoupon(kThreeLeft, "1").value("status", 0), 1);
    gate->release.set_value();
    // After the release, the held request finishes with status 1.
    EXPECT_EQ(held.get().body.value("status", 0), 1);
}

}  // namespace
