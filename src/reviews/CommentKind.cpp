/*
 * Holds a fixed table with one entry per review kind, carrying the texts each kind uses: its
 * titles and its request names. It turns a kind number into its entry, or parses a row into that
 * kind's model. of gives null outside 0 to 3, and idOf reads the id from any of the row variant's
 * models.
 */
#include "reviews/CommentKind.h"

#include <nlohmann/json.hpp>

namespace {

constexpr CommentKind kKinds[CommentKind::kCount] = {
    {"消费评价", "消费评价列表", "biz_dealr", "dealr_dp_list", "消费评价详情", "消费评价回复"},
    {"优惠劵评价", "优惠劵评价列表", "biz_youhuir", "youhuir_dp_list", "优惠劵评价详情", "优惠劵评价回复"},
    {"活动评价", "活动评价列表", "biz_eventr", "eventr_dp_list", "活动评价详情", "活动评价回复"},
    {"门店评价", "门店评价列表", "biz_storer", "storer_dp_list", "门店评价详情", "门店评价回复"},
};

}  // namespace

const CommentKind* CommentKind::of(std::int32_t kind) {
    // A negative or too large kind gives null; the controller's kindOf falls back to kind 0 in
    // that case.
    return kind >= 0 && kind < kCount ? &kKinds[kind] : nullptr;
}

CommentRow commentRowOf(std::int32_t kind, const nlohmann::json& row) {
    switch (kind) {
        case 1:
            return kit::modelFromObject<CommentYouhui>(row);
        case 2:
            return kit::modelFromObject<CommentActivity>(row);
        case 3:
            return kit::modelFromObject<CommentMendian>(row);
        default:
            // Kind 0 and any unknown kind are read as CommentList.
            return kit::modelFromObject<CommentList>(row);
    }
}

std::int64_t idOf(const CommentRow& row) {
    // Every alternative of the variant needs an id member for this visit to compile.
    return std::visit([](const auto& model) { return model.id; }, row);
}
