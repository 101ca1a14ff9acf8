#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gfx/Font.h"
#include "gfx/Geometry.h"

class CommentDetailItem;

// The layout of one review's row, computed once when the review arrives: the frame of every
// view of the row and the row's height. Texts are measured in the system font of 17 points,
// through the text-size cache, so a review laid out again costs no measuring.
class CommentCellFrame {
public:
    // How texts are measured: on one line, or wrapped at a width with no line limit.
    struct TextMeasure {
        std::function<gfx::Size(const std::string& text, const gfx::Font& font)> oneLine;
        std::function<gfx::Size(const std::string& text, const gfx::Font& font, double width)> wrapped;
        // The platform's text layout.
        static const TextMeasure& standard();
    };

    static constexpr double kPictureSide = 80;
    static constexpr double kButtonWidth = 51, kButtonHeight = 25;

    // Keeps the review and computes everything below, for a screen as wide as the main one.
    void setCommentDetail(std::shared_ptr<const CommentDetailItem> item,
                          const TextMeasure& measure = TextMeasure::standard());
    // The same for a screen `screenWidth` points wide.
    void setCommentDetail(std::shared_ptr<const CommentDetailItem> item, double screenWidth,
                          const TextMeasure& measure);

    const std::shared_ptr<const CommentDetailItem>& commentDetail() const { return commentDetail_; }
    double cellHeight() const { return cellHeight_; }
    const gfx::Rect& userNameFrame() const { return userNameFrame_; }
    const gfx::Rect& ratingFrame() const { return ratingFrame_; }
    const gfx::Rect& commentDateFrame() const { return commentDateFrame_; }
    const gfx::Rect& textFrame() const { return textFrame_; }
    const gfx::Rect& retweetedImageFrame() const { return retweetedImageFrame_; }
    const gfx::Rect& commentBtnFrame() const { return commentBtnFrame_; }
    // The reply box, and the caption, text and edit button inside it (box coordinates).
    const gfx::Rect& replayFrame() const { return replayFrame_; }
    const gfx::Rect& bsuserNameFrame() const { return bsuserNameFrame_; }
    const gfx::Rect& replaytextFrame() const { return replaytextFrame_; }
    const gfx::Rect& updateBtnFrame() const { return updateBtnFrame_; }
    const gfx::Rect& lineFrame() const { return lineFrame_; }

    // The font of every text of the row.
    static gfx::Font font() { return gfx::Font::systemFont(17); }

private:
    void getFrame(double screenWidth, const TextMeasure& measure);

    std::shared_ptr<const CommentDetailItem> commentDetail_;
    double cellHeight_ = 0;
    gfx::Rect userNameFrame_, ratingFrame_, commentDateFrame_, textFrame_, retweetedImageFrame_,
        commentBtnFrame_, replayFrame_, bsuserNameFrame_, replaytextFrame_, updateBtnFrame_, lineFrame_;
};
