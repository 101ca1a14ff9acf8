/*
 * Lists the sign-ups of one event through a PagedList that asks the `biz_evento` module for
 * `events` with the event's `data_id`, writes the rows into dealsList and rewrites the header
 * labels from every reply. A cell's approve or refuse button reaches `though` or `refuse`, which
 * opens a confirmation, and its "确定" goes through sendDecision, which hands the request to
 * `_pending`. The list pages and the decisions share one NetHttpManager, so requestDone asks
 * `_pending` first whether a reply answers a decision and gives every other reply to the paged
 * list. isDeciding keeps a second decision from going out while `_pending` still holds one.
 */
#include "manage/EnventDetailController.h"

#include <nlohmann/json.hpp>

#include "base/JsonRead.h"
#include "core/MyTool.h"
#include "core/VelnorMessage.h"
#include "manage/EnventDetailCell.h"
#include "shell/CellLoader.h"
#include "shell/PagedList.h"
#include "ui/AlertView.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace {

// The same module serves the list and both decisions; only the `act` parameter tells the requests
// apart.
constexpr const char* kModule = "biz_evento";
constexpr const char* kListAct = "events";
constexpr const char* kApprovalAct = "approval";
constexpr const char* kRefusalAct = "refuse";

}  // namespace

void EnventDetailController::registerClass() {
    ui::ClassRegistrar<EnventDetailController>("ViewController")
        .outlet("tableView", &EnventDetailController::tableView)
        .outlet("titleView", &EnventDetailController::titleView)
        .outlet("name", &EnventDetailController::name)
        .outlet("submit_count", &EnventDetailController::submit_count)
        .outlet("f_event_end_time", &EnventDetailController::f_event_end_time);
}

EnventDetailController::EnventDetailController() = default;

EnventDetailController::~EnventDetailController() {
    // A confirmation still waiting to be shown would answer no one.
    for (const auto& alert : {_alertThough, _alertRefuse}) {
        if (alert) alert->dismissWithClickedButtonIndex(0, false);
    }
}

void EnventDetailController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    setTitle("活动报名列表");
    // This one manager carries both the list pages and the decisions, which is why requestDone
    // must sort their replies.
    _netHttp = std::make_shared<NetHttpManager>();
    dealsList.clear();

    auto table = setUpListTable(tableView);
    // rowsInto(dealsList) writes each page's rows into the vector the table reads, and takeReply
    // passes every list reply to takeHeader as well.
    _list = std::make_unique<PagedList>(
        *this, table, _netHttp,
        PagedList::Config{.request =
                              [this](RequestParams& p) {
                                  p["ctl"] = std::string(kModule);
                                  p["act"] = std::string(kListAct);
                                  // Left unset when the event row had an empty id; the request
                                  // then goes without the key.
                                  if (data_id) p["data_id"] = *data_id;
                              },
                          .takeRows = PagedList::rowsInto(dealsList),
                          .takeReply = [this](const nlohmann::json& reply) { takeHeader(reply); },
                          .actMustBeEchoed = true});
    // Must follow the creation of `_list`, because setupRefresh only forwards to it.
    setupRefresh();

    // The list fills the view below the header.
    const gfx::Rect app = ui::Screen::mainScreen().applicationFrame();
    // With the header gone, the table starts at the top. Example: an application frame 568 tall
    // and a header ending at 64 give a view 524 tall and a table from 64 down, 460 tall.
    auto header = titleView.lock();
    const double top = header ? header->frame().maxY() : 0;
    view()->setFrame({app.x(), 0, app.width(), app.height() - 44});
    table->setFrame({app.x(), top, app.width(), app.height() - 44 - top});
}

// --- The paged list

void EnventDetailController::setupRefresh() {
    _list->setupRefresh();
}

void EnventDetailController::loadNetData(std::int32_t page) {
    _list->loadNetData(page);
}

void EnventDetailController::takeHeader(const nlohmann::json& reply) {
    // Every page names the event again; a page without it empties the header.
    const nlohmann::json none = nlohmann::json::object();
    // Without `event_info` the empty object is read instead, so each label gets the text
    // base::json::text gives for a missing key.
    const nlohmann::json* info = base::json::object(reply, "event_info");
    const nlohmann::json& event = info ? *info : none;
    const std::pair<const std::weak_ptr<ui::Label>*, const char*> labels[] = {
        {&name, "name"}, {&submit_count, "submit_count"}, {&f_event_end_time, "f_event_end_time"}};
    for (const auto& [label, key] : labels) {
        MyTool::showText(*label, base::json::text(event, key));
    }
}

void EnventDetailController::requestDone(const nlohmann::json* reply, const HttpError*) {
    // A decision's answer is known by its request, whatever act it echoes.
    if (_pending.answered(reply, *_netHttp)) {
        decisionDone(reply);
        return;
    }
    // Every reply that answers no decision, failed list pages included, is the paged list's.
    _list->handleReply(reply);
}

// --- Decisions

bool EnventDetailController::isDeciding() const {
    // Either act in flight blocks both kinds, so an approval also stops a refusal from being sent.
    return _pending.isPending(kApprovalAct) || _pending.isPending(kRefusalAct);
}

void EnventDetailController::though(std::int64_t signUpId) {
    confirm(_alertThough, _thoughId, "确定通过审核？", signUpId);
}

void EnventDetailController::refuse(std::int64_t signUpId) {
    confirm(_alertRefuse, _refuseId, "确定拒绝审核？", signUpId);
}

void EnventDetailController::confirm(std::shared_ptr<ui::AlertView>& kept, std::int64_t& keptId,
                                     const char* message, std::int64_t signUpId) {
    // No confirmation opens while a decision is in flight, so nothing can be confirmed that would
    // then be refused.
    if (isDeciding()) return;
    // The older confirmation of this kind goes: only the newest one can decide.
    if (kept) kept->dismissWithClickedButtonIndex(0, false);
    kept = std::make_shared<ui::AlertView>("温馨提示", message, sharedAs<ui::Object>(), "取消",
                                           std::vector<std::string>{"确定"});
    // Kept with the alert so that "确定" sends the sign-up this alert was opened for, even after
    // another row opened a confirmation of the other kind.
    keptId = signUpId;
    kept->show();
}

void EnventDetailController::alertViewClickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) {
    // Closed whichever button was pressed, before it is known whether the alert is still kept.
    alertView->dismissWithClickedButtonIndex(0, true);
    const char* act = nullptr;
    std::int64_t signUpId = 0;
    // The alert is known by its pointer; resetting the kept one means a second click on the same
    // alert matches neither and sends nothing.
    if (alertView == _alertThough.get()) {
        act = kApprovalAct;
        signUpId = _thoughId;
        _alertThough.reset();
    } else if (alertView == _alertRefuse.get()) {
        act = kRefusalAct;
        signUpId = _refuseId;
        _alertRefuse.reset();
    }
    // An alert that is not kept any more was replaced or answered: it decides nothing.
    if (!act || buttonIndex != 1) return;
    sendDecision(act, signUpId);
}

// Sends at once, with no confirmation, but still nothing while a decision is in flight.
void EnventDetailController::loadThoughNetData(std::int64_t signUpId) {
    sendDecision(kApprovalAct, signUpId);
}

void EnventDetailController::loadRefuseNetData(std::int64_t signUpId) {
    sendDecision(kRefusalAct, signUpId);
}

void EnventDetailController::sendDecision(const char* act, std::int64_t signUpId) {
    // Checked here too, because the two direct senders above reach this method without passing
    // through confirm.
    if (isDeciding()) return;
    RequestParams params;
    params["ctl"] = std::string(kModule);
    params["act"] = std::string(act);
    // The id goes as decimal text, e.g. 42 becomes "42".
    params["data_id"] = std::to_string(signUpId);
    // Set before every send so the answer comes back to requestDone on this controller.
    _netHttp->setDelegate(sharedAs<HttpDelegate>());
    // `_pending` remembers the act, which is what isDeciding and the routing in requestDone look
    // for.
    _pending.send(act, params, *_netHttp);
}

void EnventDetailController::decisionDone(const nlohmann::json* reply) {
    // A failed request: the client has said so; nothing is reloaded.
    if (!reply) return;
    // Without permission, the server's message is not shown and nothing is reloaded.
    if (base::json::int32(*reply, "is_auth") == 0) {
        MyTool::showNoPermission(*this);
        return;
    }
    VelnorMessage::alert(base::json::text(*reply, "info"));
    // Page 1 at once, whatever the list is doing, so the decided row shows its new state.
    if (base::json::int32(*reply, "status") == 1) _list->headerRereshing();
}

// --- The table

int EnventDetailController::tableViewNumberOfRowsInSection(ui::TableView*, int) {
    return static_cast<int>(dealsList.size());
}

std::shared_ptr<ui::TableViewCell> EnventDetailController::tableViewCellForRowAtIndexPath(
    ui::TableView* table, const ui::IndexPath& indexPath) {
    auto cell = dequeueCell<EnventDetailCell>(*table, EnventDetailCell::kReuseIdentifier);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < dealsList.size()) cell->setCellContent(dealsList[row]);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Set on every dequeue because cells are reused; each row's buttons then reach this
    // controller's though and refuse.
    cell->delegate = sharedAs<cellDelegate>();
    return cell;
}

double EnventDetailController::tableViewHeightForRowAtIndexPath(ui::TableView*, const ui::IndexPath&) {
    // Every row has the cell's fixed height of 70.
    return EnventDetailCell::kHeight;
}
