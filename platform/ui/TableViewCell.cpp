/*
 * Implements a table row: setUp builds a content view that fills the cell except for an accessory
 * strip, and the labels and image view are made on first use inside that content view.
 * layoutSubviews frames them by cell style. Selection and highlight show as a selected background
 * view when one is set, else as a grey fill in draw. Accessory glyphs and the separator line are
 * painted over the subviews. Touches highlight the cell and, when a touch ends inside it, tell the
 * nearest TableView ancestor through cellWasTapped.
 */
#include "ui/TableViewCell.h"

#include "gfx/Canvas.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace ui {

namespace {
// Taken off the content view's right side when the cell has an accessory view or a non-None
// accessory type; a 320-wide cell with a checkmark gets a 287-wide content view.
constexpr double kAccessoryWidth = 33;
}

// The default constructor keeps the Default style and an empty reuse identifier.
TableViewCell::TableViewCell() { setUp(); }

TableViewCell::TableViewCell(TableViewCellStyle style, const std::string& reuseIdentifier)
    : style_(style), reuseIdentifier_(reuseIdentifier) {
    setUp();
}

void TableViewCell::setUp() {
    // The frame is set before contentView is made, so contentView starts at the cell's bounds and
    // then follows the cell through its autoresizing mask.
    setFrame({0, 0, 320, 44});
    setBackgroundColor(gfx::Color::whiteColor());
    contentView_ = std::make_shared<View>(bounds());
    contentView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(contentView_);
}

// The label goes into contentView, not the cell; setNeedsLayout lets layoutSubviews give it a
// frame.
std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        textLabel_->setFont(gfx::Font::boldSystemFont(17));
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    // A Default-style cell has no detail label, so every call returns null; Subtitle uses 13-point
    // text, Value1 and Value2 use 17.
    if (style_ == TableViewCellStyle::Default) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<Label>();
        detailTextLabel_->setFont(gfx::Font::systemFont(style_ == TableViewCellStyle::Subtitle ? 13 : 17));
        detailTextLabel_->setTextColor(gfx::Color::white(0.5));
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        imageView_->setContentMode(ContentMode::Center);
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    accessoryType_ = type;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    // The old accessory view leaves the cell before the new one is added; passing null just
    // removes it.
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        // Index 0 puts the background behind contentView and every other subview.
        insertSubview(backgroundView_, 0);
        backgroundView_->setFrame(bounds());
    }
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    showSelection();
}

// The selected background view is in the cell only while the cell is selected or highlighted and
// the selection style isn't None; it is added or removed only when that state changes.
void TableViewCell::showSelection() {
    if (!selectedBackgroundView_) return;
    const bool show = marked() && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (show && !selectedBackgroundView_->superview()) {
        insertSubviewAbove(selectedBackgroundView_, backgroundView_.get());
        selectedBackgroundView_->setFrame(bounds());
    } else if (!show && selectedBackgroundView_->superview()) {
        selectedBackgroundView_->removeFromSuperview();
    }
}

// The animated flag is ignored; the text label's highlight follows selected-or-highlighted, so
// either state shows it.
void TableViewCell::setSelected(bool selected, bool /*animated*/) {
    selected_ = selected;
    if (textLabel_) textLabel_->setHighlighted(marked() && selectionStyle_ != TableViewCellSelectionStyle::None);
    showSelection();
}

void TableViewCell::setHighlighted(bool highlighted, bool /*animated*/) {
    highlighted_ = highlighted;
    if (textLabel_) textLabel_->setHighlighted(marked() && selectionStyle_ != TableViewCellSelectionStyle::None);
    showSelection();
}

// Only the selection and highlight flags are cleared; labels, images, accessories and backgrounds
// stay as the last row left them.
void TableViewCell::prepareForReuse() {
    setSelected(false);
    setHighlighted(false);
}

// Walks up the superview chain to the nearest TableView, so it still works when the cell sits
// inside other views of the table.
TableView* TableViewCell::tableView() const {
    for (View* v = superview(); v; v = v->superview()) {
        if (auto* table = dynamic_cast<TableView*>(v)) return table;
    }
    return nullptr;
}

// Only stores the values; drawOverSubviews paints the line from them.
void TableViewCell::setSeparator(bool shows, const gfx::Color& color) {
    separator_ = shows;
    separatorColor_ = color;
}

// Example: a 320×44 Value1 cell with a 30×30 image, a detail label and no accessory gives
// contentWidth 320, the image at (15, 7), x = 60, width = 245, the text label from 60 and the
// detail label from 182.5, each 122.5 wide.
void TableViewCell::layoutSubviews() {
    const gfx::Rect b = bounds();
    const bool accessory = accessoryView_ || accessoryType_ != TableViewCellAccessoryType::None;
    const double contentWidth = b.width() - (accessory ? kAccessoryWidth : 0);
    contentView_->setFrame({0, 0, contentWidth, b.height()});
    if (accessoryView_) {
        const gfx::Size s = accessoryView_->bounds().size;
        // The accessory view keeps its own size, sits 10 points in from the right edge and is
        // centred vertically.
        accessoryView_->setFrame({b.width() - s.width - 10, (b.height() - s.height) / 2, s.width, s.height});
    }
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    double x = 15;
    if (imageView_ && imageView_->image()) {
        const gfx::Size s = imageView_->image()->size();
        imageView_->setFrame({x, (b.height() - s.height) / 2, s.width, s.height});
        x += s.width + 15;
    }
    const double width = contentWidth - x - 15;
    // Subtitle stacks the labels around the vertical centre; in a 44-high cell the text label is
    // at y 2 (22 high) and the detail label at y 24 (18 high).
    if (style_ == TableViewCellStyle::Subtitle && detailTextLabel_) {
        if (textLabel_) textLabel_->setFrame({x, b.height() / 2 - 20, width, 22});
        detailTextLabel_->setFrame({x, b.height() / 2 + 2, width, 18});
    } else if (detailTextLabel_) {
        if (textLabel_) textLabel_->setFrame({x, 0, width / 2, b.height()});
        detailTextLabel_->setTextAlignment(TextAlignment::Right);
        detailTextLabel_->setFrame({x + width / 2, 0, width / 2, b.height()});
    } else if (textLabel_) {
        textLabel_->setFrame({x, 0, width, b.height()});
    }
}

void TableViewCell::draw(gfx::Canvas& canvas) {
    // The grey fill is drawn only when there is no selected background view; every style but None
    // uses the same 0.85 grey.
    if (marked() && !selectedBackgroundView_) {
        switch (selectionStyle_) {
            case TableViewCellSelectionStyle::None: break;
            case TableViewCellSelectionStyle::Blue:
            case TableViewCellSelectionStyle::Default:
            case TableViewCellSelectionStyle::Gray: canvas.fillRect(bounds(), gfx::Color::white(0.85)); break;
        }
    }
}

void TableViewCell::drawOverSubviews(gfx::Canvas& canvas) {
    const gfx::Rect b = bounds();
    // The glyphs are drawn only when no accessory view replaces them; DetailDisclosureButton and
    // DetailButton draw nothing here.
    if (accessoryType_ == TableViewCellAccessoryType::DisclosureIndicator && !accessoryView_) {
        const double cx = b.maxX() - 18, cy = b.midY();
        canvas.strokeLine({cx - 4, cy - 6}, {cx + 2, cy}, 2, gfx::Color::white(0.7));
        canvas.strokeLine({cx + 2, cy}, {cx - 4, cy + 6}, 2, gfx::Color::white(0.7));
    } else if (accessoryType_ == TableViewCellAccessoryType::Checkmark && !accessoryView_) {
        const double cx = b.maxX() - 20, cy = b.midY();
        const gfx::Color blue = gfx::Color::rgb255(0, 122, 255);
        canvas.strokeLine({cx - 6, cy}, {cx - 2, cy + 5}, 2, blue);
        canvas.strokeLine({cx - 2, cy + 5}, {cx + 6, cy - 6}, 2, blue);
    }
    // A half-point line along the bottom edge, starting 15 points from the left and running to the
    // right edge.
    if (separator_) canvas.fillRect({b.x() + 15, b.maxY() - 0.5, b.width() - 15, 0.5}, separatorColor_);
}

void TableViewCell::touchesBegan(const TouchSet& /*touches*/) {
    touchInside_ = true;
    // A cell that isn't in a table, or whose table disallows selection, doesn't highlight.
    if (tableView() && tableView()->allowsSelection()) setHighlighted(true);
}

void TableViewCell::touchesMoved(const TouchSet& touches) {
    if (touches.empty()) return;
    // Only the first touch is checked; leaving the bounds clears the highlight, and moving back
    // inside does not restore it.
    touchInside_ = bounds().contains(touches.front()->locationInView(this));
    if (!touchInside_ && highlighted_) setHighlighted(false);
}

void TableViewCell::touchesEnded(const TouchSet& touches) {
    // Holds a strong reference so the cell survives cellWasTapped even if the table or its
    // delegate releases it during that call.
    std::shared_ptr<View> keep = sharedView();
    const bool inside = !touches.empty() && bounds().contains(touches.front()->locationInView(this));
    // The highlight is cleared before the table is told, so any selection the table sets on the
    // cell comes afterwards.
    setHighlighted(false);
    touchInside_ = false;
    if (inside) {
        if (TableView* table = tableView()) table->cellWasTapped(*this);
    }
}

// A cancelled touch clears the highlight and never reaches the table.
void TableViewCell::touchesCancelled(const TouchSet& /*touches*/) {
    touchInside_ = false;
    setHighlighted(false);
}

}  // namespace ui
