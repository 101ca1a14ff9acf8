/*
 * Tests view animation timing against a simulated clock that the fixture's `driver` advances. In a
 * block-based animation the model value changes at once, while the presentation value, read at the
 * main run loop's current time, follows the curve over the duration. Completion blocks run when
 * the clock reaches the end, and a completion may start the next animation. Layer animations with
 * a forwards fill mode, and not removed on completion, keep showing their end state until they are
 * removed.
 */
#include "UiTest.h"

#include <chrono>

#include "ui/AnimationDelegate.h"
#include "ui/BasicAnimation.h"
#include "ui/Transition.h"

using namespace std::chrono_literals;

namespace {

using AnimationTest = UiTest;

// Trace: 0 to 35 over 300 ms ease-in-out gives 17.5 at 150 ms. The return starts from the
// completion at 300 ms with a 500 ms delay, so it runs from 800 to 1100 ms. At 950 ms it is 150 ms
// into a linear 300 ms slide from 35 to 0, which is 17.5 again.
TEST_F(AnimationTest, ModelChangesAtOnceAndPresentationFollowsTheClock) {
    auto view = add<ui::View>({0, 0, 100, 35});
    auto& loop = base::RunLoop::main();
    std::vector<std::string> done;
    // The banner's pattern: 300 ms down, then after 500 ms, 300 ms back linearly.
    ui::View::animateWithDuration(
        300ms, [&] { view->setTransform(gfx::AffineTransform::translation(0, 35)); },
        [&](bool finished) {
            done.push_back(finished ? "down" : "down cut");
            // The delay counts from when this completion runs (300 ms), not from the first call.
            ui::View::animateWithDuration(
                300ms, 500ms, ui::AnimationCurve::Linear, [&] { view->setTransform(gfx::AffineTransform{}); },
                [&](bool) {
                    done.push_back("up");
                    view->removeFromSuperview();
                });
        });
    EXPECT_EQ(view->transform().ty, 35) << "the model value changes at once";
    EXPECT_EQ(view->presentationTransform(loop.now()).ty, 0);
    driver.advance(150ms);
    EXPECT_NEAR(view->presentationTransform(loop.now()).ty, 17.5, 0.01) << "ease-in-out is symmetric";
    // 299 ms in, the first animation has not ended, so no completion has run yet.
    driver.advance(149ms);
    EXPECT_TRUE(done.empty());
    driver.advance(1ms);
    EXPECT_EQ(done, std::vector<std::string>{"down"});
    // 300 + 650 = 950 ms, which is halfway through the return slide that began at 800 ms.
    driver.advance(650ms);
    EXPECT_EQ(view->transform().ty, 0);
    EXPECT_NEAR(view->presentationTransform(loop.now()).ty, 17.5, 0.01) << "halfway up, linear";
    // 1099 ms: the view is still in the hierarchy until the second completion runs at 1100 ms.
    driver.advance(149ms);
    EXPECT_NE(view->superview(), nullptr);
    driver.advance(1ms);
    EXPECT_EQ(done, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(view->superview(), nullptr) << "gone 1.1 s after the start";
}

// Frame y goes from -200 to 76 over 350 ms. The linear midpoint is -62, so an ease-out curve must
// be past -62 at 175 ms.
TEST_F(AnimationTest, FramesAndAlphaAnimateFromTheirPresentation) {
    auto view = add<ui::View>({0, -200, 100, 200});
    auto& loop = base::RunLoop::main();
    ui::View::animateWithDuration(350ms, 0ms, ui::AnimationCurve::EaseOut, [&] {
        view->setFrame({0, 76, 100, 200});
        view->setAlpha(0.5);
    });
    EXPECT_EQ(view->frame(), (gfx::Rect{0, 76, 100, 200}));
    driver.advance(175ms);
    const gfx::Rect mid = view->presentationFrame(loop.now());
    EXPECT_GT(mid.y(), -62) << "ease-out is past halfway at half time";
    EXPECT_LT(mid.y(), 76);
    EXPECT_GT(view->presentationAlpha(loop.now()), 0.5);
    // Setting alpha outside any animation block shows at once and takes the place of the running
    // alpha animation.
    view->setAlpha(0.2);  // a new value outside an animation shows at once
    EXPECT_EQ(view->presentationAlpha(loop.now()), 0.2);
    driver.advance(175ms);
    // At 350 ms the frame animation has ended, so the presentation matches the model frame.
    EXPECT_EQ(view->presentationFrame(loop.now()), view->frame());
}

// Delegate that records the `finished` flag of each animation stop, in order.
struct Stops : ui::Object, ui::AnimationDelegate {
    std::vector<bool> stops;
    void animationDidStop(ui::Animation&, bool finished) override { stops.push_back(finished); }
};

// The panel's model y is 300, so a translation of 480 shows y 780 at the start. At 150 ms the
// slide is halfway (300 + 240 = 540), which implies a linear default timing. At 300 ms it shows y
// 300.
TEST_F(AnimationTest, LayerTranslationKeepsItsEndStateWithFillForwards) {
    auto panel = add<ui::View>({0, 300, 320, 260});
    auto& loop = base::RunLoop::main();
    auto delegate = std::make_shared<Stops>();
    // Builds a 300 ms translation.y animation that keeps its end state and stays on the layer
    // under `key`.
    auto slide = [&](double from, double to, const char* key) {
        auto a = ui::BasicAnimation::animationWithKeyPath("transform.translation.y");
        a->setFromValue(from);
        a->setToValue(to);
        a->setDuration(300ms);
        a->setFillMode(ui::Animation::FillMode::Forwards);
        a->setRemovedOnCompletion(false);
        a->setDelegate(delegate);
        panel->layer().addAnimation(a, key);
    };
    slide(480, 0, "topMove");
    EXPECT_EQ(panel->presentationFrame(loop.now()).y(), 780);
    driver.advance(150ms);
    EXPECT_EQ(panel->presentationFrame(loop.now()).y(), 540);
    driver.advance(150ms);
    EXPECT_EQ(panel->presentationFrame(loop.now()).y(), 300);
    EXPECT_EQ(delegate->stops, std::vector<bool>{true});
    EXPECT_TRUE(panel->layer().animationForKey("topMove")) << "not removed on completion";

    // The second animation runs over the first, which is still attached. After it ends, its end
    // state (300 + 480) is the one that shows.
    slide(0, 480, "bottomMove");
    driver.advance(1000ms);
    EXPECT_EQ(panel->presentationFrame(loop.now()).y(), 780) << "the later animation's end state stays";
    EXPECT_EQ(panel->frame().y(), 300) << "the model never moved";
    // With every animation gone, the presentation falls back to the model frame.
    panel->layer().removeAllAnimations();
    EXPECT_EQ(panel->presentationFrame(loop.now()).y(), 300);
}

// Hiding the view and then adding a transition keeps it visible while it fades. Ease-in-out is
// symmetric, so alpha is 0.5 at 250 of 500 ms. At the end the view is hidden, and the transition
// has left the layer's animation keys.
TEST_F(AnimationTest, FadeTransitionFadesOutAViewJustHidden) {
    auto list = add<ui::View>({0, 0, 100, 100});
    auto& loop = base::RunLoop::main();
    list->setHidden(true);
    auto fade = ui::Transition::animation();
    fade->setDuration(500ms);
    fade->setTimingFunction(ui::AnimationCurve::EaseInOut);
    // The transition is added under an empty key.
    list->layer().addAnimation(fade, "");
    EXPECT_FALSE(list->presentationHidden(loop.now()));
    driver.advance(250ms);
    EXPECT_NEAR(list->presentationAlpha(loop.now()), 0.5, 0.01);
    driver.advance(250ms);
    EXPECT_TRUE(list->presentationHidden(loop.now()));
    EXPECT_TRUE(list->layer().animationKeys().empty());
}

}  // namespace
