#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class EliveryDelegate;
class GoodsDetail;

// A goods order that is not shipped (or in another state without a receiver), from the
// layout file "GoodsDetailCell": the status badge, the goods, the buyer and count, the
// total, the status, arrival and refund texts, and the ship button of an unshipped order.
class GoodsDetailCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "IndexCellIdentifier";
    static constexpr double kHeight = 138;

    void awakeFromNib() override;
    // Every fill starts from the look the layout file gives the cell.
    virtual void setCellContent(const GoodsDetail& order);
    // The ship button's action: tells the delegate to ship this order.
    void deliveryAction(ui::Object* sender);

    // Whether a shipped order that is neither received nor in dispute has had its days for
    // receipt: strictly more than `expireDays` days since `shippedAt` (seconds).
    static bool isOverdue(std::int64_t now, std::int64_t shippedAt, std::int64_t expireDays);

    std::weak_ptr<ui::ImageView> icon;
    std::weak_ptr<ui::Label> order_sn;
    std::weak_ptr<ui::Label> create_time;
    std::weak_ptr<ui::Label> sub_name;
    std::weak_ptr<ui::Button> delivery_status;
    std::weak_ptr<ui::Label> user_name;
    std::weak_ptr<ui::Label> total_price;
    std::weak_ptr<ui::Label> order_status;
    std::weak_ptr<ui::Label> is_arrival;
    std::weak_ptr<ui::Label> refund_status;
    std::weak_ptr<ui::Button> deliveryBtn;

    std::int64_t now_time = 0;
    std::int64_t order_delivery_expire = 0;
    std::int64_t id = 0;
    std::weak_ptr<EliveryDelegate> delegate;

    static void registerClass();

private:
    // The look of the layout file, restored before each fill.
    std::optional<gfx::Rect> refundFrame_;
    std::optional<gfx::Color> badgeColor_;
};
