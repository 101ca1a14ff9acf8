/*
 * Registers three signed-in routes for each of the four review kinds in kKinds and turns their
 * requests into JSON replies through ReviewStore. The item list and the review page both resolve
 * the shop with shopOrRefuse and read the page through pageOf. Both end with pageCounters over a
 * count that the store takes with the same filter as the rows, so the counters match what is
 * listed. The review page queries reviews only after hasItem confirms the item is the shop's, and
 * otherwise answers with a zeroed summary and no rows. A reply is checked for length before the
 * store's guarded update.
 */
#include "ReviewModule.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "DemoReply.h"
#include "DemoTime.h"
#include "ReviewStore.h"
#include "shop/ShopStore.h"

namespace demo {

namespace {

// The four modules of the reviews and what differs between them.
struct Kind {
    // The kind selects which ReviewStore queries run; ctl and pageAct are the route keys that lead
    // to this kind.
    ReviewKind kind;
    const char* ctl;
    const char* pageAct;
};

// Static storage matters here: addRoutes captures each element by reference in its handlers, so
// the entries must outlive the router.
constexpr Kind kKinds[] = {
    {ReviewKind::Deal, "biz_dealr", "dealr_dp_list"},
    {ReviewKind::Youhui, "biz_youhuir", "youhuir_dp_list"},
    {ReviewKind::Event, "biz_eventr", "eventr_dp_list"},
    {ReviewKind::Store, "biz_storer", "storer_dp_list"},
};

// A reply may hold this many characters at most.
constexpr std::size_t kMaxReplyCharacters = 500;

// A mean score as every reply shows it: one decimal, as text.
std::string oneDecimal(double value) {
    // Sixteen bytes hold any score in the 0 to 5 range with one decimal, and snprintf truncates
    // rather than overflowing on larger values.
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A missing, zero, negative or too large page number (a million or more) falls back to page 1,
// which also keeps the int cast in range.
int pageOf(const DemoContext& context) {
    const auto page = context.request.number("page");
    return page && *page >= 1 && *page < 1000000 ? static_cast<int>(*page) : 1;
}

// Counts UTF-8 code points by counting every byte that is not a continuation byte (10xxxxxx), so a
// three-byte Chinese character counts as one.
std::size_t characters(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xc0) != 0x80;
    return n;
}

nlohmann::json itemRow(ReviewKind kind, const ReviewStore::Item& item) {
    // The list's score is the summary's text as a number, so the two always agree.
    nlohmann::json row = {{"id", item.id}, {"avg_point", std::stod(oneDecimal(item.average))}};
    // Places left never go below zero: a total of 20 with 23 issued gives "0".
    const auto left = [&] { return std::to_string(std::max(0, item.total - item.issued)); };
    switch (kind) {
        case ReviewKind::Deal:
            row["sub_name"] = item.name;
            row["current_price"] = item.price;
            row["dp_count"] = std::to_string(item.reviews);
            break;
        case ReviewKind::Youhui:
            row["name"] = item.name;
            row["user_count"] = std::to_string(item.issued);
            row["total_num"] = left();
            break;
        case ReviewKind::Event:
            row["name"] = item.name;
            row["submit_count"] = std::to_string(item.issued);
            row["total_count"] = left();
            break;
        case ReviewKind::Store:
            row["name"] = item.name;
            row["ref_avg_price"] = item.avgPrice;
            // This is the share of reviews scoring 4 or more, rounded half up in integers: 2 good
            // reviews out of 3 give (200 + 1) / 3 = 67. With no reviews the division is skipped
            // and the rate is 0.
            row["good_rate"] =
                std::to_string(item.reviews > 0 ? (item.good * 100 + item.reviews / 2) / item.reviews : 0);
            break;
    }
    return row;
}

// The reviewed items of a kind.
void itemList(const Kind& kind, DemoContext& context, nlohmann::json& reply) {
    const auto supplier = shopOrRefuse(context, reply);
    if (!supplier) return;
    ReviewStore store(context.db);
    const int page = pageOf(context);
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& item : store.items(*supplier, kind.kind, page)) rows.push_back(itemRow(kind.kind, item));
    reply["status"] = 1;
    reply["is_auth"] = 1;
    reply["page"] = pageCounters(page, store.itemCount(*supplier, kind.kind));
    reply["item"] = std::move(rows);
}

// A page of an item's reviews, all or the bad ones, under the summary of all its scores.
void reviewPage(const Kind& kind, DemoContext& context, nlohmann::json& reply) {
    const auto supplier = shopOrRefuse(context, reply);
    if (!supplier) return;
    ReviewStore store(context.db);
    const int page = pageOf(context);
    // Only the exact text "1" selects the bad reviews; any other value lists them all.
    const bool bad = context.request.text("is_bad") == "1";
    const auto itemId = context.request.number("data_id");
    // An item that is not the shop's (or not of this kind) has no reviews.
    const bool known = itemId && store.hasItem(*supplier, kind.kind, *itemId);
    // An unknown item gets a zeroed Summary, so the reply still carries every star field, with
    // zeros.
    const ReviewStore::Summary summary = known ? store.summary(kind.kind, *itemId) : ReviewStore::Summary{};

    reply["status"] = 1;
    reply["is_auth"] = 1;
    reply["buy_dp_avg"] = oneDecimal(summary.average);
    reply["buy_dp_sum"] = summary.count;
    for (int n = 1; n <= 5; ++n) {
        reply["star_" + std::to_string(n)] = summary.stars[n];
        // The bar width is a percentage of all reviews: 6 four-star reviews out of 24 give 25.0.
        // With no reviews the division is skipped.
        reply["star_dp_width_" + std::to_string(n)] =
            summary.count > 0 ? summary.stars[n] * 100.0 / summary.count : 0.0;
    }
    nlohmann::json rows = nlohmann::json::array();
    int count = 0;
    if (known) {
        const std::string shop = store.shopName(*supplier);
        for (const auto& review : store.reviews(kind.kind, *itemId, bad, page)) {
            nlohmann::json row = {{"id", review.id},
                                  {"user_name", review.userName},
                                  {"suplierName", shop},
                                  {"point", review.point},
                                  {"create_time", localTime(review.createdAt)},
                                  {"content", review.content}};
            if (review.reply) row["reply_content"] = *review.reply;
            nlohmann::json images = nlohmann::json::array();
            for (const auto& name : review.images) images.push_back(context.imageUrl(name));
            row["images"] = std::move(images);
            rows.push_back(std::move(row));
        }
        // The count uses the same bad filter as the rows, so the page counters agree with the
        // list; an unknown item keeps 0.
        count = store.reviewCount(kind.kind, *itemId, bad);
    }
    reply["page"] = pageCounters(page, count);
    reply["item"] = std::move(rows);
}

// The merchant's reply to a review, which replaces an earlier one.
void replyToReview(const Kind& kind, DemoContext& context, nlohmann::json& reply) {
    const std::string text = context.request.text("reply_content");
    // The text is checked before any lookup: empty text is refused first, then text over 500 code
    // points (not bytes), each with its own message.
    if (text.empty()) return refuse(reply, "回复内容不能为空");
    if (characters(text) > kMaxReplyCharacters) {
        return refuse(reply, "回复内容不能超过" + std::to_string(kMaxReplyCharacters) + "字");
    }
    // A missing supplier, a non-numeric data_id and a review outside this shop or kind all end in
    // the same not-found refusal, because reply() reports only whether one row changed.
    const auto supplier = ShopStore(context.db).supplierOf(*context.accountId);
    const auto reviewId = context.request.number("data_id");
    if (!supplier || !reviewId ||
        !ReviewStore(context.db).reply(*supplier, kind.kind, *reviewId, text, context.now)) {
        return refuse(reply, "评价不存在");
    }
    reply["status"] = 1;
    reply["info"] = "回复成功";
}

}  // namespace

void ReviewModule::addRoutes(DemoRouter& router) {
    using Access = DemoRouter::Access;
    // Each kind gets three routes: its item list under an empty action, its review page under
    // pageAct, and the shared do_reply_dp action. That makes twelve routes in all.
    for (const Kind& kind : kKinds) {
        router.add(kind.ctl, "", Access::SignedIn,
                   [&kind](DemoContext& context, nlohmann::json& reply) { itemList(kind, context, reply); });
        router.add(
            kind.ctl, kind.pageAct, Access::SignedIn,
            [&kind](DemoContext& context, nlohmann::json& reply) { reviewPage(kind, context, reply); });
        router.add(
            kind.ctl, "do_reply_dp", Access::SignedIn,
            [&kind](DemoContext& context, nlohmann::json& reply) { replyToReview(kind, context, reply); });
    }
}

}  // namespace demo
