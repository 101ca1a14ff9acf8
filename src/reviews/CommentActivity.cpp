/*
 * Maps the five JSON keys of a reviewed event onto the fields of the same names, in a schema built
 * once.
 */
#include "reviews/CommentActivity.h"

const kit::ModelSchema<CommentActivity>& CommentActivity::schema() {
    using M = CommentActivity;
    static const kit::ModelSchema<M> s{
        {"id", &M::id},
        {"name", &M::name},
        {"avg_point", &M::avg_point},
        {"submit_count", &M::submit_count},
        {"total_count", &M::total_count},
    };
    return s;
}
