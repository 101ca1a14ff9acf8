/*
 * Runs every registered reply case against every mutation of its good reply, one parameterised
 * test per mutation. The mutations come from two sources: whole bodies and transport faults, and
 * each replacement of each key. The key mutations recurse into objects and into an array's first
 * element. Each test starts a watchdog thread, arranges the application, and snapshots what is
 * stored. It then answers the next matching request once with the mutation, checks the stored
 * values, closes alerts and any sign-in screen, and resends with the good reply when the screen
 * does not already show success. ReplyFuzzApp supplies the tab, navigation and sign-in steps that
 * both the cases and the test use.
 */
#include "ReplyFuzz.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include "base/JsonRead.h"
#include "shell/LoginController.h"
#include "shell/MainController.h"
#include "shell/Dock.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"

using nlohmann::json;
using support::Response;

// --- ReplyFuzzApp

ReplyFuzzApp::~ReplyFuzzApp() {
    // What the kept objects answered with goes before they do.
    server.clearReplies();
}

// Null before the launch has made a delegate with a main controller.
std::shared_ptr<MainController> ReplyFuzzApp::mainController() const {
    auto delegate = appDelegate();
    return delegate ? delegate->mainController() : nullptr;
}

// The index picks the dock's subview by position; at() throws when it is out of range, and nothing
// happens before the launch.
void ReplyFuzzApp::showTab(int index) {
    auto main = mainController();
    if (!main) return;
    driver.tap(*main->dock()->subviews().at(static_cast<std::size_t>(index)));
    settle();
}

// Null when the tab's child is not a navigation controller, as well as before the launch.
ui::NavigationController* ReplyFuzzApp::tab(int index) const {
    auto main = mainController();
    return main ? dynamic_cast<ui::NavigationController*>(
                      main->childViewControllers().at(static_cast<std::size_t>(index)).get())
                : nullptr;
}

// The preset has to come before launch so the launch reads a signed-in account; settle lets the
// launch's requests be answered.
void ReplyFuzzApp::launchSignedIn() {
    presetSignedIn();
    launch();
    settle();
}

// A sign-in screen is recognised as the root of the topmost navigation controller.
std::shared_ptr<LoginController> ReplyFuzzApp::signInScreen() const {
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(driver.topViewController());
    if (!nav || nav->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<LoginController>(nav->viewControllers().front());
}

// The fields are emptied first so typed text is not appended to what a previous attempt left.
bool ReplyFuzzApp::signInThroughScreen(const std::string& name, const std::string& password) {
    auto login = signInScreen();
    if (!login) return false;
    login->userFiled()->setText("");
    login->pwdFiled()->setText("");
    driver.tap(*login->userFiled());
    driver.type(name);
    driver.tap(*login->pwdFiled());
    driver.type(password);
    // Counted before the tap so that only a new dologin request ends the wait.
    const std::size_t sent = server.requestsFor("biz_user", "dologin").size();
    driver.tap("登录");
    waitForRequests("biz_user", "dologin", sent + 1);
    driver.advance(base::Millis{500});  // the sign-in screen slides away
    settle();
    return true;
}

// --- The registry

namespace {

// Allocated once and never freed, so any static initialiser can register into it whatever the
// order of initialisation, and no destructor runs at exit.
std::vector<ReplyCase>& registry() {
    static auto* cases = new std::vector<ReplyCase>();
    return *cases;
}

}  // namespace

ReplyCases::ReplyCases(std::vector<ReplyCase> cases) {
    for (auto& c : cases) registry().push_back(std::move(c));
}

const std::vector<ReplyCase>& ReplyCases::all() { return registry(); }

namespace {

// --- Mutations

using namespace std::chrono_literals;

// Requests time out after this long in the test: long enough for any reply that comes on a
// loaded machine, and shortened for the case of a reply that never comes.
constexpr std::chrono::milliseconds kRequestTimeout = 30s;
// Shorter than the slow reply's delay, so the neverComes request times out instead of being
// answered.
constexpr std::chrono::milliseconds kNeverComesTimeout = 1500ms;
// A case that runs longer than this has hung.
constexpr auto kHangLimit = 180s;

// Built on first use and kept for the process, so every hugeText mutation shares one string.
const std::string& hugeText() {
    static const auto* text = [] {
        auto* t = new std::string();
        for (int i = 0; i < 350000; ++i) *t += "长";  // about 1 MB
        return t;
    }();
    return *text;
}

// The replacements every value is tried with; none: the key is left out. Those marked
// `textLike` are plausible values of a text key, so a text is not tried with them.
struct Replacement {
    const char* name;
    // Returns nullopt for "missing", which the mutation turns into leaving the key out.
    std::function<std::optional<json>(const json& good)> value;
    bool textLike = false;
};

const std::vector<Replacement>& replacements() {
    static const auto* all = new std::vector<Replacement>{
        {"missing", [](const json&) { return std::nullopt; }},
        {"null", [](const json&) { return json(nullptr); }},
        {"true", [](const json&) { return json(true); }},
        {"zero", [](const json&) { return json(0); }},
        {"minus1", [](const json&) { return json(-1); }},
        {"overflow", [](const json&) { return json(9223372036854775807LL); }},
        {"fraction", [](const json&) { return json(1.5); }},
        {"hugeNumber", [](const json&) { return json(1e300); }},
        {"emptyText", [](const json&) { return json(""); }},
        {"text", [](const json&) { return json("abc"); }, true},
        {"longDigits", [](const json&) { return json("123456789012345678901234567890"); }, true},
        {"controlText", [](const json&) { return json(std::string("a\nb\tc\x01", 6)); }},
        {"hugeText", [](const json&) { return json(hugeText()); }},
        {"array", [](const json& good) { return json::array({good}); }},
        {"object", [](const json& good) { return json{{"value", good}}; }},
    };
    return *all;
}

// replyCase points into the registry, and name becomes part of the test name.
struct Mutation {
    const ReplyCase* replyCase = nullptr;
    std::string name;
    std::function<Response(const json& good)> make;
    std::chrono::milliseconds timeout = kRequestTimeout;
};
// The request's case and the mutation where GoogleTest shows the parameter (test lists,
// failures), not the object's bytes.
void PrintTo(const Mutation& m, std::ostream* out) {
    *out << (m.replyCase ? m.replyCase->name : std::string("?")) << " / " << m.name;
}

// "/account_info/account_name" as "account_info_account_name".
std::string pathName(const json::json_pointer& path) {
    std::string out;
    for (char c : path.to_string().substr(1)) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

// Every replacement of the value at `path`, then of the values inside it.
void mutateValue(const ReplyCase& c, const json& good, const json::json_pointer& path, std::vector<Mutation>& out) {
    // The mutation's name and its check use the good reply's value, but make applies the
    // replacement to whatever reply it is given.
    const json& value = good.at(path);
    for (const auto& replacement : replacements()) {
        if (replacement.textLike && value.is_string()) continue;
        // A replacement equal to the current value would resend the good reply, so it is skipped:
        // "zero" for a 0 or "emptyText" for "".
        if (const auto v = replacement.value(value); v && *v == value) continue;
        // The replacement is captured by reference, which stays valid because replacements() is
        // never destroyed.
        out.push_back({&c, pathName(path) + "_" + replacement.name, [path, &replacement](const json& reply) {
                           json mutated = reply;
                           if (auto v = replacement.value(mutated.at(path))) {
                               mutated[path] = *v;
                           } else if (mutated.at(path.parent_pointer()).is_array()) {
                               auto& list = mutated.at(path.parent_pointer());
                               list.erase(list.begin() + std::stol(path.back()));
                           } else {
                               mutated.at(path.parent_pointer()).erase(path.back());
                           }
                           return Response::json(mutated);
                       }});
    }
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) mutateValue(c, good, path / it.key(), out);
    } else if (value.is_array() && !value.empty()) {
        out.push_back({&c, pathName(path) + "_manyRows", [path](const json& reply) {
                           json mutated = reply;
                           const json row = mutated.at(path).at(0);
                           json rows = json::array();
                           for (int i = 0; i < 20000; ++i) rows.push_back(row);
                           mutated[path] = rows;
                           return Response::json(mutated);
                       }});
        mutateValue(c, good, path / 0, out);
    }
}

// Bodies and transport faults that do not depend on the reply's keys.
void mutateWhole(const ReplyCase& c, std::vector<Mutation>& out) {
    // Every whole-body mutation is named with a "body_" prefix, apart from the key mutations' path
    // names.
    const auto add = [&](const char* name, std::function<Response(const json&)> make,
                         std::chrono::milliseconds timeout = kRequestTimeout) {
        out.push_back({&c, std::string("body_") + name, std::move(make), timeout});
    };
    const std::string jsonType = "application/json; charset=utf-8";
    add("empty", [=](const json&) { return Response::raw("", jsonType); });
    add("null", [=](const json&) { return Response::raw("null", jsonType); });
    add("array", [=](const json& reply) { return Response::json(json::array({reply})); });
    add("number", [=](const json&) { return Response::raw("1", jsonType); });
    add("text", [=](const json&) { return Response::raw("\"ok\"", jsonType); });
    add("truncated", [=](const json& reply) {
        const std::string text = reply.dump();
        return Response::raw(text.substr(0, text.size() / 2), jsonType);
    });
    // Splices an extra member ahead of the reply's own members by dropping the first character of
    // its dump, which is the opening brace for an object.
    add("notUtf8", [=](const json& reply) {
        return Response::raw("{\"note\":\"\xC3\x28\xFF\"," + reply.dump().substr(1), jsonType);
    });
    add("wrongCharset", [](const json& reply) {
        return Response::raw(reply.dump(), "application/json; charset=UTF-16");
    });
    add("html", [](const json&) { return Response::notJson(); });
    add("byteOrderMark", [=](const json& reply) { return Response::raw("\xEF\xBB\xBF" + reply.dump(), jsonType); });
    // Builds 100000 nested arrays under an extra key, followed by the reply's members.
    add("deepNesting", [=](const json& reply) {
        return Response::raw("{\"deep\":" + std::string(100000, '[') + std::string(100000, ']') + "," +
                                 reply.dump().substr(1),
                             jsonType);
    });
    // The padding alone is as long as the default body limit, so the whole body goes past it.
    add("overLimit", [](const json& reply) {
        json big = reply;
        big["padding"] = std::string(net::kDefaultMaxBodyBytes, 'p');
        return Response::json(big);
    });
    add("status500", [](const json& reply) { return Response::json(reply, 500); });
    add("status404", [](const json&) { return Response::error(404); });
    add("dropped", [](const json&) { return Response::dropConnection(); });
    // The slow reply is delayed 3.5 s against a request timeout of 1.5 s.
    add("neverComes", [](const json& reply) { return Response::slow(kNeverComesTimeout + 2s, reply); },
        kNeverComesTimeout);
}

// For each case, the whole-body mutations come first, then each top-level key and everything
// nested in it.
std::vector<Mutation> allMutations() {
    std::vector<Mutation> out;
    for (const auto& c : ReplyCases::all()) {
        mutateWhole(c, out);
        for (auto it = c.reply.begin(); it != c.reply.end(); ++it) {
            mutateValue(c, c.reply, json::json_pointer("/" + it.key()), out);
        }
    }
    return out;
}

// --- What is kept

struct Stored {
    std::vector<std::pair<std::string, std::string>> rows;
    std::optional<std::string> keyringPassword, keyringSession;
    std::string userName, password, session;

    // Everything but the session.
    bool sameAccount(const Stored& other) const {
        // Leaves out both session values, which a rejected reply may still change.
        return rows == other.rows && keyringPassword == other.keyringPassword && userName == other.userName &&
               password == other.password;
    }
};

// Aborts the process when a case runs past the limit: a screen that hangs never returns
// to the test, so only another thread can say so.
class Watchdog {
public:
    // thread_ is the last member, so the text, mutex, condition and flag exist before the thread
    // starts watching.
    explicit Watchdog(std::string what) : what_(std::move(what)), thread_([this] { watch(); }) {}
    // done_ is set under the lock before the notify, so the watcher cannot miss it between its
    // check and its wait.
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

private:
    void watch() {
        std::unique_lock lock(mutex_);
        // The predicate form returns false only when the limit passes with done_ still unset, and
        // it rides out spurious wakeups.
        if (!changed_.wait_for(lock, kHangLimit, [this] { return done_; })) {
            std::fprintf(stderr, "reply fuzz: %s has not finished in %lld s: the application hangs\n", what_.c_str(),
                         static_cast<long long>(kHangLimit.count()));
            std::fflush(stderr);
            // _Exit skips destructors and exit handlers, which a hung main thread could otherwise
            // block.
            std::_Exit(3);
        }
    }

    std::string what_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::thread thread_;
};

class ReplyFuzzTest : public ReplyFuzzApp, public ::testing::WithParamInterface<Mutation> {
protected:
    // The watchdog starts before the fixture so a launch that hangs is caught. The request timeout
    // is set after the fixture's own setup. The dologin reply stays scripted for every request,
    // not only the next one.
    void SetUp() override {
        watchdog_.emplace(GetParam().replyCase->name + "/" + GetParam().name);
        ReplyFuzzApp::SetUp();
        NetHttpManager::setRequestTimeout(GetParam().timeout);
        // A sign-in screen that a reply calls up is signed in through with this.
        server.reply("biz_user", "dologin",
                     {{"ctl", "biz_user"}, {"act", "dologin"}, {"status", 1}, {"info", "登录成功"},
                      {"account_info", {{"account_name", "demo"}, {"account_password", "token-demo"}}},
                      {"biz_user_status", 1}});
    }
    // The watchdog is stopped last, so a teardown that hangs is caught too.
    void TearDown() override {
        ReplyFuzzApp::TearDown();
        watchdog_.reset();
    }

    // The settings rows are read only when the database file exists, ordered by id so two
    // snapshots compare row for row.
    Stored stored() {
        Stored s;
        const auto path = dataRoot / "Documents" / "velnor.db";
        if (std::filesystem::exists(path)) {
            SQLite::Database db(path.string(), SQLite::OPEN_READONLY);
            SQLite::Statement st(db, "select name, val from sys_conf order by id");
            while (st.executeStep()) s.rows.emplace_back(st.getColumn(0).getString(), st.getColumn(1).getString());
        }
        kit::SecureStore keyring;
        s.keyringPassword = keyring.read("user_pwd").value;
        s.keyringSession = keyring.read("session_id").value;
        auto app = GlobalVariables::sharedInstance();
        s.userName = app->user_name();
        s.password = app->user_pwd();
        s.session = app->session_id();
        return s;
    }

    // Sends the case's request and lets its answer, and whatever that set off, be handled.
    void sendAndWait(const ReplyCase& c) {
        // Counted before the action so that an earlier request of the same ctl and act does not
        // count as sent.
        const std::size_t before = server.requestsFor(c.ctl, c.act).size();
        c.send(*this);
        EXPECT_TRUE(driver.runUntil([&] { return server.requestsFor(c.ctl, c.act).size() > before; }, 10s))
            << "the clerk's action sent no " << c.ctl << "/" << c.act << " request";
        settle();
        driver.advance(base::Millis{500});  // appearances and dismissals run out
        settle();
    }

    // Every alert closed with its cancel button (its only one when it has none).
    void closeAlerts() {
        // Stops after ten alerts so a screen that keeps raising them fails the expectation below
        // and does not loop.
        for (int i = 0; i < 10 && driver.alert(); ++i) {
            const auto alert = driver.alert();
            const int cancel = alert->view->cancelButtonIndex();
            driver.tapAlertButton(cancel >= 0 ? cancel : 0);
            driver.advance(base::Millis{500});
            settle();
        }
        EXPECT_FALSE(driver.alert()) << "alerts keep coming";
    }

    std::optional<Watchdog> watchdog_;

    // Closes what is shown: alerts, the case's own pop-ups, alerts that closing them showed.
    void closeWhatIsShown(const ReplyCase& c) {
        // Alerts are closed a second time because the case's own close may raise new ones.
        closeAlerts();
        if (c.close) c.close(*this);
        closeAlerts();
        // A reply that asked for a sign-in: the clerk signs in and goes on.
        if (c.ctl != "biz_user" && signInScreen()) signInThroughScreen();
    }
};

TEST_P(ReplyFuzzTest, NothingBreaksAndTheScreenStaysUsable) {
    const Mutation& m = GetParam();
    const ReplyCase& c = *m.replyCase;
    // The snapshot is taken after arrange, so presets and the launch's own storing are not held
    // against the reply.
    c.arrange(*this);
    settle();
    const Stored before = stored();

    const Response mutated = m.make(c.reply);
    // Only the next matching request gets the mutation; a later resend gets the good reply
    // scripted below.
    server.replyOnceRaw(c.ctl, c.act, mutated);
    sendAndWait(c);
    const bool accepted = c.succeeded(*this);

    const Stored after = stored();
    for (const std::string* secret : {&after.password, &after.session}) {
        EXPECT_TRUE(GlobalVariables::isStorableSecret(*secret)) << "a value no request could carry was kept";
    }
    EXPECT_TRUE(GlobalVariables::isStorableUserName(after.userName));
    // A missing keyring session has to match an empty in-memory session.
    EXPECT_EQ(after.keyringSession.value_or(""), after.session);
    if (!accepted) {
        EXPECT_TRUE(after.sameAccount(before)) << "a reply that was not taken changed what is stored";
        // A rejected reply may still change the session, but only to the sess_id its own body
        // offers; a body that does not parse to an object offers "".
        if (after.session != before.session) {
            const json parsed = json::parse(mutated.body, nullptr, false);
            const std::string offered = parsed.is_object() ? base::json::text(parsed, "sess_id") : "";
            EXPECT_EQ(after.session, offered) << "the session changed to one no reply gave";
        }
    }

    closeWhatIsShown(c);
    // stillUsable takes the place of sending again for requests the clerk cannot repeat.
    if (c.stillUsable) {
        EXPECT_TRUE(c.stillUsable(*this)) << "the application is no longer usable";
    } else if (!c.succeeded(*this)) {
        server.replyOnce(c.ctl, c.act, c.reply);
        sendAndWait(c);
        EXPECT_TRUE(c.succeeded(*this)) << "sent again and answered well, the screen does not show it:\n"
                                        << driver.describe();
    }
}

// Test names join the case name and the mutation name, for example a case name followed by
// "_body_empty".
INSTANTIATE_TEST_SUITE_P(Replies, ReplyFuzzTest, ::testing::ValuesIn(allMutations()),
                         [](const ::testing::TestParamInfo<Mutation>& info) {
                             return info.param.replyCase->name + "_" + info.param.name;
                         });

}  // namespace
