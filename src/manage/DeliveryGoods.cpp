/*
 * Tells the model converter which key of a doi_list row fills each DeliveryGoods field. The schema
 * is built on the first call, and the same one is returned after that.
 */
#include "manage/DeliveryGoods.h"

const kit::ModelSchema<DeliveryGoods>& DeliveryGoods::schema() {
    static const kit::ModelSchema<DeliveryGoods> s{{"deal_icon", &DeliveryGoods::deal_icon},
                                                   {"name", &DeliveryGoods::name},
                                                   {"number", &DeliveryGoods::number},
                                                   {"total_price", &DeliveryGoods::total_price},
                                                   {"id", &DeliveryGoods::id},
                                                   {"deal_id", &DeliveryGoods::deal_id}};
    return s;
}
