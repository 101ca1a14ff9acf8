#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace support {
class FakeServer;
struct Request;
}  // namespace support

// The fake server's shop for the reviews tab, answered as the platform's server does: the
// reviewed items of the four kinds in pages of ten, the reviews of an item in pages of ten
// under the summary of its scores (all, or the bad ones: a score below 3), and the merchant's
// reply, stored so that the reload shows it. Scripted one-time answers (server.replyOnce)
// still take precedence.
class ReviewShop {
public:
    struct Review {
        std::int64_t id = 0;
        std::string user_name;
        double point = 0;
        std::string create_time;
        std::string content;
        std::optional<std::string> reply_content;  // none: sent without the key
        std::vector<std::string> images;
    };

    static constexpr const char* kCtls[4] = {"biz_dealr", "biz_youhuir", "biz_eventr", "biz_storer"};
    static constexpr const char* kPageActs[4] = {"dealr_dp_list", "youhuir_dp_list", "eventr_dp_list",
                                                 "storer_dp_list"};
    static constexpr std::int64_t kDinner = 1;  // a deal with 13 reviews
    static constexpr std::int64_t kTea = 2;     // a deal with good reviews only

    // Rows of every kind (twelve deals, two pages) and the reviews of two deals.
    ReviewShop();

    void install(support::FakeServer& server);

    void setItems(int kind, std::vector<nlohmann::json> rows);
    void setReviews(int kind, std::int64_t item, std::vector<Review> reviews);
    std::vector<Review> reviews(int kind, std::int64_t item) const;
    // The next reply is refused with this info.
    void refuseNextReply(const std::string& info);
    // The summary keys sent with every page of the item, instead of the computed ones.
    void setSummary(int kind, std::int64_t item, nlohmann::json summary);

    // A review with `pictures` picture URLs (named /p/<id>-<i>.png, served by the tests).
    static Review review(std::int64_t id, double point, const std::string& content, int pictures = 0,
                         std::optional<std::string> reply = std::string());

    // The shop's answers to a list request and to a page of reviews of the kind.
    nlohmann::json listReply(int kind, const support::Request& request) const;
    nlohmann::json pageReply(int kind, const support::Request& request) const;

private:
    nlohmann::json replyReply(int kind, const support::Request& request);

    mutable std::mutex mutex_;
    std::vector<nlohmann::json> items_[4];
    std::map<std::pair<int, std::int64_t>, std::vector<Review>> reviews_;
    std::map<std::pair<int, std::int64_t>, nlohmann::json> summaries_;
    std::optional<std::string> refusal_;
    std::string base_;  // the server's address, before the picture paths
};
