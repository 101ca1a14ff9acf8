/*
 * Builds the fake server's biz_evento replies from one list of sign-up rows that a mutex guards.
 * install registers answer for the event list (empty act), "events", "approval" and "refuse".
 * answer reads and changes signUps_ under the lock, so a decision sent through the server shows in
 * later sign-up replies and in decisionOf. setSignUps swaps the whole list under the same lock.
 */
#include "EventShop.h"

#include "support/FakeServer.h"
#include "support/ShopPages.h"

namespace {

using nlohmann::json;

// The sign-up count is given as a number and sent as its decimal text, e.g. 12 becomes "12", as
// the list's other counts are.
json event(const char* id, const char* name, const char* places, std::size_t signUps, const char* icon) {
    return {{"id", id},
            {"name", name},
            {"total_count", places},
            {"submit_count", std::to_string(signUps)},
            {"icon", icon},
            {"f_event_end_time", "2015-04-01 18:00"}};
}

}  // namespace

json EventShop::signUpRow(std::int64_t id, const std::string& name, int is_verify) {
    return {{"id", id}, {"user_name", name}, {"f_create_time", "2015-03-01 09:00"}, {"is_verify", is_verify}};
}

EventShop::EventShop() {
    const char* const names[] = {"孙悦", "周杰", "吴芳", "郑浩"};
    // Ids run from kFirstSignUp, 7, up to 18; names repeat every four rows, and is_verify is i %
    // 3, so id 7 gives 0, 8 gives 1, 9 gives 2 and 10 gives 0 again.
    for (int i = 0; i < 12; ++i) signUps_.push_back(signUpRow(kFirstSignUp + i, names[i % 4], i % 3));
}

void EventShop::install(support::FakeServer& server) {
    server.replyAsShop("biz_evento", {"", "events", "approval", "refuse"},
                       [this](auto&, auto& act, auto& r) { return answer(act, r); });
}

void EventShop::setSignUps(std::vector<json> rows) {
    std::lock_guard lock(mutex_);
    signUps_ = std::move(rows);
}

int EventShop::decisionOf(std::int64_t id) const {
    std::lock_guard lock(mutex_);
    for (const auto& row : signUps_) {
        // The first row with that id wins; a matching row without is_verify also gives -1.
        if (row.value("id", std::int64_t{-1}) == id) return row.value("is_verify", -1);
    }
    return -1;
}

json EventShop::answer(const std::string& act, const support::Request& request) {
    std::lock_guard lock(mutex_);
    if (act.empty()) {
        return {
            {"page", {{"page", 1}, {"page_total", 1}}},
            {"item",
             json::array({event(kEvent, "周末亲子烘焙课", "40", signUps_.size(), "http://127.0.0.1:1/e.png"),
                          event(kEmptyEvent, "夏季新品试吃会", "20", 0, "http://127.0.0.1:1/f.png")})}};
    }
    if (act == "events") {
        // Only data_id "15" gets the stored rows; any other id, "16" included, gets an empty list
        // and the second event's name.
        const bool known = request.param("data_id") == kEvent;
        const std::vector<json> none;
        const std::vector<json>& rows = known ? signUps_ : none;
        // The requested page is cut from the whole list, so page 2 of the 12 stored rows holds
        // their last two.
        json reply = support::pageReply(rows, support::requestedPage(request));
        // submit_count counts every row, not just the page's rows, so event 15 reports "12" on
        // every page.
        reply["event_info"] = {{"name", known ? "周末亲子烘焙课" : "夏季新品试吃会"},
                               {"submit_count", std::to_string(rows.size())},
                               {"f_event_end_time", "2015-04-01 18:00"}};
        return reply;
    }
    // The remaining acts are decisions. They find the row by comparing its id, as decimal text,
    // with data_id.
    for (auto& row : signUps_) {
        if (std::to_string(row.value("id", std::int64_t{0})) != request.param("data_id")) continue;
        // A row already decided answers status 0 and stays as it is, so each sign-up changes only
        // once.
        if (row.value("is_verify", 0) != 0) return {{"status", 0}, {"info", "该报名已审核"}};
        // "approval" stores 1; every other act that reaches here, "refuse" among them, stores 2.
        row["is_verify"] = act == "approval" ? 1 : 2;
        return {{"status", 1}, {"info", act == "approval" ? "审核通过" : "已拒绝该报名"}};
    }
    // An id that matches no row changes nothing.
    return {{"status", 0}, {"info", "报名不存在"}};
}
