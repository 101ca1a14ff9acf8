/*
 * Tells the model converter which key of a sign-up row fills each EnventDetail field. The schema
 * is built once, on the first call.
 */
#include "manage/EnventDetail.h"

const kit::ModelSchema<EnventDetail>& EnventDetail::schema() {
    static const kit::ModelSchema<EnventDetail> s{{"user_name", &EnventDetail::user_name},
                                                  {"f_create_time", &EnventDetail::f_create_time},
                                                  {"is_verify", &EnventDetail::is_verify},
                                                  {"id", &EnventDetail::id}};
    return s;
}
