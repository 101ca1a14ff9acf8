#include <chrono>
#include <memory>

#include "kit/KeyboardManager.h"
#include "platform/ui/UiTest.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

using namespace std::chrono_literals;

namespace {

// A screen with a field high up and one low down, under where the keyboard comes
// (a 568-point window: the keyboard covers from 352 down).
class FormScreen : public ui::ViewController {
public:
    std::string className() const override { return "FormScreen"; }
    void viewDidLoad() override {
        top = std::make_shared<ui::TextField>(gfx::Rect{20, 100, 280, 30});
        bottom = std::make_shared<ui::TextField>(gfx::Rect{20, 400, 280, 30});
        view()->addSubview(top);
        view()->addSubview(bottom);
    }
    std::shared_ptr<ui::TextField> top, bottom;
};

class KeyboardManagerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        screen = std::make_shared<FormScreen>();
        window->setRootViewController(screen);
        manager = std::make_unique<kit::KeyboardManager>();
    }
    void TearDown() override {
        manager.reset();
        UiTest::TearDown();
    }
    double screenY() const { return screen->view()->frame().y(); }
    double bottomOnWindow() const {
        return screen->bottom->convertRectToView(screen->bottom->bounds(), nullptr).maxY();
    }

    std::shared_ptr<FormScreen> screen;
    std::unique_ptr<kit::KeyboardManager> manager;
};

TEST_F(KeyboardManagerTest, LiftsTheScreenAboveTheKeyboardAndToolbarAndPutsItBack) {
    ASSERT_TRUE(driver.tap(*screen->bottom));
    ASSERT_TRUE(window->isKeyboardVisible());
    const double keyboardTop = window->keyboardFrame().y();
    // The field's bottom lands 10 points above the 44-point toolbar over the keyboard.
    EXPECT_EQ(bottomOnWindow(),
              keyboardTop - kit::KeyboardManager::kToolbarHeight - kit::KeyboardManager::kMargin);
    EXPECT_EQ(screenY(), -(430 - (keyboardTop - 54)));
    EXPECT_EQ(manager->liftedView(), screen->view());
    // The screen moves with the keyboard, on the clock.
    EXPECT_EQ(screen->view()->presentationFrame(base::RunLoop::main().now()).y(), 0);
    driver.advance(300ms);
    EXPECT_EQ(screen->view()->presentationFrame(base::RunLoop::main().now()).y(), screenY());
    ASSERT_TRUE(manager->isToolbarShown());
    EXPECT_EQ(manager->toolbar()->frame(), gfx::Rect(0, keyboardTop - 44, 320, 44));

    // Another field while the keyboard stays up: the high one needs no lift.
    screen->top->becomeFirstResponder();
    EXPECT_EQ(screenY(), 0);
    EXPECT_TRUE(manager->isToolbarShown());
    screen->bottom->becomeFirstResponder();
    EXPECT_LT(screenY(), 0);
    driver.advance(300ms);

    // "完成" ends editing: the keyboard goes, the screen comes back down.
    ASSERT_TRUE(driver.tap("完成"));
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(window->isKeyboardVisible());
    EXPECT_EQ(screenY(), 0);
    EXPECT_FALSE(manager->isToolbarShown());
    EXPECT_EQ(manager->liftedView(), nullptr);
}

TEST_F(KeyboardManagerTest, TheToolbarCanBeSwitchedOffForAScreenClass) {
    manager->disableToolbarForClass("FormScreen");
    EXPECT_FALSE(manager->isToolbarEnabledForClass("FormScreen"));
    EXPECT_TRUE(manager->isToolbarEnabledForClass("OtherScreen"));
    screen->bottom->becomeFirstResponder();
    EXPECT_FALSE(manager->isToolbarShown());
    EXPECT_FALSE(driver.isShown("完成"));
    // Without the toolbar the field only needs to clear the keyboard.
    EXPECT_EQ(bottomOnWindow(), window->keyboardFrame().y() - kit::KeyboardManager::kMargin);

    screen->bottom->resignFirstResponder();
    manager->enableToolbarForClass("FormScreen");
    screen->bottom->becomeFirstResponder();
    EXPECT_TRUE(manager->isToolbarShown());
}

TEST_F(KeyboardManagerTest, AFieldWithAnEmptyInputViewOrASwitchedOffManagerMovesNothing) {
    // The verification screen's field: no keyboard at all.
    screen->bottom->setInputView(std::make_shared<ui::View>());
    screen->bottom->becomeFirstResponder();
    EXPECT_FALSE(window->isKeyboardVisible());
    EXPECT_EQ(screenY(), 0);
    EXPECT_FALSE(manager->isToolbarShown());
    screen->bottom->resignFirstResponder();

    screen->bottom->setInputView(nullptr);
    manager->setEnabled(false);
    screen->bottom->becomeFirstResponder();
    EXPECT_TRUE(window->isKeyboardVisible());
    EXPECT_EQ(screenY(), 0);
    EXPECT_FALSE(manager->isToolbarShown());

    // Switched on while the keyboard is up, it lifts at once; off again, it puts back.
    manager->setEnabled(true);
    EXPECT_LT(screenY(), 0);
    manager->setEnabled(false);
    EXPECT_EQ(screenY(), 0);
    EXPECT_FALSE(manager->isToolbarShown());
}

}  // namespace
