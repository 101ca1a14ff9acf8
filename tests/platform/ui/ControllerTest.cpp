/*
 * Tests view controller lifecycles: navigation push and pop, the navigation bar, layout by system
 * version, child controllers, and modal presentation. Each Screen writes its lifecycle callbacks
 * to `journal`, and the fixture's `take()` returns and clears it. Each expectation therefore
 * checks the exact order of callbacks since the last take. Animated transitions take 350 ms on the
 * driver's clock: will-callbacks run at the start and did-callbacks when the clock reaches the
 * end.
 */
#include "UiTest.h"

#include <chrono>

#include "base/Log.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationControllerDelegate.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"

using namespace std::chrono_literals;

namespace {

// Global so that Screen and Shown can both write to it. The fixture clears it in SetUp.
std::vector<std::string> journal;

// Records its appearance calls as "<name> <call>".
class Screen : public ui::ViewController {
public:
    explicit Screen(std::string name) : name_(std::move(name)) {}
    void viewDidLoad() override { journal.push_back(name_ + " load"); }
    void viewWillAppear(bool animated) override {
        journal.push_back(name_ + " will appear" + (animated ? " animated" : ""));
        // The hook runs after the journal entry, so anything it starts is recorded after "will
        // appear".
        if (onWillAppear) onWillAppear();
    }
    void viewDidAppear(bool) override { journal.push_back(name_ + " did appear"); }
    void viewWillDisappear(bool) override { journal.push_back(name_ + " will disappear"); }
    void viewDidDisappear(bool) override { journal.push_back(name_ + " did disappear"); }
    void didReceiveMemoryWarning() override { journal.push_back(name_ + " memory"); }
    // Optional hook called from viewWillAppear.
    std::function<void()> onWillAppear;

private:
    std::string name_;
};

// Records each controller the navigation controller will show, and writes "will show" so its place
// among the appearance calls can be checked.
struct Shown : ui::Object, ui::NavigationControllerWillShowViewController {
    std::vector<ui::ViewController*> shown;
    void navigationControllerWillShowViewController(ui::NavigationController*, ui::ViewController* vc,
                                                    bool) override {
        shown.push_back(vc);
        journal.push_back("will show");
    }
};

class ControllerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        journal.clear();
    }
    // Returns everything recorded so far and leaves the journal empty.
    std::vector<std::string> take() { return std::exchange(journal, {}); }
};

TEST_F(ControllerTest, PushAndPopCallWillBeforeAndDidAfterTheSlide) {
    auto root = std::make_shared<Screen>("root");
    auto nav = std::make_shared<ui::NavigationController>(root);
    auto delegate = std::make_shared<Shown>();
    nav->setDelegate(delegate);
    window->setRootViewController(nav);
    // Making the navigation controller root loads and shows its root, and the delegate hears of it
    // before the appearance calls.
    EXPECT_EQ(take(), (std::vector<std::string>{"root load", "will show", "root will appear", "root did appear"}));

    auto detail = std::make_shared<Screen>("detail");
    // An animated push sends both will-callbacks at once but holds the did-callbacks until the
    // slide ends.
    nav->pushViewController(detail, true);
    EXPECT_EQ(take(), (std::vector<std::string>{"detail load", "will show", "root will disappear",
                                                "detail will appear animated"}));
    // One millisecond before the 350 ms slide ends, nothing more has been called and the new view
    // is almost in place.
    driver.advance(349ms);
    EXPECT_TRUE(take().empty());
    EXPECT_LT(detail->view()->presentationFrame(base::RunLoop::main().now()).x(), 5) << "sliding in";
    driver.advance(1ms);
    // Once the push completes, the covered root's view leaves the hierarchy.
    EXPECT_EQ(take(), (std::vector<std::string>{"root did disappear", "detail did appear"}));
    EXPECT_EQ(root->view()->superview(), nullptr);
    EXPECT_EQ(detail->navigationController(), nav);

    // An unanimated pop makes all four calls at once: both will-callbacks before either
    // did-callback.
    EXPECT_EQ(nav->popViewControllerAnimated(false), detail);
    EXPECT_EQ(take(), (std::vector<std::string>{"will show", "detail will disappear", "root will appear",
                                                "detail did disappear", "root did appear"}));
    EXPECT_EQ(delegate->shown, (std::vector<ui::ViewController*>{root.get(), detail.get(), root.get()}));
    // With only the root left, a pop does nothing and returns nullptr.
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr) << "the root stays";
}

TEST_F(ControllerTest, BarShowsTitlesItemsAndABackButtonThatPops) {
    auto root = std::make_shared<Screen>("root");
    root->setTitle("管理");
    auto nav = std::make_shared<ui::NavigationController>(root);
    window->setRootViewController(nav);
    auto detail = std::make_shared<Screen>("detail");
    nav->pushViewController(detail, false);
    detail->setTitle("订单");
    // A title set after the push still reaches the bar.
    EXPECT_TRUE(driver.isShown("订单")) << "a title set after the push shows on the bar";
    ASSERT_TRUE(driver.tap("\u2039 管理"));
    driver.advance(350ms);
    EXPECT_EQ(nav->topViewController(), root);

    // A custom left item takes the back button's place and takes taps in the bar.
    nav->pushViewController(detail, false);
    int backs = 0;
    auto icon = std::make_shared<ui::Button>(gfx::Rect{0, 0, 30, 30});
    icon->addAction([&](ui::Control&) { ++backs; }, ui::ControlEvent::TouchUpInside);
    detail->navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(icon));
    EXPECT_FALSE(driver.isShown("\u2039 管理"));
    EXPECT_TRUE(driver.tap(*icon));
    EXPECT_EQ(backs, 1);
    // 20 for the status bar plus half of the 44-point bar gives a centre y of 42.
    EXPECT_EQ(driver.centerOf(*icon).y, 42) << "centred in the bar below the status bar";
}

TEST_F(ControllerTest, BarGeometryFollowsTheSystemVersion) {
    struct Case {
        const char* version;
        bool opaque;
        unsigned edges;
        gfx::Rect bar, content;
    };
    // On 7.0 a translucent bar with all edges extended lets the content run under it (full 568).
    // Opaque, or with no extended edges on 8.0, the content starts at 20 + 44 = 64 and is 504
    // tall. On 6.1 the bar sits at y 0 and the content at 44.
    const Case cases[] = {
        {"7.0", false, ui::RectEdge::All, {0, 20, 320, 44}, {0, 0, 320, 568}},
        {"7.0", true, ui::RectEdge::All, {0, 20, 320, 44}, {0, 64, 320, 504}},
        {"8.0", false, ui::RectEdge::None, {0, 20, 320, 44}, {0, 64, 320, 504}},
        {"6.1", false, ui::RectEdge::All, {0, 0, 320, 44}, {0, 44, 320, 504}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Sets the system version on the shared device for this case.
        ui::Device::current().setSystemVersion(c.version);
        auto root = std::make_shared<Screen>("root");
        root->setEdgesForExtendedLayout(c.edges);
        auto nav = std::make_shared<ui::NavigationController>(root);
        nav->navigationBar()->setTranslucent(!c.opaque);
        window->setRootViewController(nav);
        // Runs layout so that the frames checked below are current.
        window->layoutPass();
        EXPECT_EQ(nav->navigationBar()->frame(), c.bar);
        EXPECT_EQ(root->view()->frame(), c.content);
        EXPECT_EQ(nav->view()->frame(), window->contentFrame());
    }
}

// A child controller's view entering or leaving the window's hierarchy sends appearance calls, as
// tabs do. A memory warning reaches the parent first, then the children in the order they were
// added.
TEST_F(ControllerTest, ChildViewsEnteringTheWindowAppearLikeTabs) {
    auto shell = std::make_shared<Screen>("shell");
    auto a = std::make_shared<Screen>("a");
    auto b = std::make_shared<Screen>("b");
    shell->addChildViewController(a);
    shell->addChildViewController(b);
    window->setRootViewController(shell);
    shell->view()->addSubview(a->view());
    // Drops the calls from setup so only the switch is checked.
    take();
    a->view()->removeFromSuperview();
    // `b->view()` loads b only here, which is why "b load" follows a's disappearance.
    shell->view()->addSubview(b->view());
    EXPECT_EQ(take(), (std::vector<std::string>{"a will disappear", "a did disappear", "b load", "b will appear",
                                                "b did appear"}));
    ui::Application::shared().sendMemoryWarning();
    EXPECT_EQ(take(), (std::vector<std::string>{"shell memory", "a memory", "b memory"}));
}

TEST_F(ControllerTest, ModalScreensCoverTheRootAndOnlyOneAtATime) {
    auto root = std::make_shared<Screen>("root");
    window->setRootViewController(root);
    take();
    auto login = std::make_shared<Screen>("login");
    auto loginNav = std::make_shared<ui::NavigationController>(login);
    bool presented = false;
    root->presentViewController(loginNav, true, [&] { presented = true; });
    // An animated presentation loads the new screen and sends both will-callbacks at once.
    EXPECT_EQ(take(), (std::vector<std::string>{"login load", "root will disappear", "login will appear animated"}));

    base::LogCapture log;
    // While a presentation is under way, another is refused with a logged warning and makes no
    // calls.
    root->presentViewController(std::make_shared<Screen>("second"), false);
    EXPECT_TRUE(log.contains("Attempt to present")) << "a second presentation is refused with a warning";
    // After 350 ms the completion block has run and the did-callbacks follow.
    driver.advance(350ms);
    EXPECT_TRUE(presented);
    EXPECT_EQ(take(), (std::vector<std::string>{"root did disappear", "login did appear"}));
    EXPECT_EQ(root->presentedViewController(), loginNav);
    EXPECT_EQ(login->presentingViewController(), root);
    // The covered screen's view is taken out of the window while it is covered.
    EXPECT_EQ(root->view()->window(), nullptr) << "the covered screen leaves the window";
    // Even after the presentation completes, root already presents something, so this is refused
    // silently.
    root->presentViewController(std::make_shared<Screen>("third"), false);
    EXPECT_TRUE(take().empty());

    // The screen inside the presented navigation controller dismisses it.
    login->dismissViewControllerAnimated(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"login will disappear", "root will appear animated"}));
    driver.advance(350ms);
    EXPECT_EQ(take(), (std::vector<std::string>{"login did disappear", "root did appear"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(root->view()->window(), window.get());
}

TEST_F(ControllerTest, PresentingFromTheFirstAppearanceAtLaunchWorks) {
    auto root = std::make_shared<Screen>("root");
    auto login = std::make_shared<Screen>("login");
    // The guard on presentedViewController stops a second presentation if root appears again.
    root->onWillAppear = [&] {
        if (!root->presentedViewController()) root->presentViewController(login, false);
    };
    window->setRootViewController(root);
    // A presentation started during the first will-appear is held until root has fully appeared,
    // then runs unanimated.
    EXPECT_EQ(take(), (std::vector<std::string>{"root load", "root will appear", "root did appear", "login load",
                                                "root will disappear", "login will appear", "root did disappear",
                                                "login did appear"}));
    EXPECT_EQ(window->topViewController(), login);
    EXPECT_EQ(login->view()->window(), window.get());
}

}  // namespace
