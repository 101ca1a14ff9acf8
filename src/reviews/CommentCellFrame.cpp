/*
 * Computes one review row's layout. setCommentDetail keeps the review and calls getFrame, which
 * places each frame below the one before it with 10-point gaps and sets the row height to the
 * bottom of the separator line. Texts go through a TextMeasure, which is the platform's text
 * layout by default or can be one passed in. A review with a reply gets a box in place of the
 * reply button; the frames inside the box are in box coordinates, and the line moves below the
 * box.
 */
#include "reviews/CommentCellFrame.h"

#include <algorithm>

#include "core/MyTool.h"
#include "gfx/TextLayout.h"
#include "reviews/CommentDetailItem.h"
#include "ui/Screen.h"

namespace {

constexpr const char* kReplyCaption = "商家回复";

double right(const gfx::Rect& r) {
    return r.x() + r.width();
}
double bottom(const gfx::Rect& r) {
    return r.y() + r.height();
}

}  // namespace

const CommentCellFrame::TextMeasure& CommentCellFrame::TextMeasure::standard() {
    static const TextMeasure measure{
        [](const std::string& text, const gfx::Font& font) { return gfx::measureText(text, font); },
        [](const std::string& text, const gfx::Font& font, double width) {
            return gfx::measureText(text, font, width);
        },
    };
    return measure;
}

void CommentCellFrame::setCommentDetail(std::shared_ptr<const CommentDetailItem> item,
                                        const TextMeasure& measure) {
    // The width is read from the main screen at the time of the call and is not updated later.
    setCommentDetail(std::move(item), ui::Screen::mainScreen().bounds().width(), measure);
}

void CommentCellFrame::setCommentDetail(std::shared_ptr<const CommentDetailItem> item, double screenWidth,
                                        const TextMeasure& measure) {
    // A null item becomes an empty review, so getFrame can always dereference commentDetail_.
    commentDetail_ = item ? std::move(item) : std::make_shared<const CommentDetailItem>();
    getFrame(screenWidth, measure);
}

void CommentCellFrame::getFrame(double S, const TextMeasure& measure) {
    const CommentDetailItem& review = *commentDetail_;
    // W is the usable width: on a 320-point screen W is 300, the rating sits at x 240, and the
    // review text wraps at 280.
    const double W = S - 20;
    const gfx::Font F = font();
    // Measured as the cell shows them: cut like every text of a reply.
    const auto oneLine = [&](const std::string& text) {
        // An empty text measures as zero size; a missing date, for example, leaves
        // commentDateFrame_ zero wide at 10 right of the name.
        return text.empty() ? gfx::Size{} : measure.oneLine(MyTool::shownText(text), F);
    };
    const auto wrapped = [&](const std::string& text, double width) {
        return text.empty() ? gfx::Size{} : measure.wrapped(MyTool::shownText(text), F, width);
    };

    userNameFrame_ = {{10, 10}, oneLine(review.user_name)};
    commentDateFrame_ = {{right(userNameFrame_) + 10, 10}, oneLine(review.create_time)};
    ratingFrame_ = {W - 60, 15, 20, 5};
    // The text starts 10 below whichever is lower, the date or the rating, whose bottom is at 20.
    textFrame_ = {{10, std::max(bottom(commentDateFrame_), bottom(ratingFrame_)) + 10},
                  wrapped(review.content, W - 20)};
    // With no images the strip is zero high, so the button ends up 20 below the text.
    const gfx::Size strip = review.images.empty() ? gfx::Size{} : gfx::Size{W, kPictureSide};
    retweetedImageFrame_ = {{10, bottom(textFrame_) + 10}, strip};
    commentBtnFrame_ = {W - 60, bottom(retweetedImageFrame_) + 10, kButtonWidth, kButtonHeight};
    lineFrame_ = {0, bottom(commentBtnFrame_) + 10, 320, 0.6};
    // Cleared on every layout, so a review laid out again without a reply keeps no reply frames
    // from before.
    replayFrame_ = bsuserNameFrame_ = replaytextFrame_ = updateBtnFrame_ = gfx::Rect{};

    if (review.hasReply()) {
        // The reply box takes the reply button's place.
        const double y0 = bottom(retweetedImageFrame_) + 10;
        bsuserNameFrame_ = {{10, 10}, oneLine(kReplyCaption)};
        const double y1 = bottom(bsuserNameFrame_) + 10;
        replaytextFrame_ = {{10, y1}, wrapped(review.reply_content.value_or(std::string()), W - 40)};
        const double y2 = y1 + replaytextFrame_.height() + 10;
        updateBtnFrame_ = {W - 60, y2, kButtonWidth, kButtonHeight};
        // The box height equals the box-local bottom of the edit button plus 10. For example, a
        // caption 20 high and a reply 40 high give y1 = 40 and y2 = 90, so the box is 125 high.
        replayFrame_ = {10, y0, W, y2 + kButtonHeight + 10};
        // With a reply, the line spans the full screen width S.
        lineFrame_ = {0, bottom(replayFrame_) + 10, S, 0.6};
    }
    // The row ends exactly at the line's bottom edge, with no margin below it.
    cellHeight_ = bottom(lineFrame_);
}
