#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/ScrollViewDelegate.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
class View;
}  // namespace ui
class CommentCellFrame;
class CommentDatailCellDelegate;
class RatingView;

// One review's row: name, date, stars, text, a sideways strip of its pictures, and either the
// reply button or the merchant's reply in a box with the edit button. The layout file
// "CommentDetailCell" holds only the cell; the views are made in code and placed by the
// row's CommentCellFrame, so a fill measures nothing. The picture strip's content is one
// 80-point square per picture, but image views are made only for the squares in the strip's
// view, as it scrolls: a review of any number of pictures fills in the same time.
class CommentDetailCell : public ui::TableViewCell, public ui::ScrollViewDidScroll {
public:
    static constexpr const char* kReuseIdentifier = "IndexCellIdentifier";

    // A cell from the layout file (its last top-level object); a plain one made in code when
    // the file cannot be loaded.
    static std::shared_ptr<CommentDetailCell> fromLayout();

    void awakeFromNib() override;
    void addAllSubViews();
    void addReplayAllSubViews();
    // Applies the frames and texts of a review; nothing of an earlier review stays.
    void setCommentCellFrame(std::shared_ptr<const CommentCellFrame> frame);
    // The reply button tells the delegate 0, any other sender (the edit button) 1.
    void btnClick1(ui::Button* sender);

    const std::shared_ptr<const CommentCellFrame>& commentCellFrame() const { return commentCellFrame_; }
    // The picture views of the squares in the strip's view, in order.
    const std::vector<std::shared_ptr<ui::ImageView>>& pictureViews() const { return pictures_; }
    // The index of the picture that pictureViews() starts with.
    std::size_t firstPictureShown() const { return firstPicture_; }
    void scrollViewDidScroll(ui::ScrollView* scrollView) override;

    std::int32_t currentRow = 0;
    std::weak_ptr<CommentDatailCellDelegate> delegate;

    std::shared_ptr<ui::Label> _userName;
    std::shared_ptr<RatingView> _rating;
    std::shared_ptr<ui::Label> _commentDate;
    std::shared_ptr<ui::Label> _text;
    std::shared_ptr<ui::ScrollView> _retweetedImage;
    std::shared_ptr<ui::Button> _replayBtn;
    std::shared_ptr<ui::View> _line;
    std::shared_ptr<ui::ImageView> _replayBg;
    std::shared_ptr<ui::Label> _bsuser;
    std::shared_ptr<ui::Label> _replaytext;
    std::shared_ptr<ui::Button> _updateBtn;

    static void registerClass();

private:
    // Makes image views for the squares now in the strip's view and lets the others go.
    void showPicturesInView();

    std::shared_ptr<const CommentCellFrame> commentCellFrame_;
    std::vector<std::shared_ptr<ui::ImageView>> pictures_;
    std::size_t firstPicture_ = 0;
};
