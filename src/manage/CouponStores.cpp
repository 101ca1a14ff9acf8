/*
 * Maps a redemption row's keys to the CouponStores fields for the model converter, both serials
 * included so the cell can choose between them.
 */
#include "manage/CouponStores.h"

const kit::ModelSchema<CouponStores>& CouponStores::schema() {
    static const kit::ModelSchema<CouponStores> s{{"youhui_sn", &CouponStores::youhui_sn},
                                                  {"f_confirm_time", &CouponStores::f_confirm_time},
                                                  {"user_name", &CouponStores::user_name},
                                                  {"sn", &CouponStores::sn}};
    return s;
}
