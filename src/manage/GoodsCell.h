#pragma once

#include <memory>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class Goods;

// A row of the goods list, from the layout file "GoodsCell".
class GoodsCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "IndexCellIdentifier1";

    void setCellContent(const Goods& goods);

    std::weak_ptr<ui::Label> sub_name;
    std::weak_ptr<ui::Label> f_create_time;
    std::weak_ptr<ui::Label> buy_count;
    std::weak_ptr<ui::Label> refund_count;
    std::weak_ptr<ui::ImageView> icon;

    static void registerClass();
};
