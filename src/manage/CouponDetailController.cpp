/*
 * Loads the stores of one coupon or group-buy deal in one request and lists them under the item's
 * header; a tapped store opens its redemptions. `typeName` picks the request's module and the
 * count caption, while the header follows the module the reply names. `request_` ties the reply to
 * its request: loadNetData sets it, and requestDone accepts only a reply to that number and clears
 * it.
 */
#include "manage/CouponDetailController.h"

#include <nlohmann/json.hpp>

#include "base/JsonRead.h"
#include "base/Log.h"
#include "core/MyTool.h"
#include "kit/ModelConverter.h"
#include "manage/CouponDetailCell.h"
#include "manage/CouponHeader.h"
#include "manage/CouponStoresController.h"
#include "shell/CellLoader.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace {

// Module names sent in requests and matched against a reply's `ctl`.
constexpr const char* kCouponModule = "biz_youhuio";
constexpr const char* kDealModule = "biz_dealo";

}  // namespace

void CouponDetailController::registerClass() {
    ui::ClassRegistrar<CouponDetailController>("ViewController")
        .outlet("tableView", &CouponDetailController::tableView)
        .outlet("titleView", &CouponDetailController::titleView)
        .outlet("name", &CouponDetailController::name)
        .outlet("use_count", &CouponDetailController::use_count)
        .outlet("f_end_time", &CouponDetailController::f_end_time)
        .outlet("use_caption", &CouponDetailController::use_caption, true);
}

CouponDetailController::CouponDetailController() = default;
CouponDetailController::~CouponDetailController() = default;

void CouponDetailController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    setTitle("优惠劵门店列表");
    _netHttp = std::make_shared<NetHttpManager>();
    dealsList.clear();
    auto table = setUpListTable(tableView);
    // The request goes out before the frames below are set; its reply arrives through requestDone.
    loadNetData();

    // The table starts under the header.
    const gfx::Rect app = ui::Screen::mainScreen().applicationFrame();
    const auto header = titleView.lock();
    const double m = header ? header->frame().maxY() : 0;
    // The view is made 44 shorter than the application frame, and the table fills the rest below
    // the header: with a frame 600 high and a header ending at 120, the table sits at 120 and is
    // 436 high.
    view()->setFrame({app.x(), 0, app.width(), app.height() - 44});
    table->setFrame({app.x(), m, app.width(), app.height() - 44 - m});
    MyTool::showText(name, "");
    CouponHeader::showCaption(CouponHeader::isDealMode(typeName), use_caption);
}

void CouponDetailController::loadNetData() {
    // Nothing happens while a request is in flight, so only one store request runs at a time.
    if (request_ != 0) return;
    RequestParams params;
    params["ctl"] = std::string(CouponHeader::isDealMode(typeName) ? kDealModule : kCouponModule);
    params["act"] = std::string("locations");
    if (id) params["data_id"] = *id;
    showHUD();
    _netHttp->setDelegate(sharedAs<HttpDelegate>());
    request_ = _netHttp->startAsynchronous(params, true, false);
}

void CouponDetailController::requestDone(const nlohmann::json* reply, const HttpError*) {
    // A reply when nothing is in flight, or one with another request number, is logged and dropped
    // without touching the HUD.
    if (request_ == 0 || _netHttp->replyingTo() != request_) {
        base::logInfo("store list reply dropped: it answers no request of this screen");
        return;
    }
    // Cleared before anything else, so that loadNetData can start again even when the reply is
    // null or refused.
    request_ = 0;
    hideHUD();
    if (!reply) return;
    // An `is_auth` of 0 shows the no-permission notice and leaves the list and header as they
    // were.
    if (base::json::int32(*reply, "is_auth") == 0) {
        MyTool::showNoPermission(*this);
        return;
    }
    // The header follows the module the reply names; another leaves it as it is.
    const std::string ctl = base::json::text(*reply, "ctl");
    // The header mode here comes from the reply's `ctl`, not from typeName.
    if (ctl == kCouponModule || ctl == kDealModule) {
        CouponHeader::show(*reply, ctl == kDealModule, name, use_count, f_end_time);
    }
    // Rows are replaced only when `locations` is an array; otherwise the former rows stay.
    if (const nlohmann::json* rows = base::json::array(*reply, "locations")) {
        dealsList = kit::modelsFromArray<CouponDetail>(*rows);
        if (auto table = tableView.lock()) table->reloadData();
    }
}

// --- The table

int CouponDetailController::tableViewNumberOfRowsInSection(ui::TableView*, int) {
    return static_cast<int>(dealsList.size());
}

std::shared_ptr<ui::TableViewCell> CouponDetailController::tableViewCellForRowAtIndexPath(
    ui::TableView* table, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= dealsList.size()) return std::make_shared<ui::TableViewCell>();
    auto cell = dequeueCell<CouponDetailCell>(*table, CouponDetailCell::kReuseIdentifier);
    cell->setCellContent(dealsList[row]);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

double CouponDetailController::tableViewHeightForRowAtIndexPath(ui::TableView*, const ui::IndexPath&) {
    return CouponDetailCell::kHeight;
}

void CouponDetailController::tableViewDidSelectRowAtIndexPath(ui::TableView*,
                                                              const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    auto nav = navigationController();
    if (row >= dealsList.size() || !nav) return;
    const CouponDetail& store = dealsList[row];
    const bool deal = CouponHeader::isDealMode(typeName);
    auto redemptions = std::make_shared<CouponStoresController>();
    redemptions->titles = store.name;
    redemptions->youhui_id = id;
    // A deal's store row names its store in `id`, a coupon's in `location_id`.
    redemptions->location_id = CouponHeader::handedOver(deal ? store.id : store.location_id);
    // Only deal mode is passed on; in coupon mode the next screen's typeName stays empty.
    if (deal) redemptions->typeName = "tuangou";
    nav->pushViewController(redemptions, true);
}
