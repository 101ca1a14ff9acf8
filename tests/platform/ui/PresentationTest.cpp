/*
 * Tests how the window guards touches around presentations: alerts, presented screens and pop-ups.
 * The fixture's counting button `below` sits at the same frame as the button each presented thing
 * carries. A tap that reaches the wrong layer therefore shows up in the wrong counter. A touch
 * begun before a presentation is cancelled, and taps are dropped while a presentation appears or
 * an animated dismissal slides.
 */
#include "UiTest.h"

#include <chrono>
#include <functional>

#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ViewController.h"

using namespace std::chrono_literals;

namespace {

// A screen with one button where the window's own button lies.
class ButtonScreen : public ui::ViewController {
public:
    // The button's frame matches `below`, so a tap on it would land on `below` if the screen let
    // it through.
    void viewDidLoad() override {
        button = std::make_shared<ui::Button>();
        button->setFrame({20, 20, 100, 40});
        button->addAction([this](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
        view()->addSubview(button);
    }
    std::shared_ptr<ui::Button> button;
    int taps = 0;
};

class PresentationTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        below = add<ui::Button>({20, 20, 100, 40});
        below->addAction([this](ui::Control&) { ++belowTaps; }, ui::ControlEvent::TouchUpInside);
    }
    // A button counting its taps inside `parent`.
    std::shared_ptr<ui::Button> counter(ui::View& parent, const gfx::Rect& frame, int& taps) {
        auto b = std::make_shared<ui::Button>();
        b->setFrame(frame);
        // The action captures `taps` by reference, so the counter must outlive the button's use.
        b->addAction([&taps](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
        parent.addSubview(b);
        return b;
    }
    std::shared_ptr<ui::Button> below;
    int belowTaps = 0;
};

// What a finger meant for the window's button does to something presented over it.
TEST_F(PresentationTest, AFreshPresentationTakesNoTouchThatBeganBeforeItNorAnyDuringItsAppearance) {
    auto root = std::make_shared<ui::ViewController>();
    // What was presented: the view that appears, its button and the button's tap count.
    struct Shown {
        // Raw pointer compared against the window's guardedView.
        ui::View* appearing;
        std::shared_ptr<ui::Button> button;
        int* taps;
    };
    // One kind of presentation: how to show it and how to close it again.
    struct Kind {
        const char* what;
        std::function<Shown()> present;
        std::function<void()> close;
    };
    auto alert =
        std::make_shared<ui::AlertView>("温馨提示", "m", nullptr, "知道了", std::vector<std::string>{});
    int alertTaps = 0;
    alert->buttons().front()->addAction([&](ui::Control&) { ++alertTaps; }, ui::ControlEvent::TouchUpInside);
    auto screen = std::make_shared<ButtonScreen>();
    auto home = add<ui::View>({0, 0, 320, 200});
    auto panel = add<ui::View>({0, 0, 200, 100}, home.get());
    int panelTaps = 0;
    auto panelButton = counter(*panel, {20, 20, 100, 40}, panelTaps);
    auto dimming = std::make_shared<ui::View>();
    window->setRootViewController(root);
    window->layoutPass();

    // The three kinds run in turn on one window, and each is closed before the next begins.
    const Kind kinds[] = {
        {"an alert",
         [&] {
             alert->show();
             return Shown{alert.get(), alert->buttons().front(), &alertTaps};
         },
         [&] { alert->dismissWithClickedButtonIndex(0, false); }},
        {"a presented screen",
         [&] {
             root->presentViewController(screen, false);
             return Shown{screen->view().get(), screen->button, &screen->taps};
         },
         [&] { root->dismissViewControllerAnimated(false); }},
        {"a pop-up",
         [&] {
             window->presentPopup(panel, dimming);
             return Shown{panel.get(), panelButton, &panelTaps};
         },
         [&] { window->dismissPopup(*panel); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        driver.waitForPresentation();
        // A finger comes down on the window's button, the presentation appears, the finger lifts.
        const gfx::Point belowPoint = driver.centerOf(*below);
        driver.touchDown(belowPoint);
        const Shown shown = k.present();
        const auto& front = shown.button;
        int* frontTaps = shown.taps;
        // The counters are not reset between the two presentations, so counts are checked relative
        // to this value.
        const int before = *frontTaps;
        driver.touchUp(belowPoint);
        EXPECT_EQ(belowTaps, 0) << "the touch under way was cancelled";
        // The view being guarded is the one that just appeared.
        EXPECT_EQ(window->guardedView().get(), shown.appearing);

        // Taps during the appearance go nowhere; the first one after it is taken.
        const gfx::Point frontPoint = driver.centerOf(*front);
        // Taps at 100 and 399 ms after the presentation are both dropped, and at 400 ms the guard
        // has ended.
        for (auto gap : {100ms, 299ms}) {
            driver.advance(gap);
            driver.tapAt(frontPoint);
            EXPECT_EQ(*frontTaps, before);
        }
        driver.advance(1ms);
        EXPECT_FALSE(window->isGuardingPresentation());
        driver.tapAt(frontPoint);
        EXPECT_EQ(*frontTaps, before + 1);
        k.close();

        // A person's tap on what has just appeared waits until it is there.
        k.present();
        // The tap succeeds and counts exactly once.
        EXPECT_TRUE(driver.tap(*front));
        EXPECT_EQ(*frontTaps, before + 2);
        k.close();
        EXPECT_FALSE(window->isGuardingPresentation()) << "a closed presentation guards nothing";
    }
}

TEST_F(PresentationTest, AnAnimatedDismissalTakesNoTouchesWhileItSlides) {
    auto root = std::make_shared<ui::ViewController>();
    window->setRootViewController(root);
    auto rootButtonTaps = 0;
    auto rootButton = counter(*root->view(), {20, 300, 100, 40}, rootButtonTaps);
    root->presentViewController(std::make_shared<ButtonScreen>(), false);
    // Lets the unanimated presentation finish and its guard end before the dismissal.
    driver.advance(400ms);
    root->dismissViewControllerAnimated(true);
    // 100 ms into the animated dismissal a tap on the root's button is dropped. At 350 ms the
    // dismissal has finished and a tap counts.
    driver.advance(100ms);
    const gfx::Point p = driver.centerOf(*rootButton);
    driver.tapAt(p);
    EXPECT_EQ(rootButtonTaps, 0);
    driver.advance(250ms);
    driver.tapAt(p);
    EXPECT_EQ(rootButtonTaps, 1);
}

// A pop-up moves into the window above a full-window dimming view and keeps its screen position:
// home at (10,100) plus the panel's (5,5) gives (15,105). Dismissal puts it back at its old index
// and frame within home.
TEST_F(PresentationTest, APopUpCoversTheWholeWindowAndGoesBackWhereItWas) {
    auto bar = add<ui::Button>({0, 0, 320, 44});
    int barTaps = 0;
    bar->addAction([&](ui::Control&) { ++barTaps; }, ui::ControlEvent::TouchUpInside);
    auto home = add<ui::View>({10, 100, 300, 300});
    auto first = add<ui::View>({0, 0, 10, 10}, home.get());
    auto panel = add<ui::View>({5, 5, 200, 100}, home.get());
    auto last = add<ui::View>({0, 0, 10, 10}, home.get());
    int panelTaps = 0;
    auto panelButton = counter(*panel, {0, 0, 200, 50}, panelTaps);
    auto dimming = std::make_shared<ui::View>();

    window->presentPopup(panel, dimming);
    EXPECT_TRUE(window->isPopupPresented(*panel));
    EXPECT_EQ(dimming->superview(), static_cast<ui::View*>(window.get()));
    EXPECT_EQ(dimming->frame(), window->bounds());
    EXPECT_EQ(panel->frame(), (gfx::Rect{15, 105, 200, 100})) << "the panel stays where it was on screen";
    driver.waitForPresentation();
    driver.tap(*bar);
    // The dimming view is above the bar, so the tap never reaches it.
    EXPECT_EQ(barTaps, 0) << "the dimming view covers the bar";
    driver.tap(*panelButton);
    EXPECT_EQ(panelTaps, 1);

    // An alert still comes above the pop-up.
    auto alert =
        std::make_shared<ui::AlertView>("温馨提示", "m", nullptr, "知道了", std::vector<std::string>{});
    alert->show();
    driver.waitForPresentation();
    // The alert's button is hit-tested above the pop-up and its dimming view.
    EXPECT_EQ(window->hitTest(driver.centerOf(*alert->buttons().front())), alert->buttons().front());
    driver.tapAlertButton(0);

    window->dismissPopup(*panel);
    // Dismissing a pop-up that is no longer presented has no effect.
    window->dismissPopup(*panel);  // harmless once closed
    EXPECT_FALSE(window->isPopupPresented(*panel));
    EXPECT_EQ(dimming->superview(), nullptr);
    ASSERT_EQ(home->subviews().size(), 3u);
    // Index 1 lies between `first` and `last`, where the panel was before.
    EXPECT_EQ(home->subviews()[1], panel) << "back at its old place among its siblings";
    EXPECT_EQ(panel->frame(), (gfx::Rect{5, 5, 200, 100}));
    driver.tap(*bar);
    EXPECT_EQ(barTaps, 1);
}

}  // namespace
