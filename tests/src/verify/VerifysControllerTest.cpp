/*
 * Drives the coupon-verify screen through a fake server and a UI driver. Each test launches the
 * app signed out or signed in, then acts through taps, the on-screen digit pad, typed or pasted
 * text and simulated scans. It then checks the code field, the chosen store, alerts and the
 * requests sent. The current mode's act-less store-list request fills dealList and picks
 * location_id. The verify key checks store, code and length, in that order, before it sends a
 * check request. Replies queued with replyOnce belong to the next matching request, so each case
 * queues its own.
 */
#include "VerifyFixture.h"

#include <functional>

#include "shell/LoginController.h"
#include "ui/LayoutLoader.h"
#include "ui/Window.h"

namespace {

using nlohmann::json;

// Adds nothing to VerifyFixture and only gives these tests their suite name. gtest builds a new
// fixture for each test, so server replies and driver state do not carry from one test to the
// next.
class VerifysControllerTest : public VerifyFixture {};

// Signed out, the app opens on a navigation controller rooted at the sign-in screen and must not
// ask for stores yet. A successful dologin must replace it with the main controller, load the
// group-buy list and choose its first store, id 101.
TEST_F(VerifysControllerTest, SignedOutTheTabAsksForASignInAndLoadsItsStoresAfterIt) {
    server.reply("biz_user", "dologin",
                 {{"ctl", "biz_user"},
                  {"act", "dologin"},
                  {"status", 1},
                  {"info", "登录成功"},
                  {"account_info", {{"account_name", "demo"}, {"account_password", "token"}}}});
    launch();
    auto top = std::dynamic_pointer_cast<ui::NavigationController>(driver.topViewController());
    ASSERT_TRUE(top);
    auto login = std::dynamic_pointer_cast<LoginController>(top->viewControllers().front());
    ASSERT_TRUE(login);
    // An empty act matches the act-less store-list request, whose key set the next test lists, so
    // nothing of the verify tab may load before sign-in.
    EXPECT_TRUE(server.requestsFor("biz_dealv", "").empty());

    driver.tap(*login->userFiled());
    driver.type("demo");
    driver.tap(*login->pwdFiled());
    driver.type("demo1234");
    driver.tap("登录");
    ASSERT_TRUE(waitForRequests("biz_user", "dologin"));
    // The 400 ms advance lets the timed steps after the sign-in reply run before settle, so the
    // top controller is checked only after they finish.
    driver.advance(base::Millis{400});
    settle();
    EXPECT_EQ(driver.topViewController(), appDelegate()->mainController());
    EXPECT_FALSE(server.requestsFor("biz_dealv", "").empty());
    EXPECT_EQ(screen()->location_id(), "101");
    EXPECT_EQ(screen()->title(), "团购劵验证");
    // A sign-in leaves isLoginClean false; a later test sets it true to start a fresh account's
    // session.
    EXPECT_FALSE(GlobalVariables::sharedInstance()->isLoginClean());
}

// Signed in, launch must send exactly one store-list request and land in group-buy mode with the
// first store chosen and the code field focused. Only the on-screen pad shows, never the system
// keyboard.
TEST_F(VerifysControllerTest, SignedInTheGroupBuyStoresLoadAndTheFirstIsChosen) {
    launchSignedIn();
    const auto list = server.requestsFor("biz_dealv", "");
    ASSERT_EQ(list.size(), 1u);
    // The whole key set is compared, so a parameter added or dropped fails, not only a wrong
    // value.
    EXPECT_EQ(list[0].keys(),
              (std::vector<std::string>{"biz_uname", "biz_upwd", "ctl", "dev_type", "r_type", "sess_id"}));
    EXPECT_EQ(screen()->title(), "团购劵验证");
    EXPECT_EQ(storeTitle(), "巷口小馆（总店）");
    EXPECT_EQ(screen()->location_id(), "101");
    EXPECT_EQ(driver.firstResponder(), screen()->_textFiled.get());
    EXPECT_FALSE(driver.window().isKeyboardVisible()) << "the pad is the only keyboard";
    EXPECT_FALSE(hudShowing());
}

// Every way in must give the same display: digits only, at most twelve, in groups of four. A space
// follows each full group except the last, as in 1234 5678 9012.
TEST_F(VerifysControllerTest, EveryWayIntoTheCodeFieldKeepsToTheSameRules) {
    launchSignedIn();
    std::string longPaste;
    for (int i = 0; i < 300; ++i) longPaste += "1234567890";  // 3,000 digits
    struct Case {
        const char* what;
        std::function<void()> enter;
        const char* shown;
    } cases[] = {
        {"pad: four digits and their space", [&] { pad("1234"); }, "1234 "},
        {"pad: stops at twelve", [&] { pad("123456789012345"); }, "1234 5678 9012"},
        {"pad: one delete takes one digit, its group space with it",
         [&] {
             // Trace: 123456 shows as 1234 56. One delete gives 1234 5, the next 1234 with its
             // group space kept, and the third removes 4 together with that space to give 123.
             // Padding 5 then completes the group as 1235 plus a space.
             pad("123456");
             tapDelete();
             EXPECT_EQ(field(), "1234 5");
             tapDelete();
             EXPECT_EQ(field(), "1234 ");
             tapDelete();
             EXPECT_EQ(field(), "123");
             pad("5");
         },
         "1235 "},
        {"typing: letters, Chinese and symbols are dropped", [&] { driver.type("12ab中文!@ 34"); }, "1234 "},
        {"typing: nothing but letters", [&] { driver.type("abc"); }, ""},
        {"typing: a full field takes no more", [&] { driver.type("1234567890129"); }, "1234 5678 9012"},
        {"typing: backspace deletes the last digit",
         [&] {
             driver.type("12345");
             // From 1234 5, the first backspace removes 5 and the second removes 4 with its space,
             // leaving 123.
             driver.deleteBackward(2);
         },
         "123"},
        {"paste: 3,000 digits", [&] { driver.window().insertText(longPaste); }, "1234 5678 9012"},
        {"paste: digits among other text", [&] { driver.window().insertText("券号：4444-5555-6666"); },
         "4444 5555 6666"},
        {"scan: grouped like a typed code", [&] { scan("tuan111122223333"); }, "1111 2222 3333"},
        {"scan: the pad adds nothing to a full code",
         [&] {
             scan("tuan111122223333");
             pad("12");
         },
         "1111 2222 3333"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fourteen deletes cover the fourteen characters of a full field. The assert below also
        // requires that deletes on an already empty field change nothing.
        tapDelete(14);
        ASSERT_EQ(field(), "");
        c.enter();
        EXPECT_EQ(field(), c.shown);
    }

    // Taps and long presses on the field move nothing and bring up no keyboard.
    tapDelete(14);
    // Pad 12345 gives 1234 5 with the caret at the end. If the tap or long press had moved the
    // caret, the 6 would not land at the end to give 1234 56.
    pad("12345");
    EXPECT_TRUE(driver.tap(*screen()->_textFiled));
    EXPECT_TRUE(driver.longPress(*screen()->_textFiled));
    pad("6");
    EXPECT_EQ(field(), "1234 56");
    EXPECT_EQ(driver.firstResponder(), screen()->_textFiled.get());
    EXPECT_FALSE(driver.window().isKeyboardVisible());
}

// The store is checked first, even ahead of an empty code, then a non-empty code, then its length.
// Only a code that passes all three goes out as check_coupon.
TEST_F(VerifysControllerTest, TheVerifyKeyTestsStoreThenCodeThenLength) {
    // An empty group-buy list leaves no store, so the store button shows kNoStoreTitle.
    shop.setStores(DemoShop::kDeal, {});
    launchSignedIn();
    EXPECT_EQ(storeTitle(), VerifysController::kNoStoreTitle);
    tapVerify();
    EXPECT_EQ(takeAlert(), "请选择门店") << "the store comes before the empty code";

    shop.setStores(DemoShop::kDeal, DemoShop::defaultStores());
    // Choosing mode 0 again reloads the list, now with stores, so the cases below have a store
    // chosen.
    chooseMode(0);
    struct Case {
        const char* typed;
        const char* alert;  // null: the check goes out
    } cases[] = {
        {"", "请输入验证密码"},
        {"123", "您输入的验证密码位数不正确，请检查您的验证密码！"},
        {"1234", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        tapDelete(14);
        pad(c.typed);
        tapVerify();
        if (c.alert) {
            EXPECT_EQ(takeAlert(), c.alert);
            EXPECT_EQ(driver.firstResponder(), screen()->_textFiled.get());
            EXPECT_TRUE(server.requestsFor("biz_dealv", "check_coupon").empty());
        } else {
            // Four digits pass the length check. The field keeps 1234 plus its group space,
            // coupon_pwd carries only the digits 1234, and the alert is the server's answer that
            // no such coupon exists.
            EXPECT_EQ(field(), "1234 ");
            ASSERT_TRUE(waitForRequests("biz_dealv", "check_coupon"));
            EXPECT_EQ(server.last("biz_dealv", "check_coupon")->param("coupon_pwd"), "1234");
            EXPECT_EQ(takeAlert(), "团购劵密码不存在");
        }
    }
}

// The payload's prefix picks the mode (tuan 0, youhui 1, event 2) and the rest becomes the code; a
// capitalised Tuan is not recognised. Cases run in order and each starts from the mode the
// previous one left, which is why refused payloads expect mode 2.
TEST_F(VerifysControllerTest, ScannedPayloadsSwitchTheModeAndFillTheCode) {
    launchSignedIn();
    struct Case {
        const char* payload;
        int mode;
        const char* code;
        const char* title;
        const char* alert;
    } cases[] = {
        {"tuan123", 0, "123", "团购劵验证", nullptr},
        {"youhui456", 1, "456", "优惠劵验证", nullptr},
        {"event789", 2, "789", "活动报名验证", nullptr},
        {"Tuan1", 2, "", "活动报名验证", "暂不支持我们系统订单外的二维码"},
        {"youhui", 1, "", "优惠劵验证", nullptr},
        {"event789", 2, "789", "活动报名验证", nullptr},
        // A code the field cannot hold as it is is refused, never cut or filtered into
        // another customer's code; the mode stays.
        {"eventtuan1", 2, "", "活动报名验证", VerifysController::kBadScannedCode},
        {"tuan1111222233334444", 2, "", "活动报名验证", VerifysController::kBadScannedCode},
        {"youhui12ab34", 2, "", "活动报名验证", VerifysController::kBadScannedCode},
        {"tuan1111 2222 3333", 0, "1111 2222 3333", "团购劵验证", nullptr},
    };
    // Indexed by mode, since each mode loads its stores from its own module.
    const char* modules[] = {"biz_dealv", "biz_youhuiv", "biz_eventv"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        server.clearRequests();
        scan(c.payload);
        // The shared scan result is emptied once the screen reads it, so it cannot be applied a
        // second time.
        EXPECT_EQ(GlobalVariables::sharedInstance()->velnorPwdbyZbar(), "") << "read once, emptied";
        EXPECT_EQ(takeAlert(), c.alert ? c.alert : "<no alert>");
        EXPECT_EQ(screen()->currentVerify(), c.mode);
        EXPECT_EQ(field(), c.code);
        EXPECT_EQ(screen()->title(), c.title);
        // An accepted scan causes exactly one list load of its mode's module, even when that mode
        // was already current, as the repeated event789 shows. A refused scan sends none.
        EXPECT_EQ(server.requestsFor(modules[c.mode], "").size(), c.alert ? 0u : 1u);
        if (!c.alert) {
            // Each accepted load picks the list's first store, 101.
            EXPECT_EQ(screen()->location_id(), "101");
        }
    }
}

// A scan result is used only once. After its three digits are deleted and the screen shows again,
// the code does not come back, and mode 1 does not load its list again.
TEST_F(VerifysControllerTest, AScanIsAppliedOnceHoweverOftenTheScreenShowsAgain) {
    launchSignedIn();
    scan("youhui456");
    tapDelete(3);
    showAgain();
    EXPECT_EQ(field(), "");
    EXPECT_EQ(screen()->currentVerify(), 1);
    EXPECT_EQ(server.requestsFor("biz_youhuiv", "").size(), 1u);

    // In group-buy mode each appearance reloads the stores and empties the field.
    chooseMode(0);
    pad("1234");
    showAgain();
    EXPECT_EQ(field(), "");
    // Three loads in all: one at launch, one from chooseMode(0) and one from showAgain.
    EXPECT_EQ(server.requestsFor("biz_dealv", "").size(), 3u);
}

// A reload keeps the chosen store while its id is still in the new list, and falls back to the
// first store when it is not. Row 2 is the store with id 103.
TEST_F(VerifysControllerTest, TheChosenStoreIsKeptWhileTheNewListHasIt) {
    auto stores = DemoShop::defaultStores();
    stores.push_back({104, "巷口小馆（西湖店）"});
    shop.setStores(DemoShop::kDeal, stores);
    launchSignedIn();
    chooseStoreRow(2);
    EXPECT_EQ(storeTitle(), "巷口小馆（滨江店）");
    EXPECT_EQ(screen()->location_id(), "103");
    // Choosing a row also closes the store table.
    EXPECT_TRUE(screen()->_storeSelectedTable->isHidden());

    chooseMode(0);
    EXPECT_EQ(screen()->location_id(), "103") << "a reload keeps the choice";
    EXPECT_EQ(storeTitle(), "巷口小馆（滨江店）");

    // The new list lacks 103, so the choice falls back to its first entry, 101.
    shop.setStores(DemoShop::kDeal, {{101, "巷口小馆（总店）"}, {104, "巷口小馆（西湖店）"}});
    chooseMode(0);
    EXPECT_EQ(screen()->location_id(), "101") << "the chosen store is gone: the first one";
    EXPECT_EQ(storeTitle(), "巷口小馆（总店）");
}

// Each refused or unusable youhui list must clear the choice: no store title, an empty location_id
// and an empty dealList. A full twelve-digit code then still gets the choose-store alert. Only
// is_auth 0 or a missing is_auth shows the no-permission banner, and a string is_auth of 1 still
// counts as allowed.
TEST_F(VerifysControllerTest, ARefusedOrEmptyListLeavesNoStoreChosen) {
    launchSignedIn();
    struct Case {
        const char* what;
        json reply;
        bool banner;
    } cases[] = {
        {"is_auth 0", {{"is_auth", 0}, {"location_list", {{{"id", 201}, {"name", "x"}}}}}, true},
        {"no is_auth", json::object(), true},
        {"is_auth 2", {{"is_auth", 2}}, false},
        {"empty list", {{"is_auth", 1}, {"location_list", json::array()}}, false},
        {"no list", {{"is_auth", 1}}, false},
        {"list not an array", {{"is_auth", "1"}, {"location_list", "101"}}, false},
        {"no element an object", {{"is_auth", 1}, {"location_list", {1, "x", nullptr}}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round must start from store 101, which the chooseMode(0) at the end of the round
        // before restores.
        ASSERT_EQ(screen()->location_id(), "101");
        json reply = c.reply;
        // ctl names the module, and biz_user_status 1 keeps the reply from being read as an ended
        // sign-in, so only the fields under test are odd.
        reply["ctl"] = "biz_youhuiv";
        reply["biz_user_status"] = 1;
        server.replyOnce("biz_youhuiv", "", reply);
        chooseMode(1);
        EXPECT_EQ(driver.isShown("没有操作验证权限"), c.banner);
        driver.advance(base::Millis{1100});
        EXPECT_EQ(storeTitle(), VerifysController::kNoStoreTitle);
        EXPECT_EQ(screen()->location_id(), "");
        EXPECT_TRUE(screen()->dealList.empty());
        pad("222200000001");
        tapVerify();
        EXPECT_EQ(takeAlert(), "请选择门店");
        tapDelete(14);
        chooseMode(0);  // back to the group-buy list, whose stores include the one chosen before
    }
    // No round may reach the youhui check request, since every one stopped at the store check.
    EXPECT_TRUE(server.requestsFor("biz_youhuiv", "check_youhui").empty());

    // A reload of the current mode that is refused takes its choice away as well.
    server.replyOnce("biz_dealv", "", {{"ctl", "biz_dealv"}, {"biz_user_status", 1}, {"is_auth", 0}});
    chooseMode(0);
    EXPECT_EQ(screen()->location_id(), "");
    EXPECT_EQ(storeTitle(), VerifysController::kNoStoreTitle);
}

// With isLoginClean set, the next appearance starts over in group-buy mode. Its refused list must
// not leave store 103, chosen under the last account, in place.
TEST_F(VerifysControllerTest, ANewSignInStartsWithoutTheLastAccountsStore) {
    launchSignedIn();
    chooseStoreRow(2);
    chooseMode(2);
    ASSERT_EQ(screen()->location_id(), "103");
    // A sign-in as another account whose group-buy list is refused.
    GlobalVariables::sharedInstance()->setIsLoginClean(true);
    server.replyOnce("biz_dealv", "", {{"ctl", "biz_dealv"}, {"biz_user_status", 1}, {"is_auth", 0}});
    showAgain();
    EXPECT_EQ(screen()->currentVerify(), 0);
    EXPECT_EQ(screen()->title(), "团购劵验证");
    EXPECT_EQ(screen()->location_id(), "");
    EXPECT_EQ(storeTitle(), VerifysController::kNoStoreTitle);
}

// Values of the wrong type are read loosely rather than failing. A string id 7 is accepted, a
// numeric name shows as 42, and the non-object entries x and 9 are skipped, which leaves two
// stores. A name that is an array reads as empty.
TEST_F(VerifysControllerTest, ServerDataOfUnexpectedShapeIsReadTolerantly) {
    launchSignedIn();
    server.replyOnce("biz_dealv", "",
                     {{"ctl", "biz_dealv"},
                      {"biz_user_status", "1"},
                      {"is_auth", 1},
                      {"location_list", {{{"id", "7"}, {"name", 42}}, "x", {{"id", 8}, {"name", {1}}}, 9}}});
    chooseMode(0);
    ASSERT_EQ(screen()->dealList.size(), 2u);
    EXPECT_EQ(storeTitle(), "42");
    EXPECT_EQ(screen()->location_id(), "7");
    EXPECT_EQ(screen()->dealList[1].name, "");

    // A numeric info of 12 shows as the alert text 12. An array or a bare string as the whole
    // reply falls back to the generic server-failure alert.
    server.replyOnce(
        "biz_dealv", "check_coupon",
        {{"ctl", "biz_dealv"}, {"act", "check_coupon"}, {"biz_user_status", 1}, {"status", 0}, {"info", 12}});
    pad("1234");
    tapVerify();
    settle();
    EXPECT_EQ(takeAlert(), "12");
    for (const json& reply : {json::array({1}), json("text")}) {
        server.replyOnceRaw("biz_dealv", "check_coupon", support::Response::json(reply));
        tapVerify();
        settle();
        EXPECT_EQ(takeAlert(), "服务器访问失败");
    }
}

// The store table sits at x 40, y 76 and is 240 wide. Its height is 40 for one store, 80 for two
// and 200 for three or more. It slides down from above y 0 over 350 ms. When closed, its model
// state is hidden at once while its presentation fades out within 500 ms.
TEST_F(VerifysControllerTest, TheStoreListSlidesOutAtItsHeightAndFades) {
    struct Case {
        int stores;
        double height;
    } cases[] = {{1, 40}, {2, 80}, {3, 200}, {6, 200}};
    launchSignedIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stores);
        std::vector<DemoShop::Store> stores;
        for (int i = 0; i < c.stores; ++i) stores.push_back({300 + i, "门店" + std::to_string(i)});
        shop.setStores(DemoShop::kDeal, stores);
        chooseMode(0);
        auto table = screen()->_storeSelectedTable;
        ASSERT_TRUE(driver.tap(*screen()->_storesbtn));
        // The time is read right after the tap, before any advance, so the presentation frame
        // shows where the slide starts.
        const auto now = base::RunLoop::main().now();
        EXPECT_FALSE(table->isHidden());
        EXPECT_EQ(table->frame(), gfx::Rect(40, 76, 240, c.height));
        EXPECT_LT(table->presentationFrame(now).y(), 0) << "it starts above, under the cover";
        driver.advance(base::Millis{350});
        EXPECT_EQ(table->presentationFrame(base::RunLoop::main().now()).y(), 76);
        EXPECT_EQ(table->numberOfRowsInSection(0), c.stores);

        ASSERT_TRUE(driver.tap(*screen()->_storesbtn));
        EXPECT_TRUE(table->isHidden());
        EXPECT_TRUE(table->presentationHidden(base::RunLoop::main().now()) == false) << "it fades out";
        driver.advance(base::Millis{500});
        EXPECT_TRUE(table->presentationHidden(base::RunLoop::main().now()));
    }
}

// The bar button toggles the menu at 183, 5, size 127 by 75. Choosing a mode hides the menu and
// resets the toggle, so the next tap shows it again.
TEST_F(VerifysControllerTest, TheModeMenuShowsOnOneTapAndHidesOnTheNextOrAChoice) {
    launchSignedIn();
    auto menu = screen()->_verifyMenuListView;
    EXPECT_TRUE(menu->isHidden());
    ASSERT_TRUE(tapBarButton(false));
    EXPECT_FALSE(menu->isHidden());
    EXPECT_EQ(menu->frame(), gfx::Rect(183, 5, 127, 75));
    ASSERT_TRUE(tapBarButton(false));
    EXPECT_TRUE(menu->isHidden());

    chooseMode(2);
    EXPECT_TRUE(menu->isHidden());
    EXPECT_EQ(screen()->title(), "活动报名验证");
    ASSERT_TRUE(tapBarButton(false));
    EXPECT_FALSE(menu->isHidden()) << "after a choice the next tap shows the menu";
}

TEST_F(VerifysControllerTest, ThePadKeysFillTheAreaAboveTheDock) {
    launchSignedIn();
    // Hn = 548 - 44 - 49 - 130 + 10 = 335. With 5-point gaps, each key is kw = 300 / 3 = 100 wide
    // and kh = (335 - 25) / 4 = 77.5 high.
    const double Hn = 548 - 44 - 49 - 130 + 10;
    EXPECT_EQ(screen()->_numberBg->frame(), gfx::Rect(0, 120, 320, Hn));
    const double kw = 300.0 / 3, kh = (Hn - 25) / 4;
    EXPECT_EQ(key(0).frame(), gfx::Rect(5, 5, kw, kh));
    // Key 5 sits at x 5 + 2 × 105 = 215 and y 5 + 82.5 = 87.5. Key 9 is the 0 key at y 5 + 3 ×
    // 82.5 = 252.5. Key 11, the verify key, starts at x 110 and is 205 wide, spanning two columns
    // and their gap.
    EXPECT_EQ(key(5).frame(), gfx::Rect(5 + 2 * (kw + 5), 5 + (kh + 5), kw, kh));
    EXPECT_EQ(key(9).frame(), gfx::Rect(5, 5 + 3 * (kh + 5), kw, kh));
    EXPECT_EQ(key(9).currentTitle(), "0");
    EXPECT_EQ(key(11).frame(), gfx::Rect(kw + 10, 3 * (kh + 5) + 5, 320 - kw - 15, kh));
    EXPECT_EQ(key(11).currentTitle(), "验证");

    // Every layout the screen and its store cell use must load without error; on failure the first
    // error is printed.
    for (const auto& result : ui::LayoutLoader::loadAll({"VerifysController", "StoresCell"})) {
        EXPECT_TRUE(result.ok()) << result.name << ": "
                                 << (result.errors.empty() ? "" : result.errors.front());
    }
}

}  // namespace
