/*
 * Maps the top-level keys of a reviews page onto the score summary's fields. It also gives indexed
 * access to the five per-star counts and bar widths, so callers can loop over star counts 1 to 5
 * instead of naming each field.
 */
#include "reviews/CommentDetail.h"

const kit::ModelSchema<CommentDetail>& CommentDetail::schema() {
    using M = CommentDetail;
    // Built once, on the first call, as a function-local static, so every call returns the same
    // schema; each key must match the server's top-level field name exactly.
    static const kit::ModelSchema<M> s{
        {"star_1", &M::star_1},
        {"star_2", &M::star_2},
        {"star_3", &M::star_3},
        {"star_4", &M::star_4},
        {"star_5", &M::star_5},
        {"star_dp_width_1", &M::star_dp_width_1},
        {"star_dp_width_2", &M::star_dp_width_2},
        {"star_dp_width_3", &M::star_dp_width_3},
        {"star_dp_width_4", &M::star_dp_width_4},
        {"star_dp_width_5", &M::star_dp_width_5},
        {"buy_dp_sum", &M::buy_dp_sum},
        {"buy_dp_avg", &M::buy_dp_avg},
    };
    return s;
}

std::int32_t CommentDetail::starCount(int n) const {
    switch (n) {
        case 1:
            return star_1;
        case 2:
            return star_2;
        case 3:
            return star_3;
        case 4:
            return star_4;
        case 5:
            return star_5;
        default:
            // Any other n, such as 0 or 6, lands here and reads as no reviews rather than as an
            // error.
            return 0;
    }
}

float CommentDetail::starWidth(int n) const {
    switch (n) {
        case 1:
            return star_dp_width_1;
        case 2:
            return star_dp_width_2;
        case 3:
            return star_dp_width_3;
        case 4:
            return star_dp_width_4;
        case 5:
            return star_dp_width_5;
        default:
            return 0;
    }
}
