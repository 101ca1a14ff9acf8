#pragma once

#include <memory>

#include "manage/GoodsDetailCell.h"

namespace ui {
class Label;
class View;
}  // namespace ui

// A shipped goods order, from the layout file "GoodsDetailCell1": an order cell with the
// receiver's name, phone and address on a panel of its own.
class GoodsDetailCell1 : public GoodsDetailCell {
public:
    static constexpr const char* kReuseIdentifier = "IndexCellIdentifier1";
    static constexpr double kHeight = 201;

    void awakeFromNib() override;
    void setCellContent(const GoodsDetail& order) override;

    std::weak_ptr<ui::Label> consignee;
    std::weak_ptr<ui::Label> deliverMessage;
    std::weak_ptr<ui::View> deliverMessageView;

    static void registerClass();
};
