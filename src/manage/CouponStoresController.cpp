/*
 * Shows the redemptions of one coupon or deal at one store as a paged list under the item's
 * header. viewDidLoad makes the table in code and builds a PagedList whose request, row key and
 * reply hook follow the mode; refresh, page loads and replies go straight to it. The reply hook
 * refills the header, and the rows land in dealsList for the table methods.
 */
#include "manage/CouponStoresController.h"

#include <nlohmann/json.hpp>

#include "core/MyTool.h"
#include "core/NetHttpManager.h"
#include "manage/CouponHeader.h"
#include "manage/CouponStoresCell.h"
#include "shell/CellLoader.h"
#include "shell/PagedList.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

void CouponStoresController::registerClass() {
    ui::ClassRegistrar<CouponStoresController>("ViewController")
        .outlet("titleView", &CouponStoresController::titleView)
        .outlet("name", &CouponStoresController::name)
        .outlet("use_count", &CouponStoresController::use_count)
        .outlet("f_end_time", &CouponStoresController::f_end_time)
        .outlet("use_caption", &CouponStoresController::use_caption, true);
}

CouponStoresController::CouponStoresController() = default;
CouponStoresController::~CouponStoresController() = default;

void CouponStoresController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    setTitle(MyTool::shownText(titles));
    _netHttp = std::make_shared<NetHttpManager>();
    dealsList.clear();
    std::weak_ptr<ui::TableView> created;  // the layout file has no table: one is made here
    _tableView = setUpListTable(created);

    // The mode is read once here and captured, so setting typeName after the view loads changes
    // nothing.
    const bool deal = CouponHeader::isDealMode(typeName);
    _list = std::make_unique<PagedList>(
        *this, _tableView, _netHttp,
        PagedList::Config{.request =
                              [this, deal](RequestParams& p) {
                                  p["ctl"] = std::string(deal ? "biz_dealo" : "biz_youhuio");
                                  p["act"] = std::string(deal ? "deals" : "youhuis");
                                  // In deal mode the item's id goes as `deal_id`, else as
                                  // `youhui_id`; an id not handed over leaves its key out. A deal
                                  // with both ids sends ctl biz_dealo, act deals, deal_id and
                                  // location_id.
                                  if (youhui_id) p[deal ? "deal_id" : "youhui_id"] = *youhui_id;
                                  if (location_id) p["location_id"] = *location_id;
                              },
                          .rowsKey = deal ? "deals" : "youhuis",
                          .takeRows = PagedList::rowsInto(dealsList),
                          .takeReply =
                              [this, deal](const nlohmann::json& reply) {
                                  // The header is refilled from the reply in the mode fixed above.
                                  CouponHeader::show(reply, deal, name, use_count, f_end_time);
                              },
                          .actMustBeEchoed = true});
    setupRefresh();

    // The table starts under the header.
    const gfx::Rect app = ui::Screen::mainScreen().applicationFrame();
    const auto header = titleView.lock();
    const double m = header ? header->frame().maxY() : 0;
    // Only the table is framed here: it starts at the header's bottom and stops 44 short of the
    // application frame's height. With a frame 600 high and a header ending at 100, the table sits
    // at 100 and is 456 high.
    _tableView->setFrame({app.x(), m, app.width(), app.height() - 44 - m});
    MyTool::showText(name, "");
    CouponHeader::showCaption(deal, use_caption);
}

// --- The paged list

void CouponStoresController::setupRefresh() {
    _list->setupRefresh();
}

void CouponStoresController::loadNetData(std::int32_t page) {
    _list->loadNetData(page);
}

// The error is not looked at; the reply, which may be null, goes to the list.
void CouponStoresController::requestDone(const nlohmann::json* reply, const HttpError*) {
    _list->handleReply(reply);
}

// --- The table

int CouponStoresController::tableViewNumberOfRowsInSection(ui::TableView*, int) {
    return static_cast<int>(dealsList.size());
}

std::shared_ptr<ui::TableViewCell> CouponStoresController::tableViewCellForRowAtIndexPath(
    ui::TableView* table, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row index past the list gets a blank cell instead of a read past its end.
    if (row >= dealsList.size()) return std::make_shared<ui::TableViewCell>();
    auto cell = dequeueCell<CouponStoresCell>(*table, CouponStoresCell::kReuseIdentifier);
    cell->setCellContent(dealsList[row]);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

double CouponStoresController::tableViewHeightForRowAtIndexPath(ui::TableView*, const ui::IndexPath&) {
    return CouponStoresCell::kHeight;
}
