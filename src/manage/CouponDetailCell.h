#pragma once

#include <memory>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}
class CouponDetail;

// A row of the store list, from the layout file "CouponDetailCell": the store and its uses.
class CouponDetailCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "IndexCellIdentifier";
    static constexpr double kHeight = 44;

    void setCellContent(const CouponDetail& store);

    std::weak_ptr<ui::Label> name;
    std::weak_ptr<ui::Label> use_count;

    static void registerClass();
};
