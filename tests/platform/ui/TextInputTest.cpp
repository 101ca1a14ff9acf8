/*
 * Tests the text field's editing path: a delegate that vets or rewrites each change, ranges
 * counted in UTF-16 units, keyboard notifications as the first responder moves, and typing through
 * the on-screen key panel. The fixture adds a 300x40 field and counts its EditingChanged events in
 * changes. Those counts show that only keys typed and accepted send events, while setText and
 * refused changes send none.
 */
#include "UiTest.h"

#include <any>

#include "base/NotificationCenter.h"
#include "ui/Keyboard.h"
#include "ui/KeyboardView.h"
#include "ui/TextField.h"
#include "ui/TextFieldDelegate.h"

namespace {

// Appends a character before each change is applied (as a screen that groups digits does).
struct Appender : ui::Object, ui::TextFieldShouldChangeCharacters {
    std::vector<std::pair<ui::Range, std::string>> asked;
    bool allow = true;
    // Records each asked range and replacement; when allowed it appends a dash through setText
    // before the field applies the key.
    bool textFieldShouldChangeCharactersInRange(ui::TextField* field, ui::Range range,
                                                const std::string& replacement) override {
        asked.push_back({range, replacement});
        // setText puts the caret at the end, so the key that follows lands after the dash.
        if (allow) field->setText(field->text() + "-");
        return allow;
    }
};

class TextInputTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        field = add<ui::TextField>({10, 100, 300, 40});
        field->addAction([this](ui::Control&) { ++changes; }, ui::ControlEvent::EditingChanged);
    }
    std::shared_ptr<ui::TextField> field;
    int changes = 0;
};

TEST_F(TextInputTest, DelegateRewritesEachChangeBeforeItIsApplied) {
    auto delegate = std::make_shared<Appender>();
    field->setDelegate(delegate);
    ASSERT_TRUE(field->becomeFirstResponder());
    driver.type("12");
    // The second ask came with range (2, 0), yet the 2 follows the new dash, so the key goes in at
    // the caret as it stands after the delegate returns: "-1" becomes "-1-", then "-1-2".
    EXPECT_EQ(field->text(), "-1-2");
    // Only the two accepted keys count; the delegate's own setText calls add nothing.
    EXPECT_EQ(changes, 2);
    ASSERT_EQ(delegate->asked.size(), 2u);
    EXPECT_EQ(delegate->asked[1].first, (ui::Range{2, 0})) << "the caret before the second key";
    EXPECT_EQ(delegate->asked[1].second, "2");

    delegate->allow = false;
    driver.type("3");
    driver.deleteBackward();
    EXPECT_EQ(field->text(), "-1-2") << "a refused change leaves the text";
    // Deleting backward in "-1-2" asks to replace the last character, range (3, 1), with nothing.
    EXPECT_EQ(delegate->asked.back().first, (ui::Range{3, 1}));
    EXPECT_EQ(delegate->asked.back().second, "");
    EXPECT_EQ(changes, 2);
}

TEST_F(TextInputTest, TypingCountsUtf16AndSettingTextSendsNothing) {
    ASSERT_TRUE(field->becomeFirstResponder());
    // Setting text sends no EditingChanged and leaves the caret after both characters, at 2.
    field->setText("验证");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(field->selectedRange(), (ui::Range{2, 0})) << "setting the text puts the caret at the end";
    field->setSelectedRange({1, 0});
    driver.type("😀");
    EXPECT_EQ(field->text(), "验😀证");
    // The caret moves from 1 past the emoji's two UTF-16 units to 3.
    EXPECT_EQ(field->selectedRange(), (ui::Range{3, 0})) << "an emoji is two UTF-16 units";
    driver.deleteBackward();
    EXPECT_EQ(field->text(), "验证") << "deleting backward removes the whole emoji";
    EXPECT_EQ(changes, 2);
}

TEST_F(TextInputTest, KeyboardAreaFollowsTheFirstResponder) {
    std::vector<std::string> posted;
    std::vector<gfx::Rect> frames;
    auto& center = base::NotificationCenter::defaultCenter();
    for (const char* name : {ui::kKeyboardWillShowNotification, ui::kKeyboardWillHideNotification}) {
        // Both names share this observer key, so the single removeObserver call below drops both
        // before the captured vectors go out of scope.
        center.addObserver(this, name, [&](const base::Notification& n) {
            posted.push_back(n.name);
            frames.push_back(std::any_cast<ui::KeyboardInfo>(n.object).frameEnd);
        });
    }
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(window->isKeyboardVisible());
    // A 216-point keyboard sits at the bottom of a 568-point screen, so its top is at 568 - 216 =
    // 352.
    EXPECT_EQ(window->keyboardFrame(), (gfx::Rect{0, 568 - 216, 320, 216}));

    auto other = add<ui::TextField>({10, 200, 300, 40});
    // The first responder moves to a field with an empty input view, so the keyboard hides and a
    // will-hide notice is posted.
    other->setInputView(std::make_shared<ui::View>());  // an empty input view: no keyboard
    ASSERT_TRUE(other->becomeFirstResponder());
    EXPECT_FALSE(field->isFirstResponder()) << "one first responder per window";
    EXPECT_FALSE(window->isKeyboardVisible());
    driver.type("7");
    EXPECT_EQ(other->text(), "7");

    // Exactly one show for the first field and one hide on the switch; the typed 7 posts nothing.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0], ui::kKeyboardWillShowNotification);
    EXPECT_EQ(frames[0], (gfx::Rect{0, 352, 320, 216}));
    EXPECT_EQ(posted[1], ui::kKeyboardWillHideNotification);
    center.removeObserver(this);

    other->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), nullptr) << "a responder that leaves the window resigns";
}

TEST_F(TextInputTest, TheKeyPanelTypesWhatItsKeysShow) {
    // Counts return-key presses and refuses each, so the return key leaves the text unchanged.
    struct Returned : ui::Object, ui::TextFieldShouldReturn {
        int returns = 0;
        bool textFieldShouldReturn(ui::TextField*) override {
            ++returns;
            return false;
        }
    };
    auto delegate = std::make_shared<Returned>();
    field->setDelegate(delegate);
    ASSERT_TRUE(field->becomeFirstResponder());
    struct Step {
        const char* cap;
        const char* text;  // the field's text after the tap
    } steps[] = {
        {"d", "d"},       {"e", "de"},          {"shift", "de"},   {"M", "deM"},
        {"o", "deMo"},    {"空格", "deMo "},    {"123", "deMo "},  {"1", "deMo 1"},
        {"@", "deMo 1@"}, {"delete", "deMo 1"}, {"ABC", "deMo 1"}, {"q", "deMo 1q"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.cap);
        ASSERT_TRUE(driver.tapKey(s.cap));
        EXPECT_EQ(field->text(), s.text);
    }
    // tapKey returns false when no key shows that cap: after the shifted M the caps are lower case
    // again.
    EXPECT_FALSE(driver.tapKey("M")) << "shift lasts for one letter: the caps are small again";
    EXPECT_FALSE(driver.tapKey("1")) << "back on the letters";
    ASSERT_TRUE(driver.tapKey("换行"));
    EXPECT_EQ(delegate->returns, 1) << "the return key asks the field's delegate";
    EXPECT_EQ(field->text(), "deMo 1q");

    // A finger that slides off the key it came down on types the key it lifts over.
    auto panel = driver.find<ui::KeyboardView>();
    ASSERT_TRUE(panel);
    // The finger lands on a, slides to s and lifts there, so s is typed.
    const auto from = panel->keyWithCap("a")->frame.center(), to = panel->keyWithCap("s")->frame.center();
    driver.touchDown(panel->convertPointToView(from, nullptr));
    driver.touchMove(panel->convertPointToView(to, nullptr));
    driver.touchUp(panel->convertPointToView(to, nullptr));
    EXPECT_EQ(field->text(), "deMo 1qs");
}

}  // namespace
