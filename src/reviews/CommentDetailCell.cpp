/*
 * Builds and fills the table cell for one review. Subviews are made once, in awakeFromNib or on
 * the first setCommentCellFrame, and each fill only sets frames and texts taken from the row's
 * CommentCellFrame. The picture strip is virtualized: showPicturesInView runs on each fill and on
 * every scroll of the strip. It keeps image views only for the squares now visible, reusing those
 * still in view and removing the rest. Button taps go to the weakly held delegate together with
 * the cell's row.
 */
#include "reviews/CommentDetailCell.h"

#include <algorithm>
#include <cmath>

#include "core/ImageWend.h"
#include "core/MyTool.h"
#include "gfx/Image.h"
#include "reviews/CommentCellFrame.h"
#include "reviews/CommentDatailCellDelegate.h"
#include "reviews/CommentDetailItem.h"
#include "reviews/RatingView.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LayoutLoader.h"
#include "ui/ScrollView.h"

namespace {

// Every label takes CommentCellFrame::font(); a line count of 0 means as many lines as the text
// needs, broken at words.
std::shared_ptr<ui::Label> rowLabel(int lines) {
    auto label = std::make_shared<ui::Label>();
    label->setFont(CommentCellFrame::font());
    label->setBackgroundColor(gfx::Color::clear());
    label->setNumberOfLines(lines);
    if (lines == 0) label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    return label;
}

// The reply and edit buttons share this look, and both go to btnClick1, which tells them apart by
// pointer.
std::shared_ptr<ui::Button> answerButton(const std::string& title) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setBackgroundImage(gfx::Image::named("btn_answer"), ui::ControlState::Normal);
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::whiteColor(), ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::systemFont(12));
    return button;
}

}  // namespace

void CommentDetailCell::registerClass() {
    ui::ClassRegistrar<CommentDetailCell>("TableViewCell");
}

std::shared_ptr<CommentDetailCell> CommentDetailCell::fromLayout() {
    // The layout file's last top-level object is taken as the cell; when loading gives none, a
    // cell is built in code with the same reuse identifier, so the table can still dequeue it
    // later.
    auto cell = ui::LayoutLoader::loadNibNamed("CommentDetailCell", nullptr).last<CommentDetailCell>();
    if (!cell) {
        cell = std::make_shared<CommentDetailCell>();
        cell->setReuseIdentifier(kReuseIdentifier);
        cell->awakeFromNib();
    }
    return cell;
}

void CommentDetailCell::awakeFromNib() {
    ui::TableViewCell::awakeFromNib();
    addAllSubViews();
    addReplayAllSubViews();
}

void CommentDetailCell::addAllSubViews() {
    // The guard lets awakeFromNib run again, as setCommentCellFrame may call it, without adding
    // the views twice.
    if (_userName) return;  // made once
    auto content = contentView();
    _userName = rowLabel(1);
    content->addSubview(_userName);

    _rating = std::make_shared<RatingView>();
    _rating->setImagesDeselected("star", std::string("star_half"), "star_score", false, nullptr);
    _rating->displayRating(0);
    content->addSubview(_rating);

    _commentDate = rowLabel(1);
    content->addSubview(_commentDate);
    _text = rowLabel(0);
    content->addSubview(_text);

    _retweetedImage = std::make_shared<ui::ScrollView>();
    _retweetedImage->setBackgroundColor(gfx::Color::whiteColor());
    _retweetedImage->setShowsHorizontalScrollIndicator(false);
    _retweetedImage->setShowsVerticalScrollIndicator(false);
    // The cell watches its own strip, so scrolling reaches scrollViewDidScroll; shared_from_this
    // requires the cell to be held by a shared_ptr when this runs.
    _retweetedImage->addScrollObserver(shared_from_this());
    content->addSubview(_retweetedImage);

    _replayBtn = answerButton("回复");
    _replayBtn->addTarget(this, &CommentDetailCell::btnClick1, ui::ControlEvent::TouchUpInside);
    content->addSubview(_replayBtn);

    _line = std::make_shared<ui::View>();
    _line->setBackgroundColor(gfx::Color::patternImage(gfx::Image::named("line_seperate.png")));
    content->addSubview(_line);
}

void CommentDetailCell::addReplayAllSubViews() {
    if (_replayBg) return;
    _replayBg = std::make_shared<ui::ImageView>(ImageWend::resizedImage("bg_bizreply"));
    _replayBg->setUserInteractionEnabled(true);  // so the edit button inside it takes taps
    contentView()->addSubview(_replayBg);

    _bsuser = rowLabel(1);
    _bsuser->setTextColor(gfx::Color::rgb255(246, 165, 68));
    _replayBg->addSubview(_bsuser);
    _replaytext = rowLabel(0);
    _replayBg->addSubview(_replaytext);
    _updateBtn = answerButton("修改");
    _updateBtn->addTarget(this, &CommentDetailCell::btnClick1, ui::ControlEvent::TouchUpInside);
    _replayBg->addSubview(_updateBtn);
}

void CommentDetailCell::setCommentCellFrame(std::shared_ptr<const CommentCellFrame> frame) {
    if (!frame) return;
    // A cell that never went through awakeFromNib gets its subviews here, before any of them is
    // used.
    if (!_userName) awakeFromNib();
    commentCellFrame_ = std::move(frame);
    const CommentCellFrame& f = *commentCellFrame_;
    // A frame without a review fills the cell from an empty review, so every field is still
    // overwritten and nothing of the cell's previous row stays visible.
    static const CommentDetailItem kNoReview;
    const CommentDetailItem& review = f.commentDetail() ? *f.commentDetail() : kNoReview;

    _userName->setFrame(f.userNameFrame());
    MyTool::showText(_userName, review.user_name);
    _rating->setFrame(f.ratingFrame());
    _rating->displayRating(review.point);
    _commentDate->setFrame(f.commentDateFrame());
    MyTool::showText(_commentDate, review.create_time);
    _text->setFrame(f.textFrame());
    MyTool::showText(_text, review.content);

    // The pictures: the strip scrolls sideways over one 80-point square per picture.
    for (auto& old : pictures_) old->removeFromSuperview();
    // The previous review's views are dropped and firstPicture_ is reset before the strip is
    // resized, so showPicturesInView cannot take the old views as still in view and reuse them.
    pictures_.clear();
    firstPicture_ = 0;
    _retweetedImage->setFrame(f.retweetedImageFrame());
    // The offset goes back to the start so a reused cell does not open mid-strip; for example, 3
    // pictures give a content width of 3 × kPictureSide.
    _retweetedImage->setContentOffset({0, 0});
    _retweetedImage->setContentSize(
        {CommentCellFrame::kPictureSide * static_cast<double>(review.images.size()),
         f.retweetedImageFrame().height()});
    showPicturesInView();

    _replayBtn->setFrame(f.commentBtnFrame());
    // Both branches set every visibility, because a reused cell may hold either state: no reply
    // shows the reply button, and a reply shows the box with the edit button.
    if (!review.hasReply()) {
        _replayBg->setHidden(true);
        _replayBtn->setHidden(false);
    } else {
        _replayBg->setHidden(false);
        _replayBtn->setHidden(true);
        _updateBtn->setHidden(false);
        _replayBg->setFrame(f.replayFrame());
        _bsuser->setFrame(f.bsuserNameFrame());
        _bsuser->setText("商家回复");
        _replaytext->setFrame(f.replaytextFrame());
        // A reply whose text is absent still counts as a reply through hasReply, and shows here as
        // empty text.
        MyTool::showText(_replaytext, review.reply_content.value_or(std::string()));
        _updateBtn->setFrame(f.updateBtnFrame());
    }
    _line->setFrame(f.lineFrame());
}

void CommentDetailCell::scrollViewDidScroll(ui::ScrollView* scrollView) {
    if (scrollView == _retweetedImage.get()) showPicturesInView();
}

void CommentDetailCell::showPicturesInView() {
    static const std::vector<std::string> kNone;
    // With no frame or no review the list is empty, so the range below is 0 to 0 and no views are
    // made.
    const CommentDetailItem* review = commentCellFrame_ ? commentCellFrame_->commentDetail().get() : nullptr;
    const std::vector<std::string>& images = review ? review->images : kNone;
    const double side = CommentCellFrame::kPictureSide;
    const gfx::Rect shown = _retweetedImage->bounds();
    // index maps an x in content coordinates to a picture index, clamped to 0 through the picture
    // count; a non-finite x counts as 0.
    const auto index = [&](double x) {
        const double i = std::isfinite(x) ? std::floor(x / side) : 0;
        return static_cast<std::size_t>(std::clamp(i, 0.0, static_cast<double>(images.size())));
    };
    // With 80-point squares, bounds from 100 to 300 give first = floor(100/80) = 1 and end =
    // index(300 − 1e-6) + 1 = 4, so pictures 1 to 3 show. The small subtraction keeps a right edge
    // exactly on a boundary from counting the next square: at 240, index(239.999999) = 2 and end =
    // 3. A strip of zero width shows nothing.
    const std::size_t first = index(shown.minX());
    const std::size_t end =
        shown.width() > 0 ? std::min(images.size(), index(std::ceil(shown.maxX()) - 1e-6) + 1) : first;
    // The same range as last time means nothing to add or remove, which is the usual case during
    // small scrolls.
    if (first == firstPicture_ && end == firstPicture_ + pictures_.size()) return;

    std::vector<std::shared_ptr<ui::ImageView>> views;
    views.reserve(end > first ? end - first : 0);
    const double height = _retweetedImage->bounds().height();
    for (std::size_t i = first; i < end; ++i) {
        // An index already covered by pictures_ moves its view into the new list, which leaves
        // null in that slot of pictures_.
        if (i >= firstPicture_ && i < firstPicture_ + pictures_.size()) {
            views.push_back(std::move(pictures_[i - firstPicture_]));  // still in view: kept
            continue;
        }
        // Each square sits at x = side × i in the strip's content and takes the strip's full
        // height.
        auto picture =
            std::make_shared<ui::ImageView>(gfx::Rect{side * static_cast<double>(i), 0, side, height});
        // Photographs keep their shape: the square shows the middle of the picture.
        picture->setContentMode(ui::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        _retweetedImage->addSubview(picture);
        // A download starts only for a newly visible square; views kept from the last range are
        // not loaded again.
        MyTool::downloadImage(images[i], nullptr, picture);
        views.push_back(std::move(picture));
    }
    // The squares that left the view go, and with them their pictures' requests.
    for (auto& old : pictures_) {
        // Moved-from entries are null here, and the check skips them so the kept views stay in the
        // strip.
        if (old) old->removeFromSuperview();
    }
    pictures_ = std::move(views);
    // pictures_[k] is the view of picture firstPicture_ + k, which is what the reuse test above
    // relies on.
    firstPicture_ = first;
}

void CommentDetailCell::btnClick1(ui::Button* sender) {
    // If the delegate is gone the tap does nothing; the weak reference does not keep the
    // controller alive.
    auto target = delegate.lock();
    if (!target) return;
    // The row sent is the one set when the cell was last handed out by the table.
    target->DetailbtnClick(sender == _replayBtn.get() ? 0 : 1, currentRow);
}
