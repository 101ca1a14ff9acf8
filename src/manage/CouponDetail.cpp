/*
 * Maps a store-list row's keys to the CouponDetail fields for the model converter; each key fills
 * the field of the same name.
 */
#include "manage/CouponDetail.h"

const kit::ModelSchema<CouponDetail>& CouponDetail::schema() {
    static const kit::ModelSchema<CouponDetail> s{{"location_id", &CouponDetail::location_id},
                                                  {"use_count", &CouponDetail::use_count},
                                                  {"name", &CouponDetail::name},
                                                  {"id", &CouponDetail::id}};
    return s;
}
