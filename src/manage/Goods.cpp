/*
 * Maps the keys of a goods row onto Goods, in a schema that is built on the first call.
 */
#include "manage/Goods.h"

const kit::ModelSchema<Goods>& Goods::schema() {
    static const kit::ModelSchema<Goods> s{
        {"sub_name", &Goods::sub_name},   {"f_create_time", &Goods::f_create_time}, {"icon", &Goods::icon},
        {"buy_count", &Goods::buy_count}, {"refund_count", &Goods::refund_count},   {"id", &Goods::id}};
    return s;
}
