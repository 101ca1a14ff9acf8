#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace demo {

// The kinds of reviewed items: the shop's offers of one kind, or its stores.
enum class ReviewKind { Deal, Youhui, Event, Store };

// The queries of the reviews module. Works on one request's connection; every outside value
// is a bound parameter.
class ReviewStore {
public:
    // A score below this is a bad review.
    static constexpr double kBadBelow = 3;
    static constexpr int kPageSize = 10;

    // A reviewed item with what its list row shows.
    struct Item {
        std::int64_t id = 0;
        std::string name;
        int reviews = 0;
        double average = 0;    // of the scores; 0 without reviews
        int good = 0;          // reviews scoring 4 or more
        double price = 0;      // a deal's price
        int issued = 0;        // a coupon's downloads (its codes), an event's sign-ups
        int total = 0;         // a coupon's number, an event's places (both the event's own)
        std::string avgPrice;  // a store's spend per head
    };
    // The summary of an item's scores: reviews per star count (a score counts for the stars
    // it lights, half ones included: 3.5 counts for 4) and the mean.
    struct Summary {
        int count = 0;
        double average = 0;
        int stars[6] = {0, 0, 0, 0, 0, 0};  // index 1 to 5
    };
    struct Review {
        std::int64_t id = 0;
        std::string userName;
        double point = 0;
        std::int64_t createdAt = 0;
        std::string content;
        std::optional<std::string> reply;  // none: the sample row that sends no reply at all
        std::vector<std::string> images;   // picture names, in order
    };

    explicit ReviewStore(SQLite::Database& db) : db_(db) {}

    // The shop's items of a kind, by id, and how many there are.
    std::vector<Item> items(std::int64_t supplierId, ReviewKind kind, int page);
    int itemCount(std::int64_t supplierId, ReviewKind kind);
    bool hasItem(std::int64_t supplierId, ReviewKind kind, std::int64_t itemId);

    Summary summary(ReviewKind kind, std::int64_t itemId);
    // The item's reviews, newest first, all or only the bad ones.
    std::vector<Review> reviews(ReviewKind kind, std::int64_t itemId, bool badOnly, int page);
    int reviewCount(ReviewKind kind, std::int64_t itemId, bool badOnly);

    // Stores the merchant's reply to a review of the shop's item of that kind; false when
    // there is no such review.
    bool reply(std::int64_t supplierId, ReviewKind kind, std::int64_t reviewId, const std::string& text,
               std::int64_t now);
    // The reply stored for a review (tests and the README's story).
    std::optional<std::string> replyOf(std::int64_t reviewId);

    // The shop's name, which every review carries.
    std::string shopName(std::int64_t supplierId);

    static const char* kindName(ReviewKind kind);

private:
    SQLite::Database& db_;
};

}  // namespace demo
