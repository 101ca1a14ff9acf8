#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "kit/ModelConverter.h"

// One customer review as the server sends it.
class CommentDetailItem {
public:
    std::int64_t id = 0;
    std::string user_name;
    std::string suplierName;  // received, not shown
    float point = 0;
    std::string create_time;
    std::string content;
    // The merchant's reply. The empty text means no reply yet; any other value is a reply,
    // and so is an absent or null one (none here), shown as an empty reply.
    std::optional<std::string> reply_content;
    // The picture URLs in display order: one per element of the row's list, an element that
    // is not a text giving an empty URL (its square stays white). A value that is not a list
    // means no pictures.
    std::vector<std::string> images;

    bool hasReply() const { return !reply_content || !reply_content->empty(); }

    // The review of one row of a reviews page; a row that is not an object gives an empty one.
    static CommentDetailItem fromRow(const nlohmann::json& row);
    // The plain properties (the reply and the pictures are read by fromRow).
    static const kit::ModelSchema<CommentDetailItem>& schema();
};
