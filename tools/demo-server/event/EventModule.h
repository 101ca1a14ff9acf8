#pragma once

#include <cstdint>

#include "DemoModule.h"

namespace demo {

// The management tab's event calls, "biz_evento": the shop's events (the shop's offers of
// kind 'event') with their places, sign-up counts, end times and pictures; the sign-ups of
// one event with their decisions; and the decisions themselves. A sign-up is a customer's
// serial for the event (a code of the shop) with its decision: undecided, approved or
// refused. A decision is made once: approving or refusing a decided sign-up is refused,
// and the lists show the decision afterwards. Its queries are in EventStore.
class EventModule : public DemoModule {
public:
    std::string_view name() const override { return "event"; }
    std::vector<std::string_view> schemaSteps() const override;
    void seed(SQLite::Database& db, const DemoSeed& seed) const override;
    void addRoutes(DemoRouter& router) override;
};

}  // namespace demo
