/*
 * Tests how touches reach views: hit testing past covering views, hidden and disabled controls,
 * touch tracking events, targets held weakly, gesture recognizers against a field's and a button's
 * own handling, hit testing through transforms and bounds origins, and a button subclass that
 * places its content and refuses highlight. The fixture adds an OK button at (20, 20) sized 100x40
 * and counts its TouchUpInside events in taps, which several tests read.
 */
#include "UiTest.h"

#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"

namespace {

class TouchTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        button = add<ui::Button>({20, 20, 100, 40});
        button->setTitle("OK", ui::ControlState::Normal);
        button->addAction([this](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
    }
    std::shared_ptr<ui::Button> button;
    int taps = 0;
};

TEST_F(TouchTest, CoveringViewTakesTheTapUnlessItLetsTouchesThrough) {
    struct Case {
        const char* name;
        std::function<void(ui::View&)> cover;
        int expectedTaps;
    };
    // Each cover spans points 0 to 200 by 0 to 100, over the whole button; a null cover function
    // means a label is used as the cover instead.
    const Case cases[] = {
        {"plain cover", [](ui::View&) {}, 0},
        {"hidden cover", [](ui::View& v) { v.setHidden(true); }, 1},
        {"cover without interaction", [](ui::View& v) { v.setUserInteractionEnabled(false); }, 1},
        {"transparent cover", [](ui::View& v) { v.setAlpha(0.005); }, 1},
        {"label cover (no interaction by default)", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        taps = 0;
        // Labels take no touches by default, so a label cover lets the tap through.
        std::shared_ptr<ui::View> cover = c.cover ? add<ui::View>({0, 0, 200, 100}) : add<ui::Label>({0, 0, 200, 100});
        if (c.cover) c.cover(*cover);
        driver.tapAt(driver.centerOf(*button));
        EXPECT_EQ(taps, c.expectedTaps);
        // Removed so the next case starts with only the button in the way.
        cover->removeFromSuperview();
    }
}

TEST_F(TouchTest, DriverTapsOnlyWhatAFingerCouldTap) {
    EXPECT_TRUE(driver.tap("OK"));
    EXPECT_EQ(taps, 1);

    button->setEnabled(false);
    // tap returns true because the button was found and touched, even though it sends nothing.
    EXPECT_TRUE(driver.tap("OK"));  // the finger lands, the disabled button ignores it
    EXPECT_EQ(taps, 1);
    // Even a direct send from code is dropped while the control is disabled.
    button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(taps, 1) << "a disabled control sends nothing";

    button->setEnabled(true);
    button->setHidden(true);
    // Returns false because hidden views are not found, so no touch is made.
    EXPECT_FALSE(driver.tap("OK")) << "hidden views are not found";
    EXPECT_EQ(taps, 1);
}

TEST_F(TouchTest, TrackingHighlightsInsideAndSendsUpOutsideAfterDraggingAway) {
    int downs = 0, outside = 0, exits = 0;
    button->addAction([&](ui::Control&) { ++downs; }, ui::ControlEvent::TouchDown);
    button->addAction([&](ui::Control&) { ++outside; }, ui::ControlEvent::TouchUpOutside);
    button->addAction([&](ui::Control&) { ++exits; }, ui::ControlEvent::TouchDragExit);
    const gfx::Point c = driver.centerOf(*button);
    driver.touchDown(c);
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(downs, 1);
    // The centre is at y 40 and the button's bottom at 60, so y 70 is 10 points below it yet still
    // counts as inside.
    driver.touchMove({c.x, c.y + 30});  // still within the slack around the button
    EXPECT_TRUE(button->isHighlighted());
    // 300 points to the right is far outside, so the highlight drops and a drag exit is sent;
    // lifting there sends touch-up-outside and no tap.
    driver.touchMove({c.x + 300, c.y});
    EXPECT_FALSE(button->isHighlighted());
    driver.touchUp({c.x + 300, c.y});
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(taps, 0);
}

// A target is held weakly: once it is gone its actions stop.
struct Target : ui::Object {
    int hits = 0;
    void hit(ui::Button* sender) {
        ++hits;
        last = sender;
    }
    ui::Button* last = nullptr;
};

TEST_F(TouchTest, MemberActionsGetTheSenderAndStopWithTheirTarget) {
    auto target = std::make_shared<Target>();
    button->addTarget(target.get(), &Target::hit, ui::ControlEvent::TouchUpInside);
    // The same target, method and event added again registers nothing new, so one tap gives one
    // hit.
    button->addTarget(target.get(), &Target::hit, ui::ControlEvent::TouchUpInside);  // once only
    driver.tap(*button);
    EXPECT_EQ(target->hits, 1);
    EXPECT_EQ(target->last, button.get());
    std::weak_ptr<Target> weak = target;
    target.reset();
    EXPECT_TRUE(weak.expired()) << "the button does not keep its target alive";
    driver.tap(*button);
    // The fixture's own action still fires on both taps after the target is gone.
    EXPECT_EQ(taps, 2);
}

TEST_F(TouchTest, RecognizersWithoutActionsStillTakeTheFieldsTouches) {
    auto field = add<ui::TextField>({20, 100, 200, 40});
    field->setInputView(std::make_shared<ui::View>());  // no keyboard
    driver.tap(*field);
    EXPECT_TRUE(field->isFirstResponder()) << "a plain field becomes first responder on a tap";
    field->resignFirstResponder();

    // The recognizers have no actions, yet they still take the tap and the long press, so the
    // field does not become first responder.
    field->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>());
    field->addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>());
    driver.tap(*field);
    EXPECT_FALSE(field->isFirstResponder());
    driver.longPress(*field);
    EXPECT_FALSE(field->isFirstResponder());

    // A recognizer on a superview leaves a button's own tap alone.
    int recognized = 0;
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction([&](ui::GestureRecognizer&) { ++recognized; });
    // A tap recognizer on the window does not fire when the touch ends on a button, and the
    // button's own tap still counts.
    window->addGestureRecognizer(tap);
    driver.tap(*button);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(recognized, 0);
}

TEST_F(TouchTest, HitTestingFollowsTransformsAndBoundsOrigins) {
    auto box = add<ui::View>({100, 200, 100, 100});
    auto inner = add<ui::Button>({0, 0, 20, 20}, box.get());
    int innerTaps = 0;
    inner->addAction([&](ui::Control&) { ++innerTaps; }, ui::ControlEvent::TouchUpInside);
    // A bounds origin of (-30, -30) shifts box's content right and down by 30, so inner's 20x20
    // frame sits at window points 130 to 150, centred at (140, 240).
    box->setBounds({{-30, -30}, {100, 100}});  // the content moves right and down by 30
    EXPECT_EQ(driver.centerOf(*inner), (gfx::Point{140, 240}));
    // Shifting the box down 50 moves inner's point (10, 10) from (140, 240) to (140, 290), where
    // the tap lands.
    box->setTransform(gfx::AffineTransform::translation(0, 50));
    EXPECT_EQ(box->convertPointToView({10, 10}, nullptr), (gfx::Point{140, 290}));
    driver.tapAt({140, 290});
    EXPECT_EQ(innerTaps, 1);
}

// A dock button: no highlight, image above a small title.
class DockButton : public ui::Button {
public:
    using ui::Button::Button;
    // Does nothing, so the dock button never shows a highlight.
    void setHighlighted(bool) override {}
    // The image fills the whole content rect, raised by 3 points.
    gfx::Rect imageRectForContentRect(const gfx::Rect& r) const override { return {0, -3, r.width(), r.height()}; }
    // The title takes the bottom tenth of the height, 3 points up: for a 64x50 content rect that
    // is height 5 at y 50 - 5 - 3 = 42.
    gfx::Rect titleRectForContentRect(const gfx::Rect& r) const override {
        return {0, r.height() - 0.1 * r.height() - 3, r.width(), 0.1 * r.height()};
    }
};

TEST_F(TouchTest, ButtonSubclassesPlaceContentAndRefuseHighlight) {
    auto dock = add<DockButton>({0, 400, 64, 50});
    // An empty title for Normal; only the Selected title colour is set below.
    dock->setTitle("", ui::ControlState::Normal);
    dock->setImage(gfx::Image::solid(gfx::Color::whiteColor(), {20, 20}), ui::ControlState::Normal);
    dock->setTitleColor(gfx::Color::rgb255(252, 111, 7), ui::ControlState::Selected);
    int downs = 0;
    dock->addAction([&](ui::Control&) { ++downs; }, ui::ControlEvent::TouchDown);
    driver.touchDown(driver.centerOf(*dock));
    EXPECT_EQ(downs, 1) << "touch-down fires before the finger lifts";
    EXPECT_FALSE(dock->isHighlighted());
    driver.touchUp(driver.centerOf(*dock));
    window->layoutPass();
    EXPECT_EQ(dock->imageView()->frame(), (gfx::Rect{0, -3, 64, 50}));
    EXPECT_EQ(dock->titleLabel()->frame(), (gfx::Rect{0, 42, 64, 5}));
    dock->setSelected(true);
    EXPECT_EQ(dock->currentTitleColor(), gfx::Color::rgb255(252, 111, 7));
    // No image is set for Selected, so the current image falls back to the one set for Normal.
    EXPECT_EQ(dock->currentImage(), dock->imageForState(ui::ControlState::Normal)) << "falls back to normal";
}

}  // namespace
