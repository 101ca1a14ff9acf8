// The review screens' widgets on their own: the star rating, the distribution bar and the
// score summary header, in a window driven by a finger.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "LongTexts.h"

#include "app/ApplicationClasses.h"
#include "gfx/Image.h"
#include "platform/ui/UiTest.h"
#include "reviews/CommentDetail.h"
#include "reviews/HeadView.h"
#include "reviews/LumoProgressView.h"
#include "reviews/RatingView.h"
#include "reviews/RatingViewDelegate.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

// Only ratingChanged2 is recorded, as the view's tag with the rating it stored; the one-argument
// callback is ignored.
class Recorder : public RatingViewDelegate {
public:
    void ratingChanged(float) override {}
    void ratingChanged2(std::int64_t tag, float r) override { told.push_back({tag, r}); }
    std::vector<std::pair<std::int64_t, float>> told;
};

// What the five stars show: 'F' lit, 'H' half, '-' unlit, '?' another image.
std::string starsOf(const RatingView& view) {
    std::string out;
    for (const auto* star : {&view.s1, &view.s2, &view.s3, &view.s4, &view.s5}) {
        // A missing star image view makes the whole result "none".
        if (!*star) return "none";
        const auto& image = (*star)->image();
        // The lit image is compared first, then unlit, then half. When the half image equals the
        // unlit one, a half star therefore reads '-'.
        out += image == view.fullySelectedImage    ? 'F'
               : image == view.unselectedImage     ? '-'
               : image == view.partlySelectedImage ? 'H'
                                                   : '?';
    }
    return out;
}

class ReviewWidgetsTest : public UiTest {
protected:
    std::shared_ptr<RatingView> rating(bool touch, bool half = true) {
        // The zero-size frame is sized by setImagesDeselected from the star images. The tag 7 is
        // what the Recorder receives, and half = false passes no half-star image.
        auto view = add<RatingView>({20, 100, 0, 0});
        view->setTag(7);
        view->setImagesDeselected("star", half ? std::optional<std::string>("star_half") : std::nullopt,
                                  "star_score", touch, recorder);
        return view;
    }
    // A finger at x = `cells` star cells into the view.
    void touch(const RatingView& view, ui::TouchPhase phase, double cells) {
        // view.width is one star cell, not the whole view. With 12-point stars, 2.2 cells is x =
        // 26.4 in the view, converted to window coordinates because the touch goes to the window.
        const gfx::Point p = view.convertPointToView({cells * view.width, view.height / 2}, nullptr);
        window->sendTouch(phase, p);
    }
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(ReviewWidgetsTest, RatingsShowInHalfStarsAndAreStoredInHalfSteps) {
    struct Case {
        float r;
        const char* stars;
        float stored;
    } cases[] = {
        {3.7f, "FFFH-", 3.5f},
        {4.0f, "FFFF-", 4.0f},
        {0.3f, "-----", 0.0f},
        {0.5f, "H----", 0.5f},
        {7.0f, "FFFFF", 5.0f},
        {5.2f, "FFFFF", 5.0f},
        {-1.0f, "-----", -1.0f},
        {4.5f, "FFFFH", 4.5f},
        {std::numeric_limits<float>::quiet_NaN(), "-----", 0.0f},
    };
    auto view = rating(false);
    // Five stars of 12 points each give a width of 60 and a height of 12.
    EXPECT_EQ(view->frame(), (gfx::Rect{20, 100, 60, 12})) << "five 12-point stars";
    EXPECT_EQ(starsOf(*view), "-----");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        recorder->told.clear();
        view->displayRating(c.r);
        EXPECT_EQ(starsOf(*view), c.stars);
        EXPECT_EQ(view->rating(), c.stored);
        EXPECT_EQ(view->lastRating, c.stored);
        // Every displayRating call tells the delegate exactly once, even when the stored value
        // matches the previous one.
        ASSERT_EQ(recorder->told.size(), 1u);
        EXPECT_EQ(recorder->told[0], (std::pair<std::int64_t, float>{7, c.stored}));
    }

    // Without a half-star image a half star shows unlit.
    auto plain = rating(false, false);
    plain->displayRating(2.5f);
    EXPECT_EQ(plain->partlySelectedImage, plain->unselectedImage);
    EXPECT_EQ(starsOf(*plain), "FF---");
}

TEST_F(ReviewWidgetsTest, StarCellsTakeTheLargestImageSize) {
    auto view = add<RatingView>({0, 0, 0, 0});
    // 12 x 12, 51 x 25 and 40 x 30 points.
    view->setImagesDeselected("star", std::string("btn_answer"), "del", false, nullptr);
    // Width and height are each the maximum over the three images, taken separately: widths 12, 51
    // and 40 give 51, and heights 12, 25 and 30 give 30. The third star therefore starts at 2 × 51
    // = 102, and the view is 5 × 51 = 255 wide.
    EXPECT_EQ(view->width, 51);
    EXPECT_EQ(view->height, 30);
    EXPECT_EQ(view->s3->frame(), (gfx::Rect{102, 0, 51, 30}));
    EXPECT_EQ(view->frame().size, (gfx::Size{255, 30}));
}

TEST_F(ReviewWidgetsTest, AFingerSetsATouchableRating) {
    auto view = rating(true);
    // 2.2 cells falls in the left half of the third star, so it stores 2.0; 2.6 falls in the right
    // half and stores 2.5.
    touch(*view, ui::TouchPhase::Began, 2.2);
    EXPECT_EQ(starsOf(*view), "FF---");
    EXPECT_EQ(view->rating(), 2.0f);
    touch(*view, ui::TouchPhase::Moved, 2.6);
    EXPECT_EQ(starsOf(*view), "FFH--");
    EXPECT_EQ(view->rating(), 2.5f);
    ASSERT_EQ(recorder->told.size(), 2u);

    // The same r as the one stored tells nothing; another r that stores the same value does.
    touch(*view, ui::TouchPhase::Moved, 3.0);
    touch(*view, ui::TouchPhase::Moved, 3.0);
    // The count goes from 2 to 3 on the first 3.0 and stays at 3 on the repeat. 3.2 stores 3.0
    // again but raises the count to 4.
    EXPECT_EQ(recorder->told.size(), 3u);
    touch(*view, ui::TouchPhase::Moved, 3.2);
    EXPECT_EQ(recorder->told.size(), 4u);
    EXPECT_EQ(view->rating(), 3.0f);

    // The right half of the fifth star and beyond give 5; left of the view is ignored.
    touch(*view, ui::TouchPhase::Moved, 4.7);
    EXPECT_EQ(view->rating(), 5.0f);
    touch(*view, ui::TouchPhase::Moved, 6);
    EXPECT_EQ(view->rating(), 5.0f);
    // A touch left of the view keeps the stored 5, while an Ended touch still sets a new rating.
    touch(*view, ui::TouchPhase::Moved, -0.5);
    EXPECT_EQ(view->rating(), 5.0f);
    touch(*view, ui::TouchPhase::Ended, 1.5);
    EXPECT_EQ(view->rating(), 1.5f);

    // Touch off: nothing changes.
    auto fixed = rating(false);
    recorder->told.clear();
    touch(*fixed, ui::TouchPhase::Began, 3.5);
    touch(*fixed, ui::TouchPhase::Ended, 3.5);
    EXPECT_EQ(fixed->rating(), 0.0f);
    EXPECT_TRUE(recorder->told.empty());
}

TEST_F(ReviewWidgetsTest, TheBarFillsGivenPointsWithinItsTrack) {
    // A standalone bar starts filled across its full width; a bar inside HeadView starts empty, as
    // the next test shows.
    auto bar = std::make_shared<LumoProgressView>(gfx::Rect{10, 10, 100, 15});
    window->insertSubview(bar, 0);
    EXPECT_EQ(bar->layer().cornerRadius(), 2.5);
    EXPECT_EQ(bar->oneView->layer().cornerRadius(), 2.5);
    EXPECT_EQ(bar->oneView->frame().width(), 100) << "full until the first progress";
    bar->setNoColor(gfx::Color::white(0.5));
    bar->setPrsColor(gfx::Color::rgb255(255, 120, 0));
    EXPECT_EQ(bar->twoView->layer().cornerRadius(), 6);
    // The colours cross over. The empty colour goes to the track's background and the first
    // label's text, and the progress colour goes to the fill and the second label's text.
    EXPECT_EQ(bar->twoView->backgroundColor(), gfx::Color::white(0.5));
    EXPECT_EQ(bar->oneView->backgroundColor(), gfx::Color::rgb255(255, 120, 0));
    EXPECT_EQ(bar->oneLabel->textColor(), gfx::Color::white(0.5));
    EXPECT_EQ(bar->twoLabel->textColor(), gfx::Color::rgb255(255, 120, 0));
    bar->setText("62%");
    EXPECT_EQ(bar->oneLabel->text(), "62%");
    EXPECT_EQ(bar->twoLabel->text(), "62%");

    struct Case {
        double p;
        double fill;
    } cases[] = {{63, 63},
                 {0, 0},
                 {100, 100},
                 {120, 100},
                 {-4, 0},
                 {std::numeric_limits<double>::quiet_NaN(), 0},
                 {std::numeric_limits<double>::infinity(), 0}};
    // The fill is the progress in points of a 100-wide track, clamped to 0..100. NaN and infinity
    // both give an empty fill.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        bar->setProgress(c.p);
        EXPECT_EQ(bar->oneView->frame(), (gfx::Rect{0, 0, c.fill, 15}));
    }
    bar->setProgress(63);
    bar->setFrame({10, 10, 200, 15});
    // Resizing ignores the last progress of 63 and fills the new 200-point width.
    EXPECT_EQ(bar->oneView->frame().width(), 200) << "a frame change fills the bar again";
}

class HeadViewTest : public ReviewWidgetsTest {
protected:
    void SetUp() override {
        ReviewWidgetsTest::SetUp();
        registerApplicationClasses();
        head = HeadView::loadView();
        window->insertSubview(head, 0);
    }
    std::vector<std::shared_ptr<LumoProgressView>> bars() const {
        std::vector<std::shared_ptr<LumoProgressView>> out;
        // The bars are found among the head's direct subviews only.
        for (const auto& v : head->subviews()) {
            if (auto bar = std::dynamic_pointer_cast<LumoProgressView>(v)) out.push_back(bar);
        }
        return out;
    }
    std::shared_ptr<HeadView> head;
};

TEST_F(HeadViewTest, BeforeASummaryTheStarsAreUnlitAndFiveGreyBarsStandRightOfTheCaption) {
    ASSERT_TRUE(head->startView.lock() && head->scoreLabel.lock() && head->scoresStrLabel.lock());
    EXPECT_EQ(starsOf(*head->startView.lock()), "-----");
    EXPECT_EQ(head->scoreLabel.lock()->textColor(), gfx::Color::rgb255(255, 120, 0));
    const auto all = bars();
    ASSERT_EQ(all.size(), 5u);
    const double x = head->scoresStrLabel.lock()->frame().maxX() + 30;
    for (int t = 0; t < 5; ++t) {
        EXPECT_EQ(all[t]->tag(), t);
        // The bars carry tags 0 to 4 and are stacked 20 points apart from y 15. They start 30
        // points right of the caption, each 100 by 15.
        EXPECT_EQ(all[t]->frame(), (gfx::Rect{x, 15.0 + 20 * t, 100, 15}));
        EXPECT_EQ(all[t]->oneView->frame().width(), 0);
        EXPECT_EQ(all[t]->twoView->backgroundColor(), gfx::Color::white(0.5));
    }
}

TEST_F(HeadViewTest, ASummaryShowsItsTextsStarsAndBarFills) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The cases exercise how the head reads each value. Widths are cut to whole points and then
    // held within the track: 12.99 becomes 12, 0.9 becomes 0, 1e30 becomes 100, and the string
    // "100" counts as 100. Missing counts, a null average, an array sum, "abc", NaN and infinity
    // all count as nothing. A score that is not a number is shown as text with unlit stars.
    struct Case {
        const char* name;
        nlohmann::json reply;
        const char* score;
        const char* stars;
        const char* sum;
        std::vector<double> fills;  // five stars first
        std::vector<std::string> counts;
    } cases[] = {
        {"whole points of the widths",
         {{"buy_dp_avg", "4.3"},
          {"buy_dp_sum", 25},
          {"star_5", 12},
          {"star_4", 8},
          {"star_3", 3},
          {"star_2", 1},
          {"star_1", 1},
          {"star_dp_width_5", 62.5},
          {"star_dp_width_4", 32},
          {"star_dp_width_3", 12.99},
          {"star_dp_width_2", 0.9},
          {"star_dp_width_1", 4}},
         "4.3",
         "FFFF-",
         "25",
         {62, 32, 12, 0, 4},
         {"12", "8", "3", "1", "1"}},
        {"a half star and widths beyond the bar",
         {{"buy_dp_avg", "4.5"},
          {"buy_dp_sum", "7"},
          {"star_dp_width_5", 120},
          {"star_dp_width_4", -3.5},
          {"star_dp_width_3", 1e30},
          {"star_dp_width_2", "100"},
          {"star_dp_width_1", "abc"}},
         "4.5",
         "FFFFH",
         "7",
         {100, 0, 100, 100, 0},
         {"0", "0", "0", "0", "0"}},
        {"odd values count as nothing",
         {{"buy_dp_avg", nullptr},
          {"buy_dp_sum", {1, 2}},
          {"star_5", "x"},
          {"star_dp_width_5", nan},
          {"star_dp_width_4", inf}},
         "",
         "-----",
         "0",
         {0, 0, 0, 0, 0},
         {"0", "0", "0", "0", "0"}},
        {"no summary at all",
         nlohmann::json::object(),
         "",
         "-----",
         "0",
         {0, 0, 0, 0, 0},
         {"0", "0", "0", "0", "0"}},
        {"a score that is no number",
         {{"buy_dp_avg", "很好"}, {"buy_dp_sum", 3}},
         "很好",
         "-----",
         "3",
         {0, 0, 0, 0, 0},
         {"0", "0", "0", "0", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        head->setCountList(kit::modelFromObject<CommentDetail>(c.reply));
        EXPECT_EQ(head->scoreLabel.lock()->text(), c.score);
        EXPECT_EQ(starsOf(*head->startView.lock()), c.stars);
        EXPECT_EQ(head->sumLabel.lock()->text(), c.sum);
        // The labels are listed five stars first, matching the order of fills and counts.
        const std::shared_ptr<ui::Label> labels[] = {head->start5Label.lock(), head->start4Label.lock(),
                                                     head->start3Label.lock(), head->start2Label.lock(),
                                                     head->start1Label.lock()};
        for (int n = 5; n >= 1; --n) {
            // The fills and counts are indexed 5 - n, since barForStars takes a star count rather
            // than a tag.
            EXPECT_EQ(head->barForStars(n)->oneView->frame().width(), c.fills[5 - n]) << n << " stars";
            EXPECT_EQ(labels[5 - n]->text(), c.counts[5 - n]) << n << " stars";
        }
        // Repeated summaries reuse the existing bars instead of adding new ones.
        EXPECT_EQ(bars().size(), 5u) << "the same five bars, every time";
    }
}

TEST_F(HeadViewTest, ALongScoreTextIsShownCut) {
    head->setCountList(
        kit::modelFromObject<CommentDetail>(nlohmann::json{{"buy_dp_avg", longtexts::longText()}}));
    EXPECT_TRUE(longtexts::isShownCut(head->scoreLabel.lock()->text()));
    // A long text is no number, so no star lights.
    EXPECT_EQ(starsOf(*head->startView.lock()), "-----");
}

TEST(HeadViewBars, BarPointsAreTheDigitsBeforeThePoint) {
    // barPoints truncates toward zero and keeps the sign: -0.5 gives 0 and -7.5 gives -7, unlike
    // the fill, which clamps at 0. NaN gives 0.
    EXPECT_EQ(HeadView::barPoints(62.5f), 62);
    EXPECT_EQ(HeadView::barPoints(0.9f), 0);
    EXPECT_EQ(HeadView::barPoints(99.9999f), 99);
    EXPECT_EQ(HeadView::barPoints(-0.5f), 0);
    EXPECT_EQ(HeadView::barPoints(-7.5f), -7);
    EXPECT_EQ(HeadView::barPoints(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
