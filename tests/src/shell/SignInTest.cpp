/*
 * Drives the launched application's sign-in screen and More tab through the UI driver, against a
 * scripted fake server, and checks what each action sends and what it leaves in the global state
 * and the secure store. The fixture's SetUp scripts default replies. A test can replace one before
 * launch or before the tap that sends it, with server.reply, or with replyOnce for a single
 * request. Helpers reach the main controller, its tab navigation controllers and the More screen
 * by position. Each test launches, opens the sign-in screen or shows tab 4, acts, then settles or
 * waits for the server's requests before checking.
 */
#include "shell/LoginController.h"

#include "AppTestFixture.h"
#include "base/Text.h"
#include "gfx/Image.h"
#include "kit/ProgressHUD.h"
#include "shell/Dock.h"
#include "shell/MainController.h"
#include "shell/MoreSettingController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/Window.h"

#include <optional>

namespace {

using nlohmann::json;

// Adds biz_user_status 1 to a reply. ARepliesWithoutAValidSessionPresentTheSignInScreenOnly shows
// that a check reply without this status brings up the sign-in screen instead of being handled.
json signedIn(json reply) {
    reply["biz_user_status"] = 1;
    return reply;
}

// The sign-in and More screens driven as a person uses them, on the launched application.
class SignIn : public AppTestFixture {
protected:
    // The base SetUp runs first, so these replies are scripted on a ready server. They are only
    // defaults: a later server.reply for the same ctl and act replaces them, as the refusal test
    // does for dologin. The dologin reply carries no biz_user_status, and the success test still
    // expects it to sign in.
    void SetUp() override {
        AppTestFixture::SetUp();
        server.reply("biz_dealv", "", signedIn({{"ctl", "biz_dealv"}, {"is_auth", 1}, {"location_list", json::array()}}));
        server.reply("biz_more", "", signedIn({{"ctl", "biz_more"}, {"shop_tel", "0571-88886666"}}));
        server.reply("biz_user", "dologin",
                     {{"ctl", "biz_user"}, {"act", "dologin"}, {"status", 1}, {"info", "登录成功"},
                      {"sess_id", "sess-new"},
                      {"account_info", {{"account_name", "demo"}, {"account_password", "token-from-server"}}}});
        server.reply("biz_user", "loginout", signedIn({{"ctl", "biz_user"}, {"act", "loginout"}, {"status", 1}}));
    }

    std::shared_ptr<MainController> main() { return appDelegate()->mainController(); }
    std::shared_ptr<ui::NavigationController> tab(int i) {
        // at() throws when there is no child i. The cast gives null when that child is not a
        // navigation controller.
        return std::dynamic_pointer_cast<ui::NavigationController>(main()->childViewControllers().at(i));
    }
    std::shared_ptr<MoreSettingController> more() {
        // The More screen is the root, not the top, of tab 4's navigation stack, so pushed screens
        // do not hide it from the tests.
        return std::dynamic_pointer_cast<MoreSettingController>(tab(4)->viewControllers().front());
    }
    void showTab(int i) {
        // Taps the i-th dock subview as a person would, then settles so the tab switch and any
        // request it starts have finished before the test checks.
        driver.tap(*main()->dock()->subviews()[i]);
        settle();
    }
    // The sign-in screen on top, if one is presented.
    std::shared_ptr<LoginController> signInScreen() {
        // Null unless the top controller is a navigation controller whose root is a
        // LoginController. Tests therefore compare against nullptr to prove the screen was
        // dismissed or never shown.
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(driver.topViewController());
        if (!nav || nav->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<LoginController>(nav->viewControllers().front());
    }
    std::shared_ptr<LoginController> openSignIn() {
        // Presents only when no sign-in screen is on top. Repeated calls return the same screen,
        // which the loop in the bad-reply test relies on after each refusal keeps the screen up.
        if (!signInScreen()) more()->presentLoginScreen();
        driver.runUntilIdle();
        return signInScreen();
    }
    // Signed in as "shop" at launch; on the More tab, sign-out pressed and confirmed.
    void confirmSignOut() {
        presetSignedIn("shop");
        launch();
        showTab(4);
        settle();
        driver.tap("退出登录");
        driver.tapAlertButton("退出");
    }
    void fill(LoginController& login, const std::string& name, const std::string& password) {
        // Each field is tapped first so it becomes first responder and receives the typed text.
        // setText, used elsewhere, skips the keyboard path altogether.
        driver.tap(*login.userFiled());
        driver.type(name);
        driver.tap(*login.pwdFiled());
        driver.type(password);
    }
};

TEST_F(SignIn, IncompleteFormsSendNothing) {
    launch();
    auto login = openSignIn();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->title(), "商家登录");
    EXPECT_TRUE(login->pwdFiled()->isSecureTextEntry());
    // The three incomplete forms: both fields empty, only the password empty, only the name empty.
    // Each alert must be dismissed before the next tap, or the tap would not reach the button.
    for (auto [name, password] : {std::pair{"", ""}, std::pair{"demo", ""}, std::pair{"", "pw"}}) {
        login->userFiled()->setText(name);
        login->pwdFiled()->setText(password);
        driver.tap("登录");
        ASSERT_TRUE(driver.alert().has_value());
        EXPECT_EQ(driver.alert()->message, "请输入完整信息！");
        driver.tapAlertButton("知道了");
    }
    settle();
    // The check waits for settle so that a request sent late would still be counted.
    EXPECT_TRUE(server.requestsFor("biz_user", "dologin").empty());
}

// The name is three spaces. The expected request shows it is sent untrimmed, so it counts as
// filled in and passes the completeness check.
TEST_F(SignIn, ARefusalShowsTheServersTextAndEmptiesTheFields) {
    server.reply("biz_user", "dologin",
                 {{"ctl", "biz_user"}, {"act", "dologin"}, {"status", 0}, {"info", "账号或密码错误"}});
    launch();
    auto login = openSignIn();
    fill(*login, "   ", "typed-secret");
    driver.tap("登录");
    // Read straight after the tap, before the reply is waited for: the HUD must come up at once
    // and be gone once the refusal is handled.
    EXPECT_TRUE(login->progressHUD()->isShowing());
    ASSERT_TRUE(waitForRequests("biz_user", "dologin"));
    const auto sent = server.last("biz_user", "dologin");
    EXPECT_EQ(sent->param("account_name"), "   ") << "a name of spaces counts as filled in";
    EXPECT_EQ(sent->param("account_password"), "typed-secret");
    EXPECT_EQ(driver.alert()->message, "账号或密码错误");
    EXPECT_EQ(login->userFiled()->text(), "");
    EXPECT_EQ(login->pwdFiled()->text(), "");
    EXPECT_FALSE(login->progressHUD()->isShowing());
    // A refusal empties both fields but keeps the same LoginController on top and leaves the
    // account signed out.
    EXPECT_EQ(signInScreen(), login) << "the screen stays";
    EXPECT_FALSE(GlobalVariables::sharedInstance()->is_login());
}

TEST_F(SignIn, SuccessKeepsTheReturnedCredentialAndShowsTheFirstTab) {
    launch();
    // The two-byte token must come back as "ab01", one lowercase hex pair per byte. The length is
    // passed so the bytes are taken exactly as written.
    ui::Application::shared().deliverDeviceToken(std::string("\xAB\x01", 2));
    // The sign-in screen is opened from tab 3, so the later check that the dock shows tab 0 proves
    // the switch happens on success whatever tab was showing.
    showTab(3);
    auto login = openSignIn();
    ASSERT_TRUE(login);
    fill(*login, "demo", "typed-secret");
    driver.tap("登录");
    ASSERT_TRUE(waitForRequests("biz_user", "dologin"));
    EXPECT_EQ(server.last("biz_user", "dologin")->param("device_token"), "ab01");
    EXPECT_EQ(server.last("biz_user", "dologin")->param("dev_type"), "ios");

    auto app = GlobalVariables::sharedInstance();
    EXPECT_TRUE(app->is_login());
    EXPECT_EQ(app->user_name(), "demo");
    // Both the global state and the secure store hold the server's account_password, not
    // "typed-secret", so what is stored is the value the server handed back.
    EXPECT_EQ(app->user_pwd(), "token-from-server") << "what the server returned, not what was typed";
    EXPECT_EQ(kit::SecureStore().read("user_pwd").value, "token-from-server");
    EXPECT_EQ(app->session_id(), "sess-new");
    EXPECT_TRUE(app->isLoginClean() || main()->dock()->selectedIndex() == 0);
    EXPECT_EQ(main()->dock()->selectedIndex(), 0) << "the dock shows tab 0 whichever tab presented it";
    // The dismissal is checked only after 400 ms, which leaves room for the animated close.
    driver.advance(400ms);
    EXPECT_EQ(signInScreen(), nullptr) << "dismissed";
    // The log must hold neither the typed password, the returned credential nor the new session.
    EXPECT_FALSE(log.contains("typed-secret"));
    EXPECT_FALSE(log.contains("token-from-server"));
    EXPECT_FALSE(log.contains("sess-new"));
}

TEST_F(SignIn, OnASlowServerOneSignInIsSentAndTheFormWaitsForItsAnswer) {
    launch();
    auto login = openSignIn();
    ASSERT_TRUE(login);
    fill(*login, "demo", "wrong");
    ASSERT_TRUE(driver.window().isKeyboardVisible());
    // Scripted after the form is filled, so only the sign-in request gets the reply that comes
    // 1500 ms late.
    server.replyOnceRaw(
        "biz_user", "dologin",
        support::Response::slow(
            1500ms,
            json{{"ctl", "biz_user"}, {"act", "dologin"}, {"status", 0}, {"info", "账号或密码错误"}}));
    // Three taps 300 ms apart end at 900 ms, all before the 1500 ms reply. Every tap after the
    // first lands while the sign-in is under way and must send nothing.
    for (int click = 0; click < 3; ++click) {
        driver.tap("登录");
        driver.advance(300ms);
    }
    EXPECT_FALSE(driver.window().isKeyboardVisible()) << "the keyboard went down";
    EXPECT_TRUE(login->progressHUD()->isShowing());
    EXPECT_TRUE(login->isSigningIn());
    // Neither a tap nor typing reaches the fields while the sign-in is under way.
    driver.tap(*login->userFiled());
    EXPECT_EQ(driver.firstResponder(), nullptr);
    login->pwdFiled()->insertText("x");
    EXPECT_EQ(login->pwdFiled()->text(), "wrong");

    // Settle lets the slow reply arrive. Then exactly one request and one alert must exist,
    // whatever the three taps did.
    settle();
    EXPECT_EQ(server.requestsFor("biz_user", "dologin").size(), 1u);
    EXPECT_EQ(driver.alertCount(), 1u);
    EXPECT_EQ(driver.alert()->message, "账号或密码错误");
    driver.tapAlertButton("知道了");
    // Dismissing the refusal alert ends the signing-in state, and only then does the form accept
    // taps and typing again.
    EXPECT_FALSE(login->isSigningIn());
    driver.tap(*login->userFiled());
    EXPECT_TRUE(driver.type("demo")) << "the form takes typing again";
    EXPECT_EQ(login->userFiled()->text(), "demo");
}

TEST_F(SignIn, ReturnGoesFromTheAccountToThePasswordAndThenEndsEditing) {
    launch();
    auto login = openSignIn();
    ASSERT_TRUE(login);
    driver.tap(*login->userFiled());
    driver.type("demo");
    savePicture("sign-in-keyboard.png");
    // Return in the account field moves focus to the password. The second Return, at the end of
    // the typed text, ends editing and hides the keyboard without submitting.
    driver.type("\n");
    EXPECT_EQ(driver.firstResponder(), login->pwdFiled().get());
    driver.type("demo1234\n");
    EXPECT_EQ(driver.firstResponder(), nullptr);
    EXPECT_FALSE(driver.window().isKeyboardVisible());
    EXPECT_EQ(login->userFiled()->text(), "demo");
    EXPECT_EQ(login->pwdFiled()->text(), "demo1234");
    settle();
    EXPECT_TRUE(server.requestsFor("biz_user", "dologin").empty()) << "Return signs nobody in";
}

TEST_F(SignIn, TabAndShiftTabMoveBetweenTheFieldsAndNeverType) {
    launch();
    auto login = openSignIn();
    ASSERT_TRUE(login);
    driver.tap(*login->userFiled());
    driver.type("demo");
    // pressKey reports whether the key was handled. Tab and BackTab must be handled and must move
    // focus, never insert a character.
    EXPECT_TRUE(driver.pressKey(ui::HostKey::Tab));
    EXPECT_EQ(driver.firstResponder(), login->pwdFiled().get());
    driver.type("demo1234");
    EXPECT_TRUE(driver.pressKey(ui::HostKey::BackTab));
    EXPECT_EQ(driver.firstResponder(), login->userFiled().get());
    // BackTab from the first field wraps to the last, and Tab from the last wraps to the first.
    EXPECT_TRUE(driver.pressKey(ui::HostKey::BackTab)) << "round to the last field";
    EXPECT_EQ(driver.firstResponder(), login->pwdFiled().get());
    EXPECT_TRUE(driver.pressKey(ui::HostKey::Tab));
    EXPECT_EQ(driver.firstResponder(), login->userFiled().get());
    EXPECT_EQ(login->userFiled()->text(), "demo") << "the password never lands in the account field";
    EXPECT_EQ(login->pwdFiled()->text(), "demo1234");
    EXPECT_TRUE(login->pwdFiled()->isSecureTextEntry());
    // Escape is not handled because no alert is open to dismiss.
    EXPECT_FALSE(driver.pressKey(ui::HostKey::Escape)) << "no alert: Escape does nothing";
    settle();
    EXPECT_TRUE(server.requestsFor("biz_user", "dologin").empty());
}

TEST_F(SignIn, TheFieldsTakeAtMostSixtyFourCharacters) {
    launch();
    auto login = openSignIn();
    ASSERT_TRUE(login);
    // 2100 characters is far over the limit. The limit counts UTF-16 units, which is what
    // base::utf16Length measures in the checks below.
    const std::string pasted(2100, 'a');
    struct Case {
        const char* what;
        std::shared_ptr<ui::TextField> field;
        std::string typed;
        std::string kept;
    } cases[] = {
        {"a long paste into the account", login->userFiled(), pasted, std::string(64, 'a')},
        {"a long paste into the password", login->pwdFiled(), pasted, std::string(64, 'a')},
        {"a paste that reaches the limit with a character of two units", login->userFiled(),
         std::string(63, 'b') + "\U0001F600", std::string(63, 'b')},
        {"Chinese counts one a character", login->userFiled(), std::string(60, 'c') + "商家账号登录",
         std::string(60, 'c') + "商家账号"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share the two fields, so each one starts from empty.
        c.field->setText("");
        driver.tap(*c.field);
        // insertText on the window stands for a paste of the whole string at once, unlike
        // driver.type's keystrokes.
        driver.window().insertText(c.typed);
        EXPECT_EQ(c.field->text(), c.kept);
        driver.type("zz");
        // After the paste, typing "zz" tops up to 64. In the emoji case one z fits after the 63
        // units and the second is dropped. Full fields take neither.
        EXPECT_EQ(base::utf16Length(c.field->text()), 64u) << "typing fills up to the limit, no further";
    }
    // The account field still holds the last case's 64 units. The password is set so the form is
    // complete and the request shows the cut name is what is sent.
    login->pwdFiled()->setText("pw");
    driver.tap("登录");
    ASSERT_TRUE(waitForRequests("biz_user", "dologin"));
    EXPECT_EQ(base::utf16Length(server.last("biz_user", "dologin")->param("account_name")), 64u);
}

TEST_F(SignIn, ASecondSignInScreenIsNeverStacked) {
    launch();
    auto first = openSignIn();
    ASSERT_TRUE(first);
    // A second request to present, and then loading the view of tab 0's root controller, must both
    // leave the first sign-in screen on top with nothing presented over it.
    more()->presentLoginScreen();
    tab(0)->viewControllers().front()->view();
    driver.runUntilIdle();
    EXPECT_EQ(signInScreen(), first);
    EXPECT_EQ(first->navigationController()->presentedViewController(), nullptr);
}

TEST_F(SignIn, TheMoreScreenAsksForTheTelephoneOnEveryAppearance) {
    presetSignedIn("shop");
    launch();
    showTab(4);
    // Showing tab 4 sends a biz_more request, and the labels are read only once it was seen.
    ASSERT_TRUE(waitForRequests("biz_more", ""));
    auto screen = more();
    EXPECT_EQ(screen->title(), "更多");
    // The number from the reply is shown with the "(点击拨打)" suffix. Tapping the phone view opens a
    // telprompt URL with the bare number.
    EXPECT_EQ(screen->_phoneLabel.lock()->text(), "0571-88886666(点击拨打)");
    EXPECT_EQ(screen->_userName.lock()->text(), "shop");
    EXPECT_EQ(screen->_versions.lock()->text(), "V1.0.0");
    EXPECT_EQ(screen->_loginBtn.lock()->backgroundImageForState(ui::ControlState::Highlighted |
                                                                ui::ControlState::Selected),
              gfx::Image::named("block_whole_01.png"));

    driver.tap(*screen->_phone.lock());
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{"telprompt:0571-88886666"});

    // The number arrives as a JSON integer too large for 32 bits, hence the LL. The label must
    // show its digits as it does for a string.
    server.reply("biz_more", "", signedIn({{"ctl", "biz_more"}, {"shop_tel", 4008001234LL}}));
    showTab(0);
    showTab(4);
    // Leaving tab 4 and showing it again must send a second biz_more request, hence the count of
    // 2.
    ASSERT_TRUE(waitForRequests("biz_more", "", 2));
    EXPECT_EQ(screen->_phoneLabel.lock()->text(), "4008001234(点击拨打)") << "a new number replaces the old";

    const auto shots = base::Folders::executableDir() / "screens";
    // The folder is created first so that savePng has somewhere to write.
    std::filesystem::create_directories(shots);
    driver.savePng(shots / "more.png");
}

TEST_F(SignIn, SignOutAsksFirstThenEndsTheAccountButKeepsTheSession) {
    presetRows({{"session_id", "sess-keep"}});
    presetSignedIn("shop");
    launch();
    showTab(4);
    settle();
    driver.tap("退出登录");
    ASSERT_TRUE(driver.alert().has_value());
    // The confirmation has two buttons, 取消 and 退出. Cancelling sends no loginout request.
    EXPECT_EQ(driver.alert()->message, "确定退出登录，退出将无法验证密码？");
    EXPECT_EQ(driver.alert()->buttons, (std::vector<std::string>{"取消", "退出"}));
    driver.tapAlertButton("取消");
    settle();
    EXPECT_TRUE(server.requestsFor("biz_user", "loginout").empty());

    // A value is set through setVelnorPwdbyZbar before signing out, to check that signing out
    // clears it.
    GlobalVariables::sharedInstance()->setVelnorPwdbyZbar("tuan123");
    driver.tap("退出登录");
    driver.tapAlertButton("退出");
    ASSERT_TRUE(waitForRequests("biz_user", "loginout"));
    auto app = GlobalVariables::sharedInstance();
    EXPECT_FALSE(app->is_login());
    EXPECT_EQ(app->user_pwd(), "");
    // Signing out clears the password and the signed-in flag but keeps the session id preset at
    // launch.
    EXPECT_EQ(app->session_id(), "sess-keep");
    EXPECT_EQ(app->velnorPwdbyZbar(), "") << "an old scan is not applied for the next account";
    // Checked right after the request without advancing time, so the screen must be presented
    // without animation.
    EXPECT_TRUE(signInScreen()) << "presented at once, without animation";
    EXPECT_EQ(main()->dock()->selectedIndex(), 0);

    // Signed out, the key does nothing.
    more()->exitLoginAction(nullptr);
    EXPECT_FALSE(driver.alert().has_value());
}

TEST_F(SignIn, ARefusedSignOutKeepsTheAccount) {
    // A loginout reply with status 0 is a refusal. The account stays signed in, no alert or
    // sign-in screen appears and the HUD is hidden.
    server.reply("biz_user", "loginout", signedIn({{"ctl", "biz_user"}, {"act", "loginout"}, {"status", 0}}));
    confirmSignOut();
    ASSERT_TRUE(waitForRequests("biz_user", "loginout"));
    EXPECT_TRUE(GlobalVariables::sharedInstance()->is_login());
    EXPECT_FALSE(driver.alert().has_value());
    EXPECT_FALSE(more()->progressHUD()->isShowing());
    EXPECT_EQ(signInScreen(), nullptr);
}

TEST_F(SignIn, OnASlowServerTheSignOutKeyAsksAndSendsOnce) {
    // replyRaw, not replyOnce: every loginout request would get the 1500 ms delay, so a second
    // request would still be counted by the end.
    server.replyRaw(
        "biz_user", "loginout",
        support::Response::slow(1500ms, signedIn({{"ctl", "biz_user"}, {"act", "loginout"}, {"status", 1}})));
    confirmSignOut();
    // 100 ms into the 1500 ms wait, the sign-out key must show no new confirmation, and a direct
    // call of lodeOutNet must send no second request.
    driver.advance(100ms);
    driver.tap("退出登录");
    EXPECT_FALSE(driver.alert().has_value()) << "no second confirmation while the first is answered";
    more()->lodeOutNet();
    settle();
    EXPECT_EQ(server.requestsFor("biz_user", "loginout").size(), 1u);
    EXPECT_FALSE(GlobalVariables::sharedInstance()->is_login());
}

TEST_F(SignIn, ASignInReplyWithoutAUsableAccountIsARefusalThatChangesNothingStored) {
    // Signed in as "shop" when the gate asks for a new sign-in.
    presetRows({{"session_id", "sess-old"}});
    presetSignedIn("shop", "pw-token");
    // The accepted reply. Each case below changes or removes one key of a copy of it.
    const json good = {
        {"ctl", "biz_user"},
        {"act", "dologin"},
        {"status", 1},
        {"info", "登录成功"},
        {"sess_id", "sess-new"},
        {"account_info", {{"account_name", "demo"}, {"account_password", "token-from-server"}}}};
    struct Case {
        const char* what;
        json::json_pointer key;
        // Empty optional: the key at the pointer is removed instead of set.
        std::optional<json> value;  // none: the key is left out
    } cases[] = {
        {"a session of 1 MB", json::json_pointer("/sess_id"), std::string(1024 * 1024, 's')},
        {"a credential of 1 MB", json::json_pointer("/account_info/account_password"),
         std::string(1024 * 1024, 'p')},
        {"a name of 65 characters", json::json_pointer("/account_info/account_name"), std::string(65, 'n')},
        {"a name with a line break", json::json_pointer("/account_info/account_name"), "de\nmo"},
        {"no account", json::json_pointer("/account_info"), std::nullopt},
        {"an account that is not an object", json::json_pointer("/account_info"), "demo"},
        {"an empty name", json::json_pointer("/account_info/account_name"), ""},
        {"a name that is a number", json::json_pointer("/account_info/account_name"), 42},
        {"no credential", json::json_pointer("/account_info/account_password"), std::nullopt},
        {"a credential that is not text", json::json_pointer("/account_info/account_password"),
         json::array({1})},
    };
    launch();
    auto app = GlobalVariables::sharedInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json reply = good;
        if (c.value) {
            // Assigning through a json pointer replaces the value at that path. For
            // "/account_info" a string replaces the whole object.
            reply[c.key] = *c.value;
        } else {
            // parent_pointer and back split "/account_info/account_password" into the account
            // object and the key to erase. For "/account_info" the parent is the root.
            reply[c.key.parent_pointer()].erase(c.key.back());
        }
        server.replyOnce("biz_user", "dologin", reply);
        // The sign-in screen stays after each refusal, so openSignIn returns the same one and fill
        // types over fields the refusal emptied.
        auto login = openSignIn();
        ASSERT_TRUE(login);
        fill(*login, "demo", "typed-secret");
        // Counting the requests before the tap lets the wait below look for exactly one more.
        const auto sent = server.requestsFor("biz_user", "dologin").size();
        driver.tap("登录");
        ASSERT_TRUE(waitForRequests("biz_user", "dologin", sent + 1));
        EXPECT_EQ(signInScreen(), login) << "the screen stays";
        // The reply is handled after the server has seen the request: wait for its alert.
        ASSERT_TRUE(driver.runUntil([&] { return driver.alert().has_value(); }, std::chrono::seconds(30)));
        // Every malformed reply gives the same alert and leaves the name, credential and session
        // as preset, in the global state and the secure store alike.
        EXPECT_EQ(driver.alert()->message, "服务器访问失败");
        EXPECT_EQ(login->userFiled()->text(), "");
        EXPECT_FALSE(login->progressHUD()->isShowing());
        EXPECT_EQ(app->user_name(), "shop");
        EXPECT_EQ(app->user_pwd(), "pw-token");
        EXPECT_EQ(app->session_id(), "sess-old");
        EXPECT_EQ(kit::SecureStore().read("user_pwd").value, "pw-token");
        EXPECT_EQ(kit::SecureStore().read("session_id").value, "sess-old");
        driver.tapAlertButton("知道了");
    }
    // The next request still carries the old session, and a good reply signs in.
    auto login = openSignIn();
    fill(*login, "demo", "typed-secret");
    driver.tap("登录");
    // Ten refused requests plus this one make eleven. The last must still carry the old session,
    // proving no refusal changed it.
    ASSERT_TRUE(waitForRequests("biz_user", "dologin", std::size(cases) + 1));
    EXPECT_EQ(server.last("biz_user", "dologin")->param("sess_id"), "sess-old");
    EXPECT_EQ(app->user_name(), "demo");
    EXPECT_EQ(app->session_id(), "sess-new");
}

TEST_F(SignIn, OnlyTheAnswerToTheSignOutRequestSignsOut) {
    presetSignedIn("shop");
    launch();
    auto app = GlobalVariables::sharedInstance();
    // Telephone replies that look like a sign-out: no ctl, or the sign-out's keys although
    // no sign-out was sent.
    for (const json& reply :
         {json{{"status", 1}}, json{{"ctl", "biz_user"}, {"act", "loginout"}, {"status", 1}}}) {
        SCOPED_TRACE(reply.dump());
        server.replyOnce("biz_more", "", reply);
        // Each showing of tab 4 sends a biz_more request and takes this reply. The account and the
        // "pw-token" password set up by presetSignedIn must survive it.
        showTab(4);
        EXPECT_TRUE(app->is_login());
        EXPECT_EQ(app->user_pwd(), "pw-token");
        EXPECT_EQ(signInScreen(), nullptr);
        showTab(0);
    }
    showTab(4);
    driver.tap("退出登录");
    driver.tapAlertButton("退出");
    // Only the reply to a confirmed sign-out request signs out and presents the sign-in screen.
    ASSERT_TRUE(waitForRequests("biz_user", "loginout"));
    EXPECT_FALSE(app->is_login());
    EXPECT_TRUE(signInScreen());
}

}  // namespace
