#include "reviews/CommentYouhui.h"

const kit::ModelSchema<CommentYouhui>& CommentYouhui::schema() {
    using M = CommentYouhui;
    static const kit::ModelSchema<M> s{
        {"id", &M::id},
        {"name", &M::name},
        {"avg_point", &M::avg_point},
        {"user_count", &M::user_count},
        {"total_num", &M::total_num},
    };
    return s;
}
