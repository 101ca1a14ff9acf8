#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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
// row's CommentCellFrame, so a fill measures nothing.
class CommentDetailCell : public ui::TableViewCell {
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
    // The picture views of the present fill, in order.
    const std::vector<std::shared_ptr<ui::ImageView>>& pictureViews() const { return pictures_; }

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
    std::shared_ptr<const CommentCellFrame> commentCellFrame_;
    std::vector<std::shared_ptr<ui::ImageView>> pictures_;
};
