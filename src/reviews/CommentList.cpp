/*
 * Maps the reply's keys to the deal model's fields, one key per field, in a schema built on first
 * use and shared afterwards.
 */
#include "reviews/CommentList.h"

const kit::ModelSchema<CommentList>& CommentList::schema() {
    using M = CommentList;
    static const kit::ModelSchema<M> s{
        {"id", &M::id},
        {"sub_name", &M::sub_name},
        {"avg_point", &M::avg_point},
        {"current_price", &M::current_price},
        {"dp_count", &M::dp_count},
    };
    return s;
}
