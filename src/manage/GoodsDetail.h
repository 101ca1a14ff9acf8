#pragma once

#include <cstdint>
#include <string>

#include "kit/ModelConverter.h"
#include "manage/DeliveryNotice.h"

// One goods order: a row of the goods order list (`biz_goodso` / `goodss`).
//   delivery_status: 0 not shipped, 1 shipped, 5 counted as a success; others show no text
//   order_status:    1 finished, others open
//   is_arrival:      for shipped orders 1 received, 2 in dispute, others not yet received
//   refund_status:   1 refund in progress, 2 refunded, others none
class GoodsDetail {
public:
    std::string icon;
    std::string order_sn;
    std::string create_time;
    std::string sub_name;
    std::int64_t delivery_status = 0;
    std::int64_t order_status = 0;
    std::int64_t is_arrival = 0;
    std::int64_t refund_status = 0;
    std::string s_total_price;
    std::string user_name;
    std::string number;
    std::string total_price;
    std::int64_t id = 0;
    std::string consignee;
    std::string mobile;
    std::string address_str;
    DeliveryNotice delivery_notice;

    static const kit::ModelSchema<GoodsDetail>& schema();
};
