/*
 * Registers the four "biz_evento" handlers, all for signed-in accounts. Each handler reads
 * context.accountId and fills the JSON reply through EventStore. The lists take the asked page,
 * count the rows first for the page counters, and query a page only when pageHasRows accepts it.
 * The two decision routes share one handler built by decision(), which differs only in the value
 * it stores and the message it shows.
 */
#include "EventModule.h"

#include <string>

#include "DemoReply.h"
#include "DemoTime.h"
#include "EventStore.h"

namespace demo {

namespace {

// Counts are sent as strings and end times go through localTime. The page counters use the full
// event count, not the number of rows on this page.
void eventList(DemoContext& context, nlohmann::json& reply) {
    EventStore store(context.db);
    const std::int64_t number = askedPage(context);
    const std::int64_t count = store.eventCount(*context.accountId);
    nlohmann::json items = nlohmann::json::array();
    if (pageHasRows(number, count)) {
        for (const auto& e : store.events(*context.accountId, number, kPageSize)) {
            items.push_back({{"id", std::to_string(e.id)},
                             {"name", e.name},
                             {"total_count", std::to_string(e.places)},
                             {"submit_count", std::to_string(e.signUps)},
                             {"icon", context.imageUrl(e.icon)},
                             {"f_event_end_time", localTime(e.endsAt)}});
        }
    }
    reply["is_auth"] = 1;
    reply["page"] = pageCounters(number, count);
    reply["item"] = std::move(items);
}

// The sign-ups of the event `data_id`; an event the shop does not have lists none.
void signUpList(DemoContext& context, nlohmann::json& reply) {
    reply["is_auth"] = 1;
    EventStore store(context.db);
    const std::int64_t number = askedPage(context);
    const auto id = context.request.number("data_id");
    // A missing data_id, or an event outside the account's shop, leaves event empty, so the reply
    // carries zero-count page counters and an empty item list before status 0.
    const auto event = id ? store.event(*context.accountId, *id) : std::nullopt;
    reply["page"] = pageCounters(number, event ? event->signUps : 0);
    reply["item"] = nlohmann::json::array();
    if (!event) {
        reply["status"] = 0;
        reply["info"] = "活动不存在";
        return;
    }
    // signUps in the event row is the same count that pages this list, so the counters and the
    // rows agree.
    if (pageHasRows(number, event->signUps)) {
        for (const auto& s : store.signUps(event->id, number, kPageSize)) {
            reply["item"].push_back({{"id", s.id},
                                     {"user_name", s.customer},
                                     {"f_create_time", localTime(s.createdAt)},
                                     {"is_verify", s.decision}});
        }
    }
    reply["status"] = 1;
    reply["event_info"] = {{"name", event->name},
                           {"submit_count", std::to_string(event->signUps)},
                           {"f_event_end_time", localTime(event->endsAt)}};
}

// Approves or refuses the undecided sign-up `data_id` of the shop, once.
DemoHandler decision(EventStore::Decision decision, const char* done) {
    // The lambda captures the decision and its message by value. status starts at 0, and only Done
    // sets it to 1.
    return [decision, done](DemoContext& context, nlohmann::json& reply) {
        reply["is_auth"] = 1;
        reply["status"] = 0;
        const auto id = context.request.number("data_id");
        // Without data_id the store is not called and the outcome is Unknown.
        const auto outcome =
            id ? EventStore(context.db).decide(*context.accountId, *id, decision, context.now)
               : EventStore::Outcome::Unknown;
        switch (outcome) {
            case EventStore::Outcome::Done:
                reply["status"] = 1;
                reply["info"] = done;
                return;
            case EventStore::Outcome::AlreadyDecided:
                reply["info"] = "该报名已审核";
                return;
            case EventStore::Outcome::Unknown:
                reply["info"] = "报名不存在";
                return;
        }
    };
}

}  // namespace

void EventModule::addRoutes(DemoRouter& router) {
    using Access = DemoRouter::Access;
    router.add("biz_evento", "", Access::SignedIn, eventList);
    router.add("biz_evento", "events", Access::SignedIn, signUpList);
    router.add("biz_evento", "approval", Access::SignedIn, decision(EventStore::kApproved, "审核通过"));
    router.add("biz_evento", "refuse", Access::SignedIn, decision(EventStore::kRefused, "已拒绝该报名"));
}

}  // namespace demo
