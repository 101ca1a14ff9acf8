/*
 * Builds a review from one row of a reviews page. The schema reads the plain fields, and fromRow
 * adds the reply and the picture list, which follow rules of their own.
 */
#include "reviews/CommentDetailItem.h"

#include <nlohmann/json.hpp>

#include "base/JsonRead.h"

const kit::ModelSchema<CommentDetailItem>& CommentDetailItem::schema() {
    using M = CommentDetailItem;
    static const kit::ModelSchema<M> s{
        {"id", &M::id},       {"user_name", &M::user_name},     {"suplierName", &M::suplierName},
        {"point", &M::point}, {"create_time", &M::create_time}, {"content", &M::content},
    };
    return s;
}

CommentDetailItem CommentDetailItem::fromRow(const nlohmann::json& row) {
    CommentDetailItem item = kit::modelFromObject<CommentDetailItem>(row);
    if (base::json::has(row, "reply_content")) item.reply_content = base::json::text(row, "reply_content");
    if (const nlohmann::json* images = base::json::array(row, "images")) {
        item.images.reserve(images->size());
        for (const auto& element : *images) {
            // An element that is not text keeps its slot as an empty URL, so each index still
            // matches its picture square in the cell.
            item.images.push_back(element.is_string() ? base::json::text(element) : std::string());
        }
    }
    return item;
}
