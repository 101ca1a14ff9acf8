#pragma once

#include <memory>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class Coupon;

// A row of the coupon list, from the layout file "CouponCell": the coupon's picture, name,
// end date, and how many were claimed and used.
class CouponCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "IndexCellIdentifier";
    static constexpr double kHeight = 90;

    void setCellContent(const Coupon& coupon);

    std::weak_ptr<ui::Label> name;
    std::weak_ptr<ui::Label> f_end_time;
    std::weak_ptr<ui::Label> use_count;
    std::weak_ptr<ui::Label> user_count;
    std::weak_ptr<ui::ImageView> icon;

    static void registerClass();
};
