/*
 * A fake shop that answers the reviews tab's requests on a FakeServer, from state shared between
 * the test's setters and the server's handlers. The constructor seeds item rows for the four kinds
 * and the review lists of two deals. install then registers three handlers per kind: the item
 * list, a page of an item's reviews, and a reply to a review. Every read and write of the rows,
 * reviews, summaries, refusal and base address takes mutex_, so the test may change the data while
 * the handlers run. A stored reply changes the review in reviews_, so the next page request
 * returns it.
 */
#include "ReviewShop.h"

#include <algorithm>
#include <cmath>

#include "base/JsonRead.h"
#include "support/FakeServer.h"
#include "support/ShopPages.h"

namespace {

// The page asked for, its parameter read as the platform reads integers; at least 1.
int pageOf(const support::Request& request) {
    return std::max(1, static_cast<int>(base::json::int32(nlohmann::json(request.param("page")))));
}

}  // namespace

ReviewShop::Review ReviewShop::review(std::int64_t id, double point, const std::string& content, int pictures,
                                      std::optional<std::string> reply) {
    Review r;
    r.id = id;
    r.user_name = "用户" + std::to_string(id);
    r.point = point;
    // The day of the month is 10 plus id modulo 18, so it is always two digits from 10 to 27; for
    // example, id 100 gives day 20.
    r.create_time = "2015-03-" + std::to_string(10 + id % 18);
    r.content = content;
    // The header's default is an engaged empty string, so such a review is sent with an empty
    // reply_content; only nullopt leaves the key out of the row in pageReply.
    r.reply_content = std::move(reply);
    // The paths start with '/', which is what makes pageReply prefix them with base_.
    for (int i = 0; i < pictures; ++i)
        r.images.push_back("/p/" + std::to_string(id) + "-" + std::to_string(i) + ".png");
    return r;
}

ReviewShop::ReviewShop() {
    // Kind 0 gets deal ids 1 to 12 with dp_count sent as a string, 11 to 22; twelve rows give a
    // full first page and two rows on the second.
    for (int i = 1; i <= 12; ++i) {
        items_[0].push_back({{"id", i},
                             {"sub_name", "套餐" + std::to_string(i)},
                             {"avg_point", 4.6},
                             {"current_price", 12.6},
                             {"dp_count", std::to_string(10 + i)}});
    }
    items_[1] = {{{"id", 41},
                  {"name", "满100减20优惠劵"},
                  {"avg_point", 4.5},
                  {"user_count", "12"},
                  {"total_num", "88"}}};
    items_[2] = {{{"id", 61},
                  {"name", "周末亲子烘焙课"},
                  {"avg_point", 0},
                  {"submit_count", "8"},
                  {"total_count", "20"}}};
    items_[3] = {{{"id", 42},
                  {"name", "巷口小馆（总店）"},
                  {"avg_point", 3.5},
                  {"ref_avg_price", "35"},
                  {"good_rate", "98"}}};
    std::vector<Review> dinner;
    // With these 13 scores, i % 4 == 1 gives 3 pictures to i = 1, 5 and 9, and i % 3 == 0 gives a
    // reply text to i = 0, 3, 6, 9 and 12. The other reviews get an empty reply. Five scores are
    // below 3, so the bad filter shows five reviews.
    const double points[] = {5, 4.5, 2, 3.5, 0.5, 4, 1, 5, 3, 2.5, 4, 5, 1.5};
    for (int i = 0; i < 13; ++i) {
        dinner.push_back(
            review(100 + i, points[i], "评价" + std::to_string(i), i % 4 == 1 ? 3 : 0,
                   i % 3 == 0 ? std::optional<std::string>("谢谢光临") : std::optional<std::string>("")));
    }
    reviews_[{0, kDinner}] = dinner;
    // Both scores are at least 3, so asking for this deal's bad reviews yields an empty page.
    reviews_[{0, kTea}] = {review(200, 5, "很好"), review(201, 4.5, "不错")};
}

void ReviewShop::install(support::FakeServer& server) {
    {
        std::lock_guard lock(mutex_);
        base_ = server.url("");
        // The trailing slash is dropped so that base_ + "/p/..." has a single slash. Before
        // install, base_ is empty and picture paths go out unchanged.
        if (!base_.empty() && base_.back() == '/') base_.pop_back();
    }
    for (int kind = 0; kind < 4; ++kind) {
        // Each kind shares one ctl across three routes: an empty act for the list, kPageActs[kind]
        // for a review page, and do_reply_dp for a reply. The lambdas capture this, so the shop
        // must outlive the server's use of these handlers.
        server.replyWith(kCtls[kind], "", [this, kind](const support::Request& request) {
            return support::Response::json(listReply(kind, request));
        });
        server.replyWith(kCtls[kind], kPageActs[kind], [this, kind](const support::Request& request) {
            return support::Response::json(pageReply(kind, request));
        });
        server.replyWith(kCtls[kind], "do_reply_dp", [this, kind](const support::Request& request) {
            return support::Response::json(replyReply(kind, request));
        });
    }
}

void ReviewShop::setItems(int kind, std::vector<nlohmann::json> rows) {
    std::lock_guard lock(mutex_);
    items_[kind] = std::move(rows);
}

void ReviewShop::setReviews(int kind, std::int64_t item, std::vector<Review> reviews) {
    std::lock_guard lock(mutex_);
    reviews_[{kind, item}] = std::move(reviews);
}

std::vector<ReviewShop::Review> ReviewShop::reviews(int kind, std::int64_t item) const {
    std::lock_guard lock(mutex_);
    auto it = reviews_.find({kind, item});
    return it == reviews_.end() ? std::vector<Review>{} : it->second;
}

void ReviewShop::refuseNextReply(const std::string& info) {
    std::lock_guard lock(mutex_);
    refusal_ = info;
}

void ReviewShop::setSummary(int kind, std::int64_t item, nlohmann::json summary) {
    std::lock_guard lock(mutex_);
    summaries_[{kind, item}] = std::move(summary);
}

nlohmann::json ReviewShop::listReply(int kind, const support::Request& request) const {
    std::lock_guard lock(mutex_);
    nlohmann::json reply = support::pageReply(items_[kind], pageOf(request));
    reply["ctl"] = kCtls[kind];
    reply["is_auth"] = 1;
    return reply;
}

nlohmann::json ReviewShop::pageReply(int kind, const support::Request& request) const {
    std::lock_guard lock(mutex_);
    const int page = pageOf(request);
    // The id and the page are read from text parameters through JSON strings, the same way the
    // platform reads them. is_bad must be exactly "1" to filter; a missing or different value
    // shows all reviews.
    const std::int64_t item = base::json::int64(nlohmann::json(request.param("data_id")));
    const bool bad = request.param("is_bad") == "1";
    std::vector<Review> all;
    // The list is copied; an unknown item leaves it empty, which gives a zero summary and an empty
    // page.
    if (auto it = reviews_.find({kind, item}); it != reviews_.end()) all = it->second;
    nlohmann::json reply = {
        {"ctl", kCtls[kind]}, {"act", kPageActs[kind]}, {"biz_user_status", 1}, {"is_auth", 1}};
    if (auto it = summaries_.find({kind, item}); it != summaries_.end()) {
        // A scripted summary replaces the computed keys entirely, and update can also overwrite
        // the keys set just above.
        reply.update(it->second);
    } else {
        int stars[6] = {0, 0, 0, 0, 0, 0};
        double sum = 0;
        for (const auto& r : all) {
            sum += r.point;
            // Each review counts under the ceiling of its score, clamped to 1..5. For example, 4.5
            // counts as 5, 0.5 as 1 and 0 as 1. The dinner deal gives counts of 2, 2, 2, 3 and 4
            // for one to five stars.
            ++stars[std::clamp(static_cast<int>(std::ceil(r.point)), 1, 5)];
        }
        char average[16];
        // The average is sent as a one-decimal string. For the dinner deal, 41.5 / 13 gives "3.2";
        // an empty list gives "0.0".
        std::snprintf(average, sizeof average, "%.1f",
                      all.empty() ? 0.0 : sum / static_cast<double>(all.size()));
        reply["buy_dp_avg"] = average;
        reply["buy_dp_sum"] = all.size();
        for (int n = 1; n <= 5; ++n) {
            reply["star_" + std::to_string(n)] = stars[n];
            reply["star_dp_width_" + std::to_string(n)] =
                all.empty() ? 0.0 : stars[n] * 100.0 / static_cast<double>(all.size());
        }
    }
    std::vector<Review> shown;
    std::copy_if(all.begin(), all.end(), std::back_inserter(shown),
                 [bad](const Review& r) { return !bad || r.point < 3; });
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& r : support::pageRows(shown, page)) {
        nlohmann::json row = {{"id", r.id},       {"user_name", r.user_name},     {"suplierName", "巷口小馆"},
                              {"point", r.point}, {"create_time", r.create_time}, {"content", r.content}};
        nlohmann::json images = nlohmann::json::array();
        // rfind with position 0 tests whether the path starts with '/'. Such paths get the server
        // address in front; anything else, such as a full URL, is sent as it is.
        for (const auto& path : r.images) images.push_back(path.rfind("/", 0) == 0 ? base_ + path : path);
        row["images"] = images;
        if (r.reply_content) row["reply_content"] = *r.reply_content;
        rows.push_back(row);
    }
    // The counters use the filtered count, so a bad-only request pages through only the bad
    // reviews.
    reply["page"] = support::pageCounters(page, shown.size());
    reply["item"] = rows;
    return reply;
}

nlohmann::json ReviewShop::replyReply(int kind, const support::Request& request) {
    std::lock_guard lock(mutex_);
    nlohmann::json reply = {{"ctl", kCtls[kind]}, {"act", "do_reply_dp"}, {"biz_user_status", 1}};
    const std::string text = request.param("reply_content");
    const std::int64_t id = base::json::int64(nlohmann::json(request.param("data_id")));
    // A refusal is checked before the text and the id and is then cleared, so it refuses exactly
    // one reply, even an empty one.
    if (refusal_) {
        reply["status"] = 0;
        reply["info"] = *refusal_;
        refusal_.reset();
        return reply;
    }
    if (text.empty()) {
        reply["status"] = 0;
        reply["info"] = "回复内容不能为空";
        return reply;
    }
    // The id is searched across every item of the kind in map order, ascending item id; the first
    // review with that id takes the text.
    for (auto& [key, list] : reviews_) {
        if (key.first != kind) continue;
        for (auto& r : list) {
            if (r.id != id) continue;
            r.reply_content = text;
            reply["status"] = 1;
            reply["info"] = "回复成功";
            return reply;
        }
    }
    reply["status"] = 0;
    reply["info"] = "评价不存在";
    return reply;
}
