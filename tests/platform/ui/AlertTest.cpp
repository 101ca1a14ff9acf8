/*
 * Tests AlertView through the UiTest fixture and its screen driver. Alerts queue and show one at a
 * time, report each tap to their delegate as a click and then a dismissal, answer to Return and
 * Escape, hold a text field in PlainTextInput style, work without a key window, and scroll a
 * message too long for the screen while staying on it. Listener records every delegate call as
 * title, event and index, so a test can compare the whole sequence.
 */
#include "UiTest.h"

#include <filesystem>

#include "base/Folders.h"

#include "ui/AlertView.h"
#include "ui/AlertViewDelegate.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

namespace {

// Setting dismissInside makes the click callback dismiss the alert itself, to test dismissal from
// inside a delegate call.
struct Listener : ui::Object, ui::AlertViewDelegate, ui::AlertViewDidDismissDelegate {
    std::vector<std::string> heard;
    bool dismissInside = false;
    void alertViewClickedButtonAtIndex(ui::AlertView* alert, int index) override {
        heard.push_back(alert->title() + " clicked " + std::to_string(index));
        if (dismissInside) alert->dismissWithClickedButtonIndex(index, true);
    }
    void alertViewDidDismissWithButtonIndex(ui::AlertView* alert, int index) override {
        heard.push_back(alert->title() + " dismissed " + std::to_string(index));
    }
};

using AlertTest = UiTest;

TEST_F(AlertTest, AlertsShowOneAtATimeAndTellTheDelegateOncePerTap) {
    auto listener = std::make_shared<Listener>();
    // The cancel title is button 0 and the other titles follow from 1, as the button list checked
    // below shows.
    auto first = std::make_shared<ui::AlertView>("温馨提示", "确定退出登录？", listener, "取消",
                                                 std::vector<std::string>{"退出"});
    auto second = std::make_shared<ui::AlertView>("第二", "", listener, "知道了", std::vector<std::string>{});
    first->show();
    second->show();
    first->show();  // already queued: no second copy

    ASSERT_TRUE(driver.alert());
    EXPECT_EQ(driver.alert()->title, "温馨提示");
    EXPECT_EQ(driver.alert()->message, "确定退出登录？");
    EXPECT_EQ(driver.alert()->buttons, (std::vector<std::string>{"取消", "退出"}));
    // Both alerts are queued, though only the first is shown.
    EXPECT_EQ(driver.alertCount(), 2u);
    EXPECT_FALSE(driver.isShown("知道了")) << "the second alert waits";

    // The alert covers the screen: once it is there, what lies below takes no touches.
    auto below = add<ui::Button>({0, 500, 320, 60});
    int belowTaps = 0;
    below->addAction([&](ui::Control&) { ++belowTaps; }, ui::ControlEvent::TouchUpInside);
    // The tap waits until the alert is fully presented, so it tests an alert that is in place
    // covering the button.
    driver.waitForPresentation();
    driver.tapAt(driver.centerOf(*below));
    EXPECT_EQ(belowTaps, 0);

    EXPECT_TRUE(driver.tapAlertButton("退出"));
    // Button 1 produces one click and then one dismissal, and the next queued alert comes up.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"温馨提示 clicked 1", "温馨提示 dismissed 1"}));
    ASSERT_TRUE(driver.alert());
    EXPECT_EQ(driver.alert()->title, "第二");

    listener->dismissInside = true;
    EXPECT_TRUE(driver.tap("知道了"));
    // The listener's own dismissal inside the click and the alert's normal dismissal produce a
    // single dismissed call, for four entries in total.
    EXPECT_EQ(listener->heard.size(), 4u) << "dismissing from inside the delegate call is harmless";
    EXPECT_EQ(listener->heard[2], "第二 clicked 0");
    EXPECT_FALSE(driver.alert());
    // Tapping a button that is no longer shown returns false.
    EXPECT_FALSE(driver.tap("知道了"));
}

TEST_F(AlertTest, ReturnTakesTheDefaultButtonAndEscapeTheCancelButton) {
    auto listener = std::make_shared<Listener>();
    struct Case {
        const char* title;
        const char* cancel;
        std::vector<std::string> others;
        ui::HostKey key;
        const char* heard;  // null: the key does nothing, the alert stays
    } cases[] = {
        {"两键", "取消", {"退出"}, ui::HostKey::Return, "两键 clicked 1"},
        {"两键", "取消", {"退出"}, ui::HostKey::Escape, "两键 clicked 0"},
        {"一键", "知道了", {}, ui::HostKey::Return, "一键 clicked 0"},
        {"一键", "知道了", {}, ui::HostKey::Escape, "一键 clicked 0"},
        {"无取消", "", {"好"}, ui::HostKey::Return, "无取消 clicked 0"},
        {"无取消", "", {"好"}, ui::HostKey::Escape, "无取消 clicked 0"},
        {"无取消两键", "", {"是", "否"}, ui::HostKey::Escape, nullptr},
        {"无取消两键", "", {"是", "否"}, ui::HostKey::Return, "无取消两键 clicked 0"},
        {"输入", "取消", {"回复"}, ui::HostKey::Return, "输入 clicked 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.key == ui::HostKey::Return ? " Return" : " Escape"));
        listener->heard.clear();
        auto alert = std::make_shared<ui::AlertView>(c.title, "", listener, c.cancel, c.others);
        if (std::string(c.title) == "输入") alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
        alert->show();
        EXPECT_FALSE(window->pressKey(c.key)) << "a key pressed as the alert appears is dropped";
        EXPECT_TRUE(listener->heard.empty());
        // pressKey reports whether the key answered the alert, which must match whether a click is
        // expected.
        EXPECT_EQ(driver.pressKey(c.key), c.heard != nullptr);
        if (c.heard) {
            EXPECT_EQ(listener->heard.front(), c.heard);
            EXPECT_FALSE(driver.alert());
        } else {
            EXPECT_TRUE(listener->heard.empty());
            ASSERT_TRUE(driver.alert());
            // The alert left on screen is tapped away so the next case starts without one.
            driver.tapAlertButton(0);
        }
        if (std::string(c.title) == "输入") {
            EXPECT_EQ(alert->textFieldAtIndex(0)->text(), "") << "Return typed nothing";
        }
    }
}

TEST_F(AlertTest, PlainTextInputTakesTypingAndGivesFocusBack) {
    auto screenField = add<ui::TextField>({10, 100, 300, 40});
    // The screen's field holds focus first, so the test can check it gets focus back when the
    // alert closes.
    ASSERT_TRUE(screenField->becomeFirstResponder());

    // With no delegate, button taps still close the alert.
    auto alert = std::make_shared<ui::AlertView>("回复", "", nullptr, "取消", std::vector<std::string>{"确定"});
    alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    alert->textFieldAtIndex(0)->setText("旧");
    alert->show();
    EXPECT_TRUE(alert->textFieldAtIndex(0)->isFirstResponder());
    driver.type("回复");
    // Showing the alert moved focus into its field, and typing appends after the preset text.
    EXPECT_EQ(alert->textFieldAtIndex(0)->text(), "旧回复");
    // PlainTextInput gives the alert one field, so index 1 gives null.
    EXPECT_EQ(alert->textFieldAtIndex(1), nullptr);

    driver.tapAlertButton(1);
    EXPECT_TRUE(screenField->isFirstResponder()) << "the screen's field takes focus back";
}

TEST_F(AlertTest, AlertsWithoutAWindowCanStillBeAnswered) {
    ui::Application::shared().reset();  // no key window
    auto listener = std::make_shared<Listener>();
    auto alert = std::make_shared<ui::AlertView>("无窗", "m", listener, "", std::vector<std::string>{"好"});
    alert->setTag(7);
    alert->show();
    // A driver made without a window still finds and answers the alert.
    support::ScreenDriver headless;
    ASSERT_TRUE(headless.alert());
    EXPECT_EQ(headless.alert()->tag, 7);
    // An empty cancel title leaves no cancel button, so its index is -1 and the only other button
    // is index 0.
    EXPECT_EQ(alert->cancelButtonIndex(), -1);
    EXPECT_TRUE(headless.tapAlertButton("好"));
    EXPECT_EQ(listener->heard.front(), "无窗 clicked 0");
}

TEST_F(AlertTest, AMessageTooLongForTheScreenScrollsAndTheButtonsStayOnIt) {
    std::string text;
    // 2000 characters, far more than fit on the screen at once.
    for (int i = 0; i < 2000; ++i) text += "长";
    for (const auto& [message, long_] : {std::pair{text, true}, std::pair{std::string("短"), false}}) {
        SCOPED_TRACE(message.size());
        auto listener = std::make_shared<Listener>();
        auto alert = std::make_shared<ui::AlertView>("温馨提示", message, listener, "知道了",
                                                     std::vector<std::string>{});
        alert->show();
        driver.runUntilIdle();
        const gfx::Rect frame = alert->frame();
        EXPECT_GE(frame.y(), 0);
        EXPECT_LE(frame.y() + frame.height(), window->bounds().height()) << "the whole alert is on screen";
        auto scroll = driver.find<ui::ScrollView>();
        ASSERT_TRUE(scroll);
        // The message scrolls exactly when its content is taller than the scroll view; the short
        // message must not scroll.
        const bool scrolls = scroll->contentSize().height > scroll->bounds().height();
        EXPECT_EQ(scrolls, long_);
        if (scrolls) {
            // Dragging up by 200 and then advancing 1 s of driver time lets the scroll settle
            // before the offset is read.
            EXPECT_TRUE(driver.drag(*scroll, {0, -200}));
            driver.advance(base::Millis{1000});
            EXPECT_GT(scroll->contentOffset().y, 0) << "a finger reads on";
            // The screenshot is written next to the test executable for a person to look at;
            // nothing compares it.
            const auto shots = base::Folders::executableDir() / "screens";
            std::filesystem::create_directories(shots);
            driver.savePng(shots / "alert-long-message.png");
        }
        EXPECT_TRUE(driver.tap("知道了"));
        // Each alert gives exactly one click and one dismissal.
        EXPECT_EQ(listener->heard.size(), 2u);
        EXPECT_FALSE(driver.alert());
    }
}

}  // namespace
