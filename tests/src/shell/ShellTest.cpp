/*
 * Tests the app shell: the five-item dock along the bottom, the tab controllers it switches
 * between, and how the dock and tab views move when a tab pushes or pops a screen.
 * SpyMainController records each (from, to) pair the dock reports, then hands it to the normal
 * handling, so tests check both the calls and their effects. Each test calls build(), which signs
 * in, shows the main controller and settles. SetUp has already answered the requests the tabs send
 * as they appear.
 */
#include "shell/MainController.h"

#include "AppTestFixture.h"
#include "app/DockTabs.h"
#include "base/NotificationCenter.h"
#include "gfx/Image.h"
#include "shell/Dock.h"
#include "shell/DockItem.h"
#include "shell/MyNaController.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

// Records what the dock reports before doing what the shell does.
class SpyMainController : public MainController {
public:
    SpyMainController() : MainController(dockTabs()) {}
    // Records first and delegates after, so calls holds the pair whatever the shell then does with
    // it.
    void dockItemSelectedFromTo(Dock* dock, int from, int to) override {
        calls.emplace_back(from, to);
        MainController::dockItemSelectedFromTo(dock, from, to);
    }
    std::vector<std::pair<int, int>> calls;
};

class Shell : public AppTestFixture {
protected:
    void SetUp() override {
        AppTestFixture::SetUp();
        answerNoStores();
        server.reply("biz_more", "",
                     {{"ctl", "biz_more"}, {"biz_user_status", 1}, {"shop_tel", "0571-88886666"}});
    }

    // Signs in before the main controller exists, so the tabs are built in their signed-in state.
    void build() {
        presetSignedIn();
        prepareData();
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        main = std::make_shared<SpyMainController>();
        window->setRootViewController(main);
        settle();
    }

    // The main controller's children are the tabs' navigation controllers in dock order. at()
    // throws for an index past the last one.
    std::shared_ptr<ui::NavigationController> tab(int index) const {
        return std::dynamic_pointer_cast<ui::NavigationController>(main->childViewControllers().at(index));
    }
    std::shared_ptr<Dock> dock() const { return main->dock(); }
    base::Millis now() const { return base::RunLoop::main().now(); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<SpyMainController> main;
};

// Five items of 64 points fill the 320-point width, and item i sits at x = 64·i with tag i. The
// dock at y 518 leaves 518 points for the tab's view. The first selection is reported as (0, 0).
TEST_F(Shell, AfterLaunchFiveEqualItemsAndTheFirstTabShown) {
    build();
    const auto& items = dock()->subviews();
    ASSERT_EQ(items.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(items[i]->tag(), i);
        EXPECT_EQ(items[i]->frame(), (gfx::Rect{i * 64.0, 3, 64, 50}));
    }
    auto first = std::dynamic_pointer_cast<DockItem>(items[0]);
    EXPECT_TRUE(first->isSelected());
    EXPECT_EQ(first->currentTitleColor(), gfx::Color::rgba(252 / 255.0, 111 / 255.0, 7 / 255.0, 1));
    EXPECT_EQ(first->currentImage(), gfx::Image::named("tabbar1_selected.png"));
    EXPECT_EQ(std::dynamic_pointer_cast<DockItem>(items[1])->currentImage(),
              gfx::Image::named("tabbar2.png"));
    EXPECT_EQ(dock()->selectedIndex(), 0);
    EXPECT_EQ(dock()->frame(), (gfx::Rect{0, 518, 320, 50}));
    EXPECT_EQ(main->selectedController(), tab(0));
    EXPECT_EQ(tab(0)->view()->frame(), (gfx::Rect{0, 0, 320, 518}));
    EXPECT_EQ(main->calls, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_TRUE(dock()->backgroundColor().isPattern());

    const auto shots = base::Folders::executableDir() / "screens";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(driver.savePng(shots / "shell-launch.png"));
    auto picture = driver.render();
    // Pixel (20, 20) at 2x is point (10, 10). A red of 0.988 and a green of 0.435 are 252/255 and
    // 111/255, the selected title's colour.
    const gfx::Color bar = picture->pixel(20, 20);  // inside the navigation bar, at 2x
    EXPECT_NEAR(bar.red, 0.988, 0.02);
    EXPECT_NEAR(bar.green, 0.435, 0.02);
}

// The tab changes on touch-down, and after the finger lifts tab 0's view is out of the hierarchy.
TEST_F(Shell, ATouchDownSwitchesTabsBeforeTheFingerLifts) {
    build();
    const gfx::Point item3 = driver.centerOf(*dock()->subviews()[3]);
    driver.touchDown(item3);
    EXPECT_EQ(main->selectedController(), tab(3));
    EXPECT_EQ(dock()->selectedIndex(), 3);
    EXPECT_FALSE(dock()->itemAt(3)->isHighlighted()) << "a dock item never shows a highlight";
    driver.touchUp(item3);
    EXPECT_EQ(tab(0)->view()->superview(), nullptr);

    driver.tap(*dock()->subviews()[3]);
    EXPECT_EQ(main->calls.back(), std::make_pair(3, 3)) << "the selected item again: equal indexes";
    EXPECT_EQ(main->selectedController(), tab(3));
}

// A push grows the tab view from 518 to 578 points and sets the dock's frame to y 598 at once. The
// presentation frame lags behind: 50 ms in it lies between 518 and 598, and after 400 ms it is at
// 598.
TEST_F(Shell, APushedScreenSlidesTheDockAwayAndTheBackButtonPops) {
    build();
    driver.tap(*dock()->subviews()[2]);
    auto pushed = std::make_shared<ui::ViewController>();
    tab(2)->pushViewController(pushed, true);
    EXPECT_EQ(tab(2)->view()->frame().height(), 578);
    EXPECT_EQ(dock()->frame(), (gfx::Rect{0, 598, 320, 50}));
    const double halfway = dock()->presentationFrame(now() + 50ms).y();
    EXPECT_GT(halfway, 518);
    EXPECT_LT(halfway, 598);
    driver.advance(400ms);
    EXPECT_EQ(dock()->presentationFrame(now()).y(), 598);

    // Tapping the custom back button restores the root layout at once, while the pop still
    // animates.
    auto back = pushed->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(back);
    auto backButton = std::dynamic_pointer_cast<ui::Button>(back->customView());
    ASSERT_TRUE(backButton);
    EXPECT_EQ(backButton->currentBackgroundImage(), gfx::Image::named("ico_back.png"));
    EXPECT_TRUE(driver.tap(*backButton));
    EXPECT_EQ(tab(2)->view()->frame().height(), 518) << "at once on the way back to the root";
    EXPECT_EQ(dock()->frame(), (gfx::Rect{0, 518, 320, 50}));
    EXPECT_TRUE(tab(2)->isTransitioning()) << "the pop is animated";
    driver.advance(400ms);
    EXPECT_EQ(tab(2)->viewControllers().size(), 1u);
}

// A screen's own left item survives the push. A screen that hides the bottom bar gets no dock
// slide: the dock stays at y 518.
TEST_F(Shell, OwnBackItemsAndScreensThatHideTheDockAreLeftAlone) {
    build();
    auto keepsItsItem = std::make_shared<ui::ViewController>();
    auto own = std::make_shared<ui::BarButtonItem>("关闭");
    keepsItsItem->navigationItem()->setLeftBarButtonItem(own);
    keepsItsItem->navigationItem()->setHidesBackButton(true);
    tab(0)->pushViewController(keepsItsItem, false);
    EXPECT_EQ(keepsItsItem->navigationItem()->leftBarButtonItem(), own);
    tab(0)->popViewControllerAnimated(false);

    auto hidesDock = std::make_shared<ui::ViewController>();
    hidesDock->setHidesBottomBarWhenPushed(true);
    tab(0)->pushViewController(hidesDock, false);
    EXPECT_EQ(dock()->frame().y(), 518);
    EXPECT_EQ(tab(0)->view()->frame().height(), 518);
}

// The notification carries the index as a string. Tab 3 keeps its pushed screen, which moves the
// dock away again when that tab is shown.
TEST_F(Shell, TheNotificationSwitchesToTheFirstTabAndKeepsTheOtherStack) {
    build();
    driver.tap(*dock()->subviews()[3]);
    auto pushed = std::make_shared<ui::ViewController>();
    tab(3)->pushViewController(pushed, false);
    ASSERT_EQ(dock()->frame().y(), 598);

    base::NotificationCenter::defaultCenter().post("selectedIndex", std::string("0"));
    EXPECT_EQ(main->selectedController(), tab(0));
    EXPECT_EQ(dock()->selectedIndex(), 0);
    EXPECT_TRUE(dock()->itemAt(0)->isSelected());
    EXPECT_EQ(tab(3)->viewControllers().size(), 2u) << "tab 3 keeps its stack";
    // Tab 0 shows its root: the dock is back on screen and the tab's view at its root height.
    EXPECT_EQ(dock()->frame(), (gfx::Rect{0, 518, 320, 50}));
    EXPECT_EQ(tab(0)->view()->frame().height(), 518);

    driver.tap(*dock()->subviews()[3]);
    EXPECT_EQ(dock()->frame().y(), 598) << "back on tab 3, its pushed screen keeps the dock away";
    EXPECT_EQ(tab(3)->view()->frame().height(), 578);

    // With five items, index 9 names none.
    base::NotificationCenter::defaultCenter().post("selectedIndex", std::string("9"));
    EXPECT_EQ(dock()->selectedIndex(), 3) << "an index without an item is ignored";
}

// Version 6.1 gives a 548-point application frame. The tab view is 50 points taller while a screen
// is pushed (598) and 50 shorter at the root (498).
TEST_F(Shell, OnIOS6TheBarsTakeFiftyPoints) {
    ui::Device::current().setSystemVersion("6.1");
    build();
    const double A = ui::Screen::mainScreen().applicationFrame().height();
    EXPECT_EQ(A, 548);
    tab(0)->pushViewController(std::make_shared<ui::ViewController>(), false);
    EXPECT_EQ(tab(0)->view()->frame().height(), A + 50);
    EXPECT_EQ(dock()->frame().y(), A + 50);
    tab(0)->popViewControllerAnimated(false);
    EXPECT_EQ(tab(0)->view()->frame().height(), A - 50);
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::BlackTranslucent);
}

TEST_F(Shell, EveryNavigationBarIsOrangeWithWhiteTitles) {
    build();
    const auto& look = ui::NavigationBar::appearance();
    ASSERT_TRUE(look.backgroundImage);
    EXPECT_EQ(look.backgroundImage->size(), (gfx::Size{320, 64}));
    EXPECT_EQ(look.tintColor, gfx::Color::whiteColor());
    EXPECT_EQ(look.titleTextAttributes.textColor, gfx::Color::whiteColor());
    const auto item = ui::BarButtonItem::appearance().titleTextAttributes.at(0);
    EXPECT_EQ(item.font, gfx::Font::systemFont(14));
}

}  // namespace
