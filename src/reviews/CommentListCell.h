#pragma once

#include <cstdint>
#include <memory>

#include "gfx/Geometry.h"
#include "reviews/CommentKind.h"
#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

// A row of the review list, for every kind: the item's name, its average score with a word
// after it, and two figures whose captions depend on the kind. Made from the layout file
// "CommentListCell"; the labels it moves go back to their layout-file frames first, so a
// reused cell lands where a fresh one does.
class CommentListCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "IndexCellIdentifier";

    // A cell from the layout file (its last top-level object); a plain one when the file
    // cannot be loaded.
    static std::shared_ptr<CommentListCell> fromLayout();

    void awakeFromNib() override;
    // Fills the labels from the row's own model (its kind becomes `sort`).
    void setCellContent(const CommentRow& row);

    // The kind of the row shown.
    std::int64_t sort = 0;

    std::weak_ptr<ui::Label> avg_point;
    std::weak_ptr<ui::Label> soureWorldLabel;
    std::weak_ptr<ui::Label> sub_name;
    std::weak_ptr<ui::Label> label2;
    std::weak_ptr<ui::Label> dp_count;
    std::weak_ptr<ui::Label> label1;
    std::weak_ptr<ui::Label> current_price;

    static void registerClass();

private:
    struct Texts;
    void apply(const Texts& texts);

    // The frames of the layout file, kept when it was loaded.
    gfx::Rect label2Frame_, dpCountFrame_, currentPriceFrame_;
};
