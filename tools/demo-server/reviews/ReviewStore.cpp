/*
 * Builds and runs the SQL behind ReviewStore, with every outside value bound as a parameter. The
 * kind picks the source table: stores come from locations, the other kinds from the offers of that
 * kind, and each is joined to review_items so only items with figures appear. itemsOfShop supplies
 * the shared shop-and-kind filter that itemCount, hasItem and reply wrap as a subquery. items()
 * builds its own wider select from issuedColumn and totalColumn. Pages use kPageSize with offsets
 * from offsetOf, and each count uses the same filter as the rows it counts.
 */
#include "ReviewStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace demo {

namespace {

// The shop's items of a kind: its offers of that kind, or its stores (bound: ?1 supplier,
// ?2 kind).
std::string itemsOfShop(ReviewKind kind) {
    // The shop's reviewed items: its offers or stores that the reviews module keeps figures of.
    return kind == ReviewKind::Store
               ? "SELECT t.id FROM locations t JOIN review_items i ON i.kind = 'store' AND i.item_id = t.id"
                 " WHERE t.supplier_id = ?1"
               : "SELECT t.id FROM offers t JOIN review_items i ON i.kind = ?2 AND i.item_id = t.id"
                 " WHERE t.supplier_id = ?1 AND t.kind = ?2";
}

// Page 1 starts at row 0 and page 3 at row 20 with a size of 10; page 0 or below is treated as
// page 1.
int offsetOf(int page, int size) {
    return std::max(0, page - 1) * size;
}

}  // namespace

const char* ReviewStore::kindName(ReviewKind kind) {
    switch (kind) {
        case ReviewKind::Deal:
            return "deal";
        case ReviewKind::Youhui:
            return "youhui";
        case ReviewKind::Event:
            return "event";
        case ReviewKind::Store:
            return "store";
    }
    // Reached only for a value outside the four enumerators, which then reads as a deal.
    return "deal";
}

namespace {

// An event's sign-ups and places are the event's own (the management tab's figures), so the
// places left agree with it; a coupon's downloads are its codes, its number the review item's.
std::string issuedColumn(ReviewKind kind) {
    switch (kind) {
        // Stores have no downloads or sign-ups, so their column is a literal 0. Each fragment ends
        // in a comma because items() appends the next column right after it.
        case ReviewKind::Store: return "0, ";
        case ReviewKind::Event: return "(SELECT COUNT(*) FROM event_signups s WHERE s.offer_id = t.id), ";
        case ReviewKind::Deal:
        case ReviewKind::Youhui: break;
    }
    return "(SELECT COUNT(*) FROM codes c WHERE c.offer_id = t.id), ";
}

std::string totalColumn(ReviewKind kind) {
    // Events read their places from event_listings and fall back to 0 without a listing; the other
    // kinds take review_items.total.
    return kind == ReviewKind::Event ? "COALESCE((SELECT l.places FROM event_listings l WHERE l.offer_id = t.id), 0), "
                                     : "COALESCE(i.total, 0), ";
}

}  // namespace

std::vector<ReviewStore::Item> ReviewStore::items(std::int64_t supplierId, ReviewKind kind, int page) {
    const bool store = kind == ReviewKind::Store;
    // The column order fixes the getColumn indexes below: 0 id, 1 name, 2 review count, 3 mean
    // score (0 without reviews), 4 reviews scoring 4 or more, 5 price, 6 issued, 7 total, 8 spend
    // per head. ?2 is bound for every kind, stores included, because the review subqueries and the
    // join use it.
    const std::string sql = std::string(
                                "SELECT t.id, t.name, "
                                "(SELECT COUNT(*) FROM reviews r WHERE r.kind = ?2 AND r.item_id = t.id), "
                                "(SELECT COALESCE(AVG(r.point), 0) FROM reviews r "
                                " WHERE r.kind = ?2 AND r.item_id = t.id), "
                                "(SELECT COUNT(*) FROM reviews r "
                                " WHERE r.kind = ?2 AND r.item_id = t.id AND r.point >= 4), "
                                "COALESCE(i.price, 0), ") +
                            issuedColumn(kind) + totalColumn(kind) + "COALESCE(i.avg_price, '') FROM " +
                            (store ? "locations t" : "offers t") +
                            " JOIN review_items i ON i.kind = ?2 AND i.item_id = t.id"
                            " WHERE t.supplier_id = ?1" +
                            (store ? "" : " AND t.kind = ?2") + " ORDER BY t.id LIMIT ?3 OFFSET ?4";
    SQLite::Statement query(db_, sql);
    query.bind(1, supplierId);
    query.bind(2, kindName(kind));
    query.bind(3, kPageSize);
    query.bind(4, offsetOf(page, kPageSize));
    std::vector<Item> items;
    while (query.executeStep()) {
        Item item;
        item.id = query.getColumn(0).getInt64();
        item.name = query.getColumn(1).getString();
        item.reviews = query.getColumn(2).getInt();
        item.average = query.getColumn(3).getDouble();
        item.good = query.getColumn(4).getInt();
        item.price = query.getColumn(5).getDouble();
        item.issued = query.getColumn(6).getInt();
        item.total = query.getColumn(7).getInt();
        item.avgPrice = query.getColumn(8).getString();
        items.push_back(std::move(item));
    }
    return items;
}

int ReviewStore::itemCount(std::int64_t supplierId, ReviewKind kind) {
    SQLite::Statement query(db_, "SELECT COUNT(*) FROM (" + itemsOfShop(kind) + ")");
    query.bind(1, supplierId);
    // The store filter has no ?2, so it is bound only for the offer kinds.
    if (kind != ReviewKind::Store) query.bind(2, kindName(kind));
    return query.executeStep() ? query.getColumn(0).getInt() : 0;
}

bool ReviewStore::hasItem(std::int64_t supplierId, ReviewKind kind, std::int64_t itemId) {
    SQLite::Statement query(db_, "SELECT 1 FROM (" + itemsOfShop(kind) + ") WHERE id = ?3");
    query.bind(1, supplierId);
    if (kind != ReviewKind::Store) query.bind(2, kindName(kind));
    query.bind(3, itemId);
    // True exactly when the shop's filtered set has a row with that id.
    return query.executeStep();
}

ReviewStore::Summary ReviewStore::summary(ReviewKind kind, std::int64_t itemId) {
    Summary summary;
    // Scores are read one by one rather than averaged in SQL, because the star histogram needs
    // each score.
    SQLite::Statement query(db_, "SELECT point FROM reviews WHERE kind = ? AND item_id = ?");
    query.bind(1, kindName(kind));
    query.bind(2, itemId);
    double sum = 0;
    while (query.executeStep()) {
        const double point = query.getColumn(0).getDouble();
        sum += point;
        ++summary.count;
        // ceil raises a half score to the stars it lights, and clamp folds 0 into one star: 0 and
        // 0.5 both count for 1, and 3.5 counts for 4.
        ++summary.stars[std::clamp(static_cast<int>(std::ceil(point)), 1, 5)];
    }
    summary.average = summary.count > 0 ? sum / summary.count : 0;
    return summary;
}

std::vector<ReviewStore::Review> ReviewStore::reviews(ReviewKind kind, std::int64_t itemId, bool badOnly,
                                                      int page) {
    SQLite::Statement query(db_,
                            "SELECT id, user_name, point, created_at, content, reply_content FROM reviews"
                            " WHERE kind = ?1 AND item_id = ?2 AND (?3 = 0 OR point < ?4)"
                            " ORDER BY created_at DESC, id DESC LIMIT ?5 OFFSET ?6");
    query.bind(1, kindName(kind));
    query.bind(2, itemId);
    query.bind(3, badOnly ? 1 : 0);
    query.bind(4, kBadBelow);
    query.bind(5, kPageSize);
    query.bind(6, offsetOf(page, kPageSize));
    std::vector<Review> reviews;
    while (query.executeStep()) {
        Review review;
        review.id = query.getColumn(0).getInt64();
        review.userName = query.getColumn(1).getString();
        review.point = query.getColumn(2).getDouble();
        review.createdAt = query.getColumn(3).getInt64();
        review.content = query.getColumn(4).getString();
        // A NULL reply stays nullopt, while an empty string becomes an empty reply.
        if (!query.getColumn(5).isNull()) review.reply = query.getColumn(5).getString();
        reviews.push_back(std::move(review));
    }
    // Pictures are fetched per review after the main query has finished. One prepared statement is
    // reused, and reset re-arms it between reviews.
    SQLite::Statement images(db_, "SELECT name FROM review_images WHERE review_id = ? ORDER BY position");
    for (Review& review : reviews) {
        images.bind(1, review.id);
        while (images.executeStep()) review.images.push_back(images.getColumn(0).getString());
        images.reset();
    }
    return reviews;
}

int ReviewStore::reviewCount(ReviewKind kind, std::int64_t itemId, bool badOnly) {
    // Uses the same filter as reviews(), so the count matches the rows paged there.
    SQLite::Statement query(
        db_, "SELECT COUNT(*) FROM reviews WHERE kind = ?1 AND item_id = ?2 AND (?3 = 0 OR point < ?4)");
    query.bind(1, kindName(kind));
    query.bind(2, itemId);
    query.bind(3, badOnly ? 1 : 0);
    query.bind(4, kBadBelow);
    return query.executeStep() ? query.getColumn(0).getInt() : 0;
}

bool ReviewStore::reply(std::int64_t supplierId, ReviewKind kind, std::int64_t reviewId,
                        const std::string& text, std::int64_t now) {
    // The subquery limits the update to the shop's items of this kind, and ?2 also checks the
    // review's own kind, so a review id from another shop changes nothing. ?1 is used only inside
    // the subquery.
    SQLite::Statement update(
        db_,
        "UPDATE reviews SET reply_content = ?3, replied_at = ?4 WHERE id = ?5 AND kind = ?2"
        " AND item_id IN (" +
            itemsOfShop(kind) + ")");
    update.bind(1, supplierId);
    update.bind(2, kindName(kind));
    update.bind(3, text);
    update.bind(4, now);
    update.bind(5, reviewId);
    // exec returns the number of rows changed; id is the primary key, so a match gives exactly 1
    // and no match gives 0.
    return update.exec() == 1;
}

std::string ReviewStore::shopName(std::int64_t supplierId) {
    SQLite::Statement query(db_, "SELECT name FROM suppliers WHERE id = ?");
    query.bind(1, supplierId);
    // An unknown supplier gives an empty name rather than a failure.
    return query.executeStep() ? query.getColumn(0).getString() : std::string();
}

std::optional<std::string> ReviewStore::replyOf(std::int64_t reviewId) {
    SQLite::Statement query(db_, "SELECT reply_content FROM reviews WHERE id = ?");
    query.bind(1, reviewId);
    // No row and a NULL reply both give nullopt.
    if (!query.executeStep() || query.getColumn(0).isNull()) return std::nullopt;
    return query.getColumn(0).getString();
}

}  // namespace demo
