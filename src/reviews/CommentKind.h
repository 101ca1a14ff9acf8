#pragma once

#include <cstdint>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "reviews/CommentActivity.h"
#include "reviews/CommentList.h"
#include "reviews/CommentMendian.h"
#include "reviews/CommentYouhui.h"

// The four kinds of reviewed items, 0 to 3: group-buy deals, discount coupons, events and
// stores. The kind decides the server module, the texts of the screens and the model of a
// row of the review list.
struct CommentKind {
    const char* menuRow;      // the kind menu's row
    const char* listTitle;    // the review list's title after a menu choice
    const char* ctl;          // the server module
    const char* listAct;      // the action of a page of an item's reviews
    const char* detailTitle;  // the review detail screen's title
    const char* replyTitle;   // the reply dialog's title

    static constexpr std::int32_t kCount = 4;
    // The kind's texts, or none for a number that is no kind.
    static const CommentKind* of(std::int32_t kind);
};

// A row of the review list: the model of its own kind (the variant's index is the kind).
using CommentRow = std::variant<CommentList, CommentYouhui, CommentActivity, CommentMendian>;

// A reply row as the model of `kind` (0 for a number that is no kind).
CommentRow commentRowOf(std::int32_t kind, const nlohmann::json& row);
inline std::int32_t kindOf(const CommentRow& row) {
    return static_cast<std::int32_t>(row.index());
}
std::int64_t idOf(const CommentRow& row);
