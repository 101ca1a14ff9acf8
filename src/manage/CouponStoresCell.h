#pragma once

#include <memory>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}
class CouponStores;

// A row of the redemption list, from the layout file "CouponStoresCell": the serial (its
// `sn` when it has one), the time and the customer.
class CouponStoresCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "IndexCellIdentifier";
    static constexpr double kHeight = 44;

    void setCellContent(const CouponStores& redemption);

    std::weak_ptr<ui::Label> youhui_sn;
    std::weak_ptr<ui::Label> f_confirm_time;
    std::weak_ptr<ui::Label> user_name;

    static void registerClass();
};
