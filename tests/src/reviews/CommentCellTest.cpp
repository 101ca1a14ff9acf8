// A review's row: its frames for a table of contents, measured in a font of fixed metrics so
// that every number is exact, and then the cell that shows them.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LongTexts.h"

#include "app/ApplicationClasses.h"
#include "base/Text.h"
#include "gfx/TextLayout.h"
#include "platform/ui/UiTest.h"
#include "reviews/CommentCellFrame.h"
#include "reviews/CommentDatailCellDelegate.h"
#include "reviews/CommentDetailCell.h"
#include "reviews/CommentDetailItem.h"
#include "reviews/RatingView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace {

using nlohmann::json;

// A font of fixed metrics: every character 10 points wide, every line 20 points high;
// wrapping fits as many whole characters as the width holds.
const CommentCellFrame::TextMeasure& fixedFont() {
    // The measure is a function-local static, so every frame built in these tests shares one
    // instance and the returned reference stays valid. Both lambdas count UTF-16 units, so a
    // character outside the basic plane counts as two.
    static const CommentCellFrame::TextMeasure measure{
        [](const std::string& text, const gfx::Font&) {
            return gfx::Size{10.0 * static_cast<double>(base::toUtf16(text).size()), 20};
        },
        [](const std::string& text, const gfx::Font&, double width) {
            const auto n = static_cast<double>(base::toUtf16(text).size());
            // Wrapping fits perLine whole characters and takes the ceiling of n over that for the
            // line count. For 30 characters at 280 points, perLine is 28 and lines is 2, giving
            // {280, 40}. An empty text gives 0 lines and so a height of 0.
            const double perLine = std::floor(width / 10);
            const double lines = std::ceil(n / perLine);
            return gfx::Size{10 * std::min(n, perLine), 20 * lines};
        },
    };
    return measure;
}

// Builds the shared, const item a frame expects, parsing the row through
// CommentDetailItem::fromRow.
std::shared_ptr<const CommentDetailItem> review(const json& row) {
    return std::make_shared<const CommentDetailItem>(CommentDetailItem::fromRow(row));
}

// Every row has the same id, name, date and point 3.5, so the header frames are equal in all
// cases. The pictures argument gives that many image URLs. The reply is written under
// reply_content unless it is the discarded value kNoKey, which leaves the key out.
json row(const std::string& content, int pictures, const json& reply) {
    json r = {
        {"id", 7}, {"user_name", "abc"}, {"create_time", "2015-03-01"}, {"point", 3.5}, {"content", content}};
    json images = json::array();
    for (int i = 0; i < pictures; ++i) images.push_back("http://127.0.0.1:1/r" + std::to_string(i) + ".jpg");
    r["images"] = images;
    if (!reply.is_discarded()) r["reply_content"] = reply;
    return r;
}

// A discarded json stands for a row with no reply_content key at all. An empty string and null are
// both written into the row.
const json kNoKey = json(json::value_t::discarded);

TEST(CommentCellFrame, FramesFollowTheContentExactly) {
    using R = gfx::Rect;
    const std::string thirty(30, 'x');  // 280 points hold 28: two lines
    // Each case gives the expected frames for one row. Traced for the first: the name is 20 high
    // at 10, so the text starts 10 below at 40 and is 40 high. The empty picture strip sits at 90
    // with no size, and the comment button 10 below it at 100. The line is 10 below the button at
    // 135, and the height adds the line's 0.6 to give 135.6.
    struct Case {
        const char* name;
        json row;
        double screenWidth;
        R text, strip, button, line;
        bool box;
        // The caption, reply text and edit button are relative to the reply box. In the second
        // case the box starts at the comment button's y, 180. "thanks" is 60 wide at 40, the edit
        // button is 10 below it at 70, and the box is 70 + 25 + 10 = 105 high, so the line lands
        // at 180 + 105 + 10 = 295. An empty reply string means no box; a missing key or null gives
        // an empty box 85 high.
        R replay, caption, replyText, edit;
        double height;
    } cases[] = {
        {"no pictures, no reply", row(thirty, 0, ""), 320, R{10, 40, 280, 40}, R{10, 90, 0, 0},
         R{240, 100, 51, 25}, R{0, 135, 320, 0.6}, false, R{}, R{}, R{}, R{}, 135.6},
        {"one picture and a reply", row(thirty, 1, "thanks"), 320, R{10, 40, 280, 40}, R{10, 90, 300, 80},
         R{240, 180, 51, 25}, R{0, 295, 320, 0.6}, true, R{10, 180, 300, 105}, R{10, 10, 40, 20},
         R{10, 40, 60, 20}, R{240, 70, 51, 25}, 295.6},
        {"a long reply wraps at W - 40", row("short", 6, std::string(27, 'y')), 320, R{10, 40, 50, 20},
         R{10, 70, 300, 80}, R{240, 160, 51, 25}, R{0, 295, 320, 0.6}, true, R{10, 160, 300, 125},
         R{10, 10, 40, 20}, R{10, 40, 260, 40}, R{240, 90, 51, 25}, 295.6},
        {"no reply key: an empty reply box", row("short", 3, kNoKey), 320, R{10, 40, 50, 20},
         R{10, 70, 300, 80}, R{240, 160, 51, 25}, R{0, 255, 320, 0.6}, true, R{10, 160, 300, 85},
         R{10, 10, 40, 20}, R{10, 40, 0, 0}, R{240, 50, 51, 25}, 255.6},
        {"a null reply is a reply too", row("short", 0, nullptr), 320, R{10, 40, 50, 20}, R{10, 70, 0, 0},
         R{240, 80, 51, 25}, R{0, 175, 320, 0.6}, true, R{10, 80, 300, 85}, R{10, 10, 40, 20},
         R{10, 40, 0, 0}, R{240, 50, 51, 25}, 175.6},
        {"a wider screen", row(thirty, 0, "ok"), 375, R{10, 40, 300, 20}, R{10, 70, 0, 0}, R{295, 80, 51, 25},
         R{0, 195, 375, 0.6}, true, R{10, 80, 355, 105}, R{10, 10, 40, 20}, R{10, 40, 20, 20},
         R{295, 70, 51, 25}, 195.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommentCellFrame f;
        f.setCommentDetail(review(c.row), c.screenWidth, fixedFont());
        // The text wraps at W - 20 and the reply at W - 40. At a 375 screen the 30 characters fit
        // one line of 33, so the text is 300 by 20.
        const double W = c.screenWidth - 20;
        // The header frames never depend on the case. "abc" is 30 wide, so the date starts 10
        // after it at 50. The rating, like the comment button, sits at W - 60: 240 at a 320
        // screen, 295 at 375.
        EXPECT_EQ(f.userNameFrame(), (R{10, 10, 30, 20}));
        EXPECT_EQ(f.commentDateFrame(), (R{50, 10, 100, 20}));
        EXPECT_EQ(f.ratingFrame(), (R{W - 60, 15, 20, 5}));
        EXPECT_EQ(f.textFrame(), c.text);
        EXPECT_EQ(f.retweetedImageFrame(), c.strip);
        EXPECT_EQ(f.commentBtnFrame(), c.button);
        EXPECT_EQ(f.lineFrame(), c.line);
        EXPECT_EQ(f.commentDetail()->hasReply(), c.box);
        EXPECT_EQ(f.replayFrame(), c.replay);
        EXPECT_EQ(f.bsuserNameFrame(), c.caption);
        EXPECT_EQ(f.replaytextFrame(), c.replyText);
        EXPECT_EQ(f.updateBtnFrame(), c.edit);
        // The height is the line's y plus its 0.6 thickness.
        EXPECT_DOUBLE_EQ(f.cellHeight(), c.height);
    }
}

// The row has no id, point, content or date, and it carries wrongly typed fields: an array for the
// name and a string for images.
TEST(CommentCellFrame, EmptyAndOddRowsMeasureAsNothing) {
    CommentCellFrame f;
    f.setCommentDetail(
        review(json{{"reply_content", ""}, {"user_name", {1, 2}}, {"images", "http://x/a.jpg"}}), 320,
        fixedFont());
    // The name measures as nothing, so the date starts at 10 + 0 + 10 = 20. The text starts at 30
    // rather than 40 for the same reason, and each frame below moves up with it: strip at 40,
    // button at 50, line at 85, height 85.6. The empty reply_content string means no reply box.
    EXPECT_EQ(f.userNameFrame(), (gfx::Rect{10, 10, 0, 0}));
    EXPECT_EQ(f.commentDateFrame(), (gfx::Rect{20, 10, 0, 0}));
    EXPECT_EQ(f.textFrame(), (gfx::Rect{10, 30, 0, 0}));
    EXPECT_EQ(f.retweetedImageFrame(), (gfx::Rect{10, 40, 0, 0})) << "a picture list that is no list is none";
    EXPECT_EQ(f.commentBtnFrame(), (gfx::Rect{240, 50, 51, 25}));
    EXPECT_DOUBLE_EQ(f.cellHeight(), 85.6);

    // With no item at all, the frame still creates one. Since that item has no reply_content key,
    // it counts as replied, like the kNoKey case.
    CommentCellFrame none;
    none.setCommentDetail(nullptr, 320, fixedFont());
    EXPECT_TRUE(none.commentDetail());
    EXPECT_TRUE(none.commentDetail()->hasReply()) << "a row without the key shows the reply box";
}

// The standard measure is used instead of the fixed font, so only bounds can be checked. The text
// frame must equal a direct measurement in the 17-point system font at 280 points, which pins both
// the font and the wrap width the standard measure uses.
TEST(CommentCellFrame, TheRealFontWrapsAChineseParagraphWithinTheTextWidth) {
    const std::string paragraph =
        "菜品很新鲜，服务员态度也很好，上菜速度快。环境干净整洁，停车方便，下次还会再来。"
        "就是周末人太多，排队等了二十多分钟，希望以后能改进一下预约的方式。";
    CommentCellFrame f;
    f.setCommentDetail(review(row(paragraph, 0, "谢谢您的支持，欢迎再次光临！")), 320,
                       CommentCellFrame::TextMeasure::standard());
    const gfx::Font font = gfx::Font::systemFont(17);
    EXPECT_EQ(f.textFrame().size, gfx::measureText(paragraph, font, 280));
    EXPECT_LE(f.textFrame().width(), 280);
    EXPECT_GE(f.textFrame().height(), 3 * font.lineHeight() - 1) << "several lines";
    EXPECT_EQ(f.userNameFrame().size, gfx::measureText("abc", font));
    // The reply wraps at 320 - 60 = 260, 20 points narrower than the review text.
    EXPECT_LE(f.replaytextFrame().width(), 260);
    EXPECT_GT(f.replaytextFrame().height(), 0);
}

TEST(CommentCellFrame, ALongTextIsMeasuredAsItIsShownCut) {
    // 2,000 units wrap 28 to a line in the text (72 lines) and 26 in the reply box (77 lines).
    json r = row(longtexts::longText(), 0, longtexts::longText());
    r["user_name"] = longtexts::longText();
    CommentCellFrame f;
    f.setCommentDetail(review(r), 320, fixedFont());
    EXPECT_EQ(f.userNameFrame(), (gfx::Rect{10, 10, 20000, 20}));
    EXPECT_EQ(f.textFrame().size, (gfx::Size{280, 1440}));
    EXPECT_EQ(f.replaytextFrame().size, (gfx::Size{260, 1540}));
}

// Records each delegate call in order, so a test can check both which button was tapped and the
// row the cell reported.
class Taps : public CommentDatailCellDelegate {
public:
    void DetailbtnClick(std::int32_t which, std::int64_t row) override { told.push_back({which, row}); }
    std::vector<std::pair<std::int32_t, std::int64_t>> told;
};

class CommentCellTest : public UiTest {
protected:
    // Each test gets a cell loaded from its layout, 320 wide to match frameOf. It is placed in the
    // window so the driver can find and tap its texts, and taps is its delegate.
    void SetUp() override {
        UiTest::SetUp();
        registerApplicationClasses();
        cell = CommentDetailCell::fromLayout();
        cell->setFrame({0, 0, 320, 400});
        window->insertSubview(cell, 0);
        cell->delegate = taps;
    }
    // Builds a frame for a 320-point screen in the fixed font, the same width as the cell.
    std::shared_ptr<const CommentCellFrame> frameOf(const json& r) {
        auto f = std::make_shared<CommentCellFrame>();
        f->setCommentDetail(review(r), 320, fixedFont());
        return f;
    }
    std::shared_ptr<CommentDetailCell> cell;
    std::shared_ptr<Taps> taps = std::make_shared<Taps>();
};

TEST_F(CommentCellTest, AFillPlacesEveryViewAndAReusedCellShowsOnlyTheNewReview) {
    EXPECT_EQ(cell->reuseIdentifier(), "IndexCellIdentifier");
    auto withReply = frameOf(row("first review", 3, "thanks"));
    cell->setCommentCellFrame(withReply);
    EXPECT_EQ(cell->_userName->frame(), withReply->userNameFrame());
    EXPECT_EQ(cell->_userName->text(), "abc");
    EXPECT_EQ(cell->_commentDate->text(), "2015-03-01");
    EXPECT_EQ(cell->_text->text(), "first review");
    EXPECT_EQ(cell->_text->frame(), withReply->textFrame());
    // The row's point of 3.5 reaches the rating view as a float.
    EXPECT_EQ(cell->_rating->rating(), 3.5f);
    // Only the rating's origin is compared with the frame; its size is left to the view.
    EXPECT_EQ(cell->_rating->frame().origin, withReply->ratingFrame().origin);
    EXPECT_EQ(cell->_retweetedImage->frame(), withReply->retweetedImageFrame());
    // Three 80-point squares side by side without gaps make a 240 by 80 content, and the third
    // sits at x 160.
    EXPECT_EQ(cell->_retweetedImage->contentSize(), (gfx::Size{240, 80}));
    ASSERT_EQ(cell->pictureViews().size(), 3u);
    EXPECT_EQ(cell->pictureViews()[2]->frame(), (gfx::Rect{160, 0, 80, 80}));
    // With a reply, the caption, the reply text and the edit button show and the reply button does
    // not. The next fill flips all four.
    EXPECT_TRUE(driver.isShown("商家回复"));
    EXPECT_TRUE(driver.isShown("thanks"));
    EXPECT_TRUE(driver.isShown("修改"));
    EXPECT_FALSE(driver.isShown("回复"));
    EXPECT_EQ(cell->_replayBg->frame(), withReply->replayFrame());
    EXPECT_EQ(cell->_line->frame(), withReply->lineFrame());

    // Reused for a review with one picture and no reply.
    auto plain = frameOf(row("second", 1, ""));
    // Filling the same cell again must clear the earlier review's picture views and reply views,
    // not add to them.
    cell->setCommentCellFrame(plain);
    EXPECT_EQ(cell->pictureViews().size(), 1u);
    EXPECT_EQ(cell->_retweetedImage->subviews().size(), 1u) << "the earlier pictures are gone";
    EXPECT_EQ(cell->_retweetedImage->contentSize(), (gfx::Size{80, 80}));
    EXPECT_TRUE(driver.isShown("回复"));
    EXPECT_FALSE(driver.isShown("thanks"));
    EXPECT_FALSE(driver.isShown("修改"));
    // Without a reply, the reply button takes the comment button's frame.
    EXPECT_EQ(cell->_replayBtn->frame(), plain->commentBtnFrame());
    EXPECT_EQ(cell->_text->text(), "second");

    // Pictures wider than the strip scroll sideways, without indicators.
    cell->setCommentCellFrame(frameOf(row("third", 6, "")));
    // Six squares make 480 points against a 300-point strip, so the strip has room to scroll
    // sideways.
    EXPECT_EQ(cell->_retweetedImage->contentSize(), (gfx::Size{480, 80}));
    EXPECT_FALSE(cell->_retweetedImage->showsHorizontalScrollIndicator());
    EXPECT_FALSE(cell->_retweetedImage->showsVerticalScrollIndicator());
    EXPECT_GT(cell->_retweetedImage->maxContentOffset().x, 0);
}

// Picture views are made only for the squares inside the strip's visible range, so a huge list
// costs only a few views.
TEST_F(CommentCellTest, AMillionPicturesGetImageViewsOnlyForTheSquaresInView) {
    // What a reply of `images: [0, 0, …]` makes: a million pictures without a URL.
    CommentDetailItem many = CommentDetailItem::fromRow(row("很多图", 0, ""));
    // Each picture gets an empty URL, so no square has anything to load.
    many.images.assign(1000000, std::string());
    auto frame = std::make_shared<CommentCellFrame>();
    frame->setCommentDetail(std::make_shared<const CommentDetailItem>(std::move(many)), 320, fixedFont());
    cell->setCommentCellFrame(frame);
    // A million squares of 80 make 80e6 points of content, a whole number a double holds exactly.
    EXPECT_EQ(cell->_retweetedImage->contentSize(), (gfx::Size{80e6, 80}));
    // The strip is 300 points wide: squares 0 to 3 show.
    EXPECT_EQ(cell->pictureViews().size(), 4u);
    // The strip has no subviews besides the picture views.
    EXPECT_EQ(cell->_retweetedImage->subviews().size(), 4u);

    // Scrolled far along: the squares there, at their places, and no others.
    cell->_retweetedImage->setContentOffset({80.0 * 500000 + 40, 0});
    EXPECT_EQ(cell->firstPictureShown(), 500000u);
    ASSERT_EQ(cell->pictureViews().size(), 5u);
    EXPECT_EQ(cell->pictureViews()[0]->frame(), (gfx::Rect{80.0 * 500000, 0, 80, 80}));
    EXPECT_EQ(cell->pictureViews()[4]->frame(), (gfx::Rect{80.0 * 500004, 0, 80, 80}));
    EXPECT_EQ(cell->_retweetedImage->subviews().size(), 5u);
    // At the end the offset is 80e6 - 300, so squares 999996 to 999999 show and first plus count
    // reaches exactly a million.
    cell->_retweetedImage->setContentOffset(cell->_retweetedImage->maxContentOffset());
    EXPECT_EQ(cell->firstPictureShown() + cell->pictureViews().size(), 1000000u) << "the last square shows";
    EXPECT_EQ(cell->_retweetedImage->subviews().size(), cell->pictureViews().size());

    // Reused for three pictures: exactly those, from the strip's start.
    cell->setCommentCellFrame(frameOf(row("三张", 3, "")));
    EXPECT_EQ(cell->_retweetedImage->contentOffset(), (gfx::Point{0, 0}));
    EXPECT_EQ(cell->firstPictureShown(), 0u);
    EXPECT_EQ(cell->pictureViews().size(), 3u);
    EXPECT_EQ(cell->_retweetedImage->subviews().size(), 3u);
}

TEST_F(CommentCellTest, LongTextsOfAReviewAreShownCut) {
    // Every long field, the date included, must be shown cut by the cell rather than whole.
    json r = row(longtexts::longText(), 0, longtexts::longText());
    r["user_name"] = longtexts::longText();
    r["create_time"] = longtexts::longText();
    cell->setCommentCellFrame(frameOf(r));
    EXPECT_TRUE(longtexts::isShownCut(cell->_userName->text()));
    EXPECT_TRUE(longtexts::isShownCut(cell->_commentDate->text()));
    EXPECT_TRUE(longtexts::isShownCut(cell->_text->text()));
    EXPECT_TRUE(longtexts::isShownCut(cell->_replaytext->text()));
}

// The cell reports the currentRow it holds at tap time. The reply button reports 0 with row 4, and
// the edit button reports 1 with row 9, in tap order.
TEST_F(CommentCellTest, TheReplyButtonTellsZeroAndTheEditButtonOneWithTheRow) {
    cell->currentRow = 4;
    cell->setCommentCellFrame(frameOf(row("no reply yet", 0, "")));
    ASSERT_TRUE(driver.tap("回复"));
    cell->currentRow = 9;
    cell->setCommentCellFrame(frameOf(row("answered", 0, "thanks")));
    ASSERT_TRUE(driver.tap("修改"));
    EXPECT_EQ(taps->told, (std::vector<std::pair<std::int32_t, std::int64_t>>{{0, 4}, {1, 9}}));
}

}  // namespace
