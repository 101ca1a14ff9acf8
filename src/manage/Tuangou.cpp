/*
 * Maps seven keys of a deal row in the reply onto the Tuangou fields of the same names. The schema
 * is a function-local static, built on the first call and shared by every later conversion.
 */
#include "manage/Tuangou.h"

const kit::ModelSchema<Tuangou>& Tuangou::schema() {
    static const kit::ModelSchema<Tuangou> s{{"sub_name", &Tuangou::sub_name},
                                             {"f_create_time", &Tuangou::f_create_time},
                                             {"icon", &Tuangou::icon},
                                             {"buy_count", &Tuangou::buy_count},
                                             {"refund_count", &Tuangou::refund_count},
                                             {"confirm_count", &Tuangou::confirm_count},
                                             {"id", &Tuangou::id}};
    return s;
}
