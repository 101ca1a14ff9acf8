/*
 * Maps a goods-order row onto GoodsDetail. Plain keys fill their fields directly, while
 * "delivery_notice" goes through a reader function that hands the whole value to
 * DeliveryNotice::fromReply. The schema is built on the first call and returned by reference after
 * that.
 */
#include "manage/GoodsDetail.h"

namespace {

// Replaces the order's whole notice with the one parsed from the nested value.
void readDeliveryNotice(GoodsDetail& order, const nlohmann::json& value) {
    order.delivery_notice = DeliveryNotice::fromReply(value);
}

}  // namespace

const kit::ModelSchema<GoodsDetail>& GoodsDetail::schema() {
    static const kit::ModelSchema<GoodsDetail> s{
        {"icon", &GoodsDetail::icon},
        {"order_sn", &GoodsDetail::order_sn},
        {"create_time", &GoodsDetail::create_time},
        {"sub_name", &GoodsDetail::sub_name},
        {"delivery_status", &GoodsDetail::delivery_status},
        {"order_status", &GoodsDetail::order_status},
        {"is_arrival", &GoodsDetail::is_arrival},
        {"refund_status", &GoodsDetail::refund_status},
        {"s_total_price", &GoodsDetail::s_total_price},
        {"user_name", &GoodsDetail::user_name},
        {"number", &GoodsDetail::number},
        {"total_price", &GoodsDetail::total_price},
        {"id", &GoodsDetail::id},
        {"consignee", &GoodsDetail::consignee},
        {"mobile", &GoodsDetail::mobile},
        {"address_str", &GoodsDetail::address_str},
        {"delivery_notice", &readDeliveryNotice},
    };
    return s;
}
