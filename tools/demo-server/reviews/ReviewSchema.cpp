// The reviews module's tables and its sample reviews.
#include <SQLiteCpp/SQLiteCpp.h>

#include <array>
#include <string>
#include <vector>

#include "ReviewModule.h"
#include "ReviewStore.h"
#include "shop/ShopModule.h"
#include "shop/ShopStore.h"

namespace demo {

namespace {

// Three tables. review_items holds the figures of each item, keyed by kind and item id. reviews
// holds one row per review with its optional merchant reply, and review_images lists each review's
// picture names by position. The CHECK constraints limit kind to the four names kindName produces
// and point to 0 through 5. The index on (kind, item_id, created_at) serves the lookups per item
// and the newest-first pages.
constexpr std::string_view kStep1 = R"sql(
CREATE TABLE review_items (
  kind      TEXT NOT NULL CHECK (kind IN ('deal', 'youhui', 'event', 'store')),
  item_id   INTEGER NOT NULL,
  price     REAL,
  total     INTEGER,
  avg_price TEXT,
  PRIMARY KEY (kind, item_id)
);
CREATE TABLE reviews (
  id            INTEGER PRIMARY KEY,
  kind          TEXT NOT NULL CHECK (kind IN ('deal', 'youhui', 'event', 'store')),
  item_id       INTEGER NOT NULL,
  user_name     TEXT NOT NULL,
  point         REAL NOT NULL CHECK (point >= 0 AND point <= 5),
  created_at    INTEGER NOT NULL,
  content       TEXT NOT NULL,
  reply_content TEXT DEFAULT '',
  replied_at    INTEGER
);
CREATE INDEX reviews_by_item ON reviews(kind, item_id, created_at);
CREATE TABLE review_images (
  review_id INTEGER NOT NULL REFERENCES reviews(id),
  position  INTEGER NOT NULL,
  name      TEXT NOT NULL,
  PRIMARY KEY (review_id, position)
);
)sql";

// The photographs the server serves (images/), and one name it does not have: its square
// stays white in the application.
constexpr std::array<const char*, 6> kPhotos = {"review-noodles.jpg", "review-dumplings.jpg",
                                                "review-latte.jpg",   "review-cake.jpg",
                                                "review-dining.jpg",  "review-street.jpg"};
constexpr const char* kMissingPhoto = "review-missing.jpg";

// The shared serial picks these in turn, so names rotate across all the seeded reviews rather than
// restarting for each item.
const char* const kNames[] = {"李娜",   "王磊",     "陈静", "刘洋",       "赵敏",
                              "小鱼儿", "吃货阿强", "Momo", "周末去哪儿", "老张"};

// Texts from short to several lines long.
const char* const kGood[] = {
    "很好吃，下次还来！",
    "性价比很高，分量足。",
    "菜品很新鲜，服务员态度也很好，上菜速度快。环境干净整洁，停车方便，下次还会再来，推荐给身边的朋友。",
    "和家人一起来的，孩子特别喜欢甜品。店里布置得很温馨，背景音乐也不吵，适合聊天。套餐里的汤味道鲜美，"
    "主菜火候刚好，只是周末人多需要排队，建议提前预约。",
    "Great food and friendly staff, we will come back.",
    "环境不错，味道正宗。",
};
const char* const kMiddle[] = {
    "还可以吧，中规中矩。",
    "味道一般，但是位置方便，午餐随便吃吃可以。等位时间有点长，服务员比较忙，叫了几次才来加水。",
};
const char* const kBad[] = {
    "太咸了，不推荐。",
    "等了四十分钟才上菜，催了三次，服务态度也不好。团购券使用的时候还被要求补差价，和描述的完全不一样，"
    "非常失望，以后不会再来了。",
    "菜是凉的。",
};
// These are cycled by serial, for the reviews that get a reply.
const char* const kReplies[] = {
    "感谢您的支持，欢迎再次光临！",
    "非常抱歉给您带来不好的体验，我们已经和厨房沟通，会改进出餐速度，期待您再给我们一次机会。",
    "谢谢亲的好评～",
};

// Inserts review_items rows and reviews with their pictures for the seed. serial_ counts every
// review added through one instance, so texts, names, replies and pictures vary across items
// rather than restarting for each.
class SampleReviews {
public:
    SampleReviews(SQLite::Database& db, std::int64_t now) : db_(db), now_(now) {}

    // Adds one review_items row; seed passes 0 or an empty avg_price where a figure does not apply
    // to the kind.
    void item(const char* kind, std::int64_t id, double price, int total, const char* avgPrice) {
        SQLite::Statement insert(db_,
                                 "INSERT INTO review_items (kind, item_id, price, total, avg_price)"
                                 " VALUES (?, ?, ?, ?, ?)");
        insert.bind(1, kind);
        insert.bind(2, id);
        insert.bind(3, price);
        insert.bind(4, total);
        insert.bind(5, avgPrice);
        insert.exec();
    }

    // `count` reviews of the item, their scores taken in turn from `points`.
    void reviews(const char* kind, std::int64_t id, int count, const std::vector<double>& points) {
        for (int i = 0; i < count; ++i) {
            // Cycles through the scores: with 14 scores and 24 reviews, review 14 takes the first
            // score again. points must not be empty, because its size is the modulus.
            const double point = points[static_cast<std::size_t>(i) % points.size()];
            add(kind, id, point, i);
        }
    }

private:
    void add(const char* kind, std::int64_t itemId, double point, int i) {
        const int n = serial_++;
        // The text follows the score: below kBadBelow (3) it is a bad text, below 4 a middling
        // one, otherwise a good one. So 3.5 gets a middling text.
        const char* content = point < ReviewStore::kBadBelow ? kBad[n % std::size(kBad)]
                              : point < 4                    ? kMiddle[n % std::size(kMiddle)]
                                                             : kGood[n % std::size(kGood)];
        SQLite::Statement insert(db_,
                                 "INSERT INTO reviews (kind, item_id, user_name, point, created_at, content,"
                                 " reply_content, replied_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        insert.bind(1, kind);
        insert.bind(2, itemId);
        insert.bind(3, kNames[n % std::size(kNames)]);
        insert.bind(4, point);
        // Newest first: one review every 19 hours going back.
        const std::int64_t created = now_ - (i * 19 + 2) * std::int64_t{3600};
        insert.bind(5, created);
        insert.bind(6, content);
        // There are three reply states. n = 4, 13, 22 and so on bind NULL, and this branch wins
        // even where n % 3 is also 1. Other n with n % 3 == 1 get a reply stamped an hour after
        // the review. The rest store an empty string and leave replied_at unbound, so it stays
        // NULL.
        if (n % 9 == 4) {
            insert.bind(7);  // no reply at all: sent without the key
        } else if (n % 3 == 1) {
            insert.bind(7, kReplies[n % std::size(kReplies)]);
            insert.bind(8, created + 3600);
        } else {
            insert.bind(7, "");
        }
        insert.exec();
        // Read right after exec and before any other insert on this connection, so it is the new
        // review's id.
        const std::int64_t reviewId = db_.getLastInsertRowid();
        // 0, 1, 3 and 6 pictures in turn; the second of every twelfth names a picture the
        // server lacks.
        static constexpr int kPictures[] = {3, 1, 0, 6, 0, 1, 3, 0};
        // An eight-step cycle on the serial, independent of the item.
        const int pictures = kPictures[n % std::size(kPictures)];
        SQLite::Statement image(db_,
                                "INSERT INTO review_images (review_id, position, name) VALUES (?, ?, ?)");
        for (int p = 0; p < pictures; ++p) {
            image.bind(1, reviewId);
            image.bind(2, p);
            // n = 0 and n = 24 land on three pictures and get the missing name second, while n =
            // 12 lands on a 0 in the cycle and gets no pictures.
            image.bind(3, (n % 12 == 0 && p == 1) ? kMissingPhoto : kPhotos[(n + p) % kPhotos.size()]);
            image.exec();
            // reset lets the same prepared insert run again for the next picture.
            image.reset();
        }
    }

    SQLite::Database& db_;
    std::int64_t now_;
    int serial_ = 0;
};

}  // namespace

// A single step creates all three tables.
std::vector<std::string_view> ReviewModule::schemaSteps() const {
    return {kStep1};
}

void ReviewModule::seed(SQLite::Database& db, const DemoSeed& seed) const {
    using namespace sample;
    // Without the sample shop, the offers and stores these rows refer to do not exist, so nothing
    // is seeded.
    if (!ShopStore(db).hasSampleShop()) return;
    SampleReviews reviews(db, seed.now);
    // Each item id must be the shop's offer of that kind, or its store, or the list queries join
    // nothing for it. The event totals given here are not read by items(), which takes an event's
    // places from event_listings.
    reviews.item("deal", kDinnerDeal, 128, 0, "");
    reviews.item("deal", kPartyDeal, 256.5, 0, "");
    reviews.item("deal", kTeaDeal, 12.6, 0, "");
    reviews.item("youhui", kCashCoupon, 0, 500, "");
    reviews.item("youhui", kRenminCoupon, 0, 200, "");
    reviews.item("event", kBakingEvent, 0, 20, "");
    reviews.item("event", kTastingEvent, 0, 50, "");
    reviews.item("store", kMainStore, 0, 0, "68");
    reviews.item("store", kRenminStore, 0, 0, "55");
    reviews.item("store", kBinjiangStore, 0, 0, "35");

    // The dinner deal has three pages of reviews of every score; the party deal only good
    // ones, so its bad reviews are none.
    reviews.reviews("deal", kDinnerDeal, 24, {5, 4.5, 0, 3.5, 4, 2.5, 5, 1, 3, 4.5, 0.5, 2, 5, 1.5});
    reviews.reviews("deal", kPartyDeal, 6, {5, 4.5, 4, 5});
    reviews.reviews("deal", kTeaDeal, 3, {4, 3.5, 4.5});
    reviews.reviews("youhui", kCashCoupon, 7, {4, 5, 2, 4.5});
    reviews.reviews("youhui", kRenminCoupon, 2, {3, 4});
    reviews.reviews("event", kBakingEvent, 5, {5, 5, 4.5, 1});
    reviews.reviews("event", kTastingEvent, 2, {4, 3.5});
    reviews.reviews("store", kMainStore, 12, {4.5, 5, 3, 2.5, 4, 5});
    reviews.reviews("store", kRenminStore, 4, {4, 4.5});
    reviews.reviews("store", kBinjiangStore, 3, {5, 2});
}

}  // namespace demo
