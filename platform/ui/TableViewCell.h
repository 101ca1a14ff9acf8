#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {

class ImageView;
class Label;
class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };

// One row of a table. Put the row's views in contentView (a layout file's cell puts its
// subviews there). A cell handed out again by dequeueReusableCellWithIdentifier keeps all
// its state; prepareForReuse runs first (it only clears selection and highlight here).
class TableViewCell : public View {
public:
    TableViewCell();
    TableViewCell(TableViewCellStyle style, const std::string& reuseIdentifier);

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(const std::string& identifier) { reuseIdentifier_ = identifier; }
    TableViewCellStyle cellStyle() const { return style_; }

    std::shared_ptr<View> contentView() const { return contentView_; }
    // Made on first use.
    std::shared_ptr<Label> textLabel();
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    std::shared_ptr<View> accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    virtual void prepareForReuse();

    // The table the cell is in, or null.
    TableView* tableView() const;
    // Set by the table: whether the cell draws its bottom separator line, in which colour.
    void setSeparator(bool shows, const gfx::Color& color);

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;

protected:
    void drawOverSubviews(gfx::Canvas& canvas) override;
    void draw(gfx::Canvas& canvas) override;

private:
    void setUp();
    void showSelection();
    bool marked() const { return selected_ || highlighted_; }

    TableViewCellStyle style_ = TableViewCellStyle::Default;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_, detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<View> backgroundView_, selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
    bool separator_ = false;
    gfx::Color separatorColor_ = gfx::Color::white(0.78);
    bool touchInside_ = false;
};

}  // namespace ui
