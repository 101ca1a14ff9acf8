/*
 * Runs the goods-order list. viewDidLoad builds a PagedList that asks for the goods orders, with
 * data_id as a filter when one is set; it puts the rows into dealsList and keeps the reply's
 * now_time and order_delivery_expire. The table methods read dealsList, and a row with
 * delivery_status 1 gets the taller shipped cell while any other row gets the base cell. A cell's
 * ship button calls EliveryClick, which pushes the shipping form with this controller as its
 * delegate. The form's ParentID call replaces data_id, and the next viewWillAppear asks for page 1
 * with it.
 */
#include "manage/GoodsDetailController.h"

#include <nlohmann/json.hpp>

#include "base/JsonRead.h"
#include "core/GlobalVariables.h"
#include "core/NetHttpManager.h"
#include "kit/ModelConverter.h"
#include "manage/DeliveryController.h"
#include "manage/GoodsDetailCell1.h"
#include "shell/CellLoader.h"
#include "shell/PagedList.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

void GoodsDetailController::registerClass() {
    ui::ClassRegistrar<GoodsDetailController>("ViewController")
        .outlet("tableView", &GoodsDetailController::tableView);
}

GoodsDetailController::GoodsDetailController() = default;
GoodsDetailController::~GoodsDetailController() = default;

void GoodsDetailController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    setTitle("商品订单列表");
    _velnorApp = GlobalVariables::sharedInstance();
    _netHttp = std::make_shared<NetHttpManager>();
    dealsList.clear();

    auto table = setUpListTable(tableView);
    _list = std::make_unique<PagedList>(
        *this, table, _netHttp,
        PagedList::Config{.request =
                              [this](RequestParams& p) {
                                  p["ctl"] = std::string("biz_goodso");
                                  p["act"] = std::string("goodss");
                                  // With no data_id the parameter is left out, so the request
                                  // carries no goods filter.
                                  if (data_id) p["data_id"] = *data_id;
                              },
                          .takeRows = PagedList::rowsInto(dealsList),
                          .takeReply =
                              [this](const nlohmann::json& reply) {
                                  // These are taken from each reply and copied into every cell
                                  // built afterwards, so all cells show the times of the latest
                                  // reply.
                                  _now_time = base::json::int64(reply, "now_time");
                                  _order_delivery_expire = base::json::int64(reply, "order_delivery_expire");
                              },
                          .actMustBeEchoed = true});
}

void GoodsDetailController::viewWillAppear(bool animated) {
    // Each appearance asks for page 1 with the present filter: the first one, and the
    // return from the shipping form.
    setupRefresh();
    ScreenController::viewWillAppear(animated);
}

// --- The paged list

void GoodsDetailController::setupRefresh() {
    _list->setupRefresh();
}

void GoodsDetailController::loadNetData(std::int32_t page) {
    _list->loadNetData(page);
}

void GoodsDetailController::requestDone(const nlohmann::json* reply, const HttpError*) {
    _list->handleReply(reply);
}

// --- Shipping

void GoodsDetailController::EliveryClick(std::int64_t orderId) {
    auto nav = navigationController();
    if (!nav) return;
    auto form = std::make_shared<DeliveryController>();
    // The form calls ParentID on this controller after a shipment, which changes data_id before
    // this screen appears again.
    form->delegate = sharedAs<ParentIDDelegate>();
    form->data_id = orderId;
    nav->pushViewController(form, true);
}

void GoodsDetailController::ParentID(const std::optional<std::string>& relDealId) {
    // Replaces the filter outright; an empty optional clears it, so the next page-1 request lists
    // every order.
    data_id = relDealId;
}

// --- The table

int GoodsDetailController::tableViewNumberOfRowsInSection(ui::TableView*, int) {
    return static_cast<int>(dealsList.size());
}

std::shared_ptr<ui::TableViewCell> GoodsDetailController::tableViewCellForRowAtIndexPath(
    ui::TableView* table, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row index at or past the end gets a plain empty cell instead of reading dealsList out of
    // range.
    if (row >= dealsList.size()) return std::make_shared<ui::TableViewCell>();
    const GoodsDetail& order = dealsList[row];
    std::shared_ptr<GoodsDetailCell> cell;
    // Only delivery_status 1 selects the shipped cell; 0 or any other value selects the base cell.
    if (order.delivery_status == 1) {
        cell = dequeueCell<GoodsDetailCell1>(*table, GoodsDetailCell1::kReuseIdentifier);
    } else {
        cell = dequeueCell<GoodsDetailCell>(*table, GoodsDetailCell::kReuseIdentifier);
    }
    // Copied in before setCellContent, so the cell already has this reply's times when it fills in
    // the order.
    cell->now_time = _now_time;
    cell->order_delivery_expire = _order_delivery_expire;
    cell->setCellContent(order);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Every cell reports its ship button to this controller, whichever of the two types it is.
    cell->delegate = sharedAs<EliveryDelegate>();
    return cell;
}

double GoodsDetailController::tableViewHeightForRowAtIndexPath(ui::TableView*,
                                                               const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // This must choose by the same rule as the cell method so that height and cell type agree; an
    // out-of-range row gets the base height.
    return row < dealsList.size() && dealsList[row].delivery_status == 1 ? GoodsDetailCell1::kHeight
                                                                         : GoodsDetailCell::kHeight;
}
