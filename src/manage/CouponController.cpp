/*
 * Shows the shop's coupons as a paged list and opens a coupon's stores on tap. The PagedList built
 * in viewDidLoad does the paging: refresh, page loads and replies are passed straight to it, and
 * it fills dealsList, which the table methods read. Its request sets only the module,
 * `biz_youhuio`.
 */
#include "manage/CouponController.h"

#include "core/NetHttpManager.h"
#include "manage/CouponCell.h"
#include "manage/CouponDetailController.h"
#include "manage/CouponHeader.h"
#include "shell/CellLoader.h"
#include "shell/PagedList.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

void CouponController::registerClass() {
    ui::ClassRegistrar<CouponController>("ViewController").outlet("tableView", &CouponController::tableView);
}

CouponController::CouponController() = default;
CouponController::~CouponController() = default;

void CouponController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    setTitle("优惠劵列表");
    _netHttp = std::make_shared<NetHttpManager>();
    // Emptied before the paged list is made, so the table starts with no rows.
    dealsList.clear();

    auto table = setUpListTable(tableView);
    _list = std::make_unique<PagedList>(
        *this, table, _netHttp,
        PagedList::Config{.request = [](RequestParams& p) { p["ctl"] = std::string("biz_youhuio"); },
                          .takeRows = PagedList::rowsInto(dealsList)});
    setupRefresh();
}

// --- The paged list

void CouponController::setupRefresh() {
    _list->setupRefresh();
}

void CouponController::loadNetData(std::int32_t page) {
    _list->loadNetData(page);
}

// The error is not looked at; the paged list gets only the reply, which may be null.
void CouponController::requestDone(const nlohmann::json* reply, const HttpError*) {
    _list->handleReply(reply);
}

// --- The table

int CouponController::tableViewNumberOfRowsInSection(ui::TableView*, int) {
    return static_cast<int>(dealsList.size());
}

std::shared_ptr<ui::TableViewCell> CouponController::tableViewCellForRowAtIndexPath(
    ui::TableView* table, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row index past the list gets a blank cell instead of a read past its end.
    if (row >= dealsList.size()) return std::make_shared<ui::TableViewCell>();
    auto cell = dequeueCell<CouponCell>(*table, CouponCell::kReuseIdentifier);
    cell->setCellContent(dealsList[row]);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

double CouponController::tableViewHeightForRowAtIndexPath(ui::TableView*, const ui::IndexPath&) {
    return CouponCell::kHeight;
}

void CouponController::tableViewDidSelectRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    auto nav = navigationController();
    // Nothing is pushed without a row in range and a navigation controller.
    if (row >= dealsList.size() || !nav) return;
    auto stores = std::make_shared<CouponDetailController>();
    // An empty id becomes none, so the store request leaves out `data_id`; typeName stays empty,
    // which is the coupon mode.
    stores->id = CouponHeader::handedOver(dealsList[row].id);
    nav->pushViewController(stores, true);
}
