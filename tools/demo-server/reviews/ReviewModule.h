#pragma once

#include "DemoModule.h"

namespace demo {

// The reviews of the four kinds of reviewed items (group-buy deals, discount coupons,
// events, stores): the lists of items with their scores and figures (`biz_dealr`,
// `biz_youhuir`, `biz_eventr`, `biz_storer`), the reviews of one item under the summary of
// its scores (`*_dp_list`, all or the bad ones: a score below 3), and the merchant's reply
// (`do_reply_dp`). Reviews carry pictures that the server itself serves.
class ReviewModule : public DemoModule {
public:
    std::string_view name() const override { return "reviews"; }
    std::vector<std::string_view> schemaSteps() const override;
    void seed(SQLite::Database& db, const DemoSeed& seed) const override;
    void addRoutes(DemoRouter& router) override;
};

}  // namespace demo
