#pragma once

#include <cstdint>
#include <memory>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class DeliveryGoods;
class SelectedItemDelegate;

// An item of the order on the shipping form, from the layout file "DeliveryGoodsCell": its
// picture, name, count and price, and a check box. The box shows whether the item is in
// the form's selection; a finger on it (on touch-down) asks the form to change that.
class DeliveryGoodsCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "IndexCellIdentifier";
    static constexpr double kHeight = 76;

    void awakeFromNib() override;
    // Fills the row with the item; the box shows `selected`.
    void setCellContent(const DeliveryGoods& item, bool selected);
    // The box's action: inverts the box and tells the delegate.
    void selectItem();

    std::weak_ptr<ui::ImageView> icon;
    std::weak_ptr<ui::Label> sub_name;
    std::weak_ptr<ui::Label> proper;
    std::weak_ptr<ui::Button> selectItemBtn;

    std::int64_t id = 0;
    std::weak_ptr<SelectedItemDelegate> delegate;

    static void registerClass();
};
