/*
 * Maps the keys of a coupon list row to the fields of Coupon, so the model converter can fill one
 * Coupon per row of a reply.
 */
#include "manage/Coupon.h"

const kit::ModelSchema<Coupon>& Coupon::schema() {
    // Built on the first call and shared by every later call.
    static const kit::ModelSchema<Coupon> s{{"id", &Coupon::id},
                                            {"name", &Coupon::name},
                                            {"f_end_time", &Coupon::f_end_time},
                                            {"user_count", &Coupon::user_count},
                                            {"icon", &Coupon::icon},
                                            {"use_count", &Coupon::use_count}};
    return s;
}
