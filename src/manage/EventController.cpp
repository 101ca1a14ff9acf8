/*
 * Shows the merchant's events as a paged list: a PagedList asks the `biz_evento` module without an
 * act, fills dealsList, and takes back every reply that requestDone receives. The table reads its
 * row count and cells from dealsList. Selecting a row pushes an EnventDetailController given that
 * row's event id.
 */
#include "manage/EventController.h"

#include <nlohmann/json.hpp>

#include "core/NetHttpManager.h"
#include "manage/EnventDetailController.h"
#include "manage/EventCell.h"
#include "shell/CellLoader.h"
#include "shell/PagedList.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

void EventController::registerClass() {
    // The only outlet is the table; the layout file must name it "tableView".
    ui::ClassRegistrar<EventController>("ViewController").outlet("tableView", &EventController::tableView);
}

EventController::EventController() = default;
EventController::~EventController() = default;

void EventController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    setTitle("活动列表");
    // The manager created here is handed to the PagedList, which sends every page through it.
    _netHttp = std::make_shared<NetHttpManager>();
    dealsList.clear();

    auto table = setUpListTable(tableView);
    _list = std::make_unique<PagedList>(
        *this, table, _netHttp,
        PagedList::Config{.request = [](RequestParams& p) { p["ctl"] = std::string("biz_evento"); },
                          .takeRows = PagedList::rowsInto(dealsList)});
    // Must follow the creation of `_list`, because setupRefresh only forwards to it.
    setupRefresh();
}

// --- The paged list

void EventController::setupRefresh() {
    _list->setupRefresh();
}

void EventController::loadNetData(std::int32_t page) {
    _list->loadNetData(page);
}

void EventController::requestDone(const nlohmann::json* reply, const HttpError*) {
    _list->handleReply(reply);
}

// --- The table

int EventController::tableViewNumberOfRowsInSection(ui::TableView*, int) {
    return static_cast<int>(dealsList.size());
}

std::shared_ptr<ui::TableViewCell> EventController::tableViewCellForRowAtIndexPath(
    ui::TableView* table, const ui::IndexPath& indexPath) {
    auto cell = dequeueCell<EventCell>(*table, EventCell::kReuseIdentifier);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row index past the end of dealsList leaves the cell unfilled.
    if (row < dealsList.size()) cell->setCellContent(dealsList[row]);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

double EventController::tableViewHeightForRowAtIndexPath(ui::TableView*, const ui::IndexPath&) {
    return kRowHeight;
}

void EventController::tableViewDidSelectRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    auto nav = navigationController();
    // A row past the end of the list, or a screen without a navigation controller, pushes nothing.
    if (row >= dealsList.size() || !nav) return;
    auto signUps = std::make_shared<EnventDetailController>();
    // A row without an id names no event: the sign-up list then sends none.
    if (!dealsList[row].id.empty()) signUps->data_id = dealsList[row].id;
    // The sign-up list loads its own data in its viewDidLoad, after the push.
    nav->pushViewController(signUps, true);
}
