#include "reviews/CommentMendian.h"

const kit::ModelSchema<CommentMendian>& CommentMendian::schema() {
    using M = CommentMendian;
    static const kit::ModelSchema<M> s{
        {"id", &M::id},
        {"name", &M::name},
        {"avg_point", &M::avg_point},
        {"ref_avg_price", &M::ref_avg_price},
        {"good_rate", &M::good_rate},
    };
    return s;
}
