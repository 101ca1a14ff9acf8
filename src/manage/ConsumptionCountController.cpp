/*
 * A screen that lists either deals or goods in one table, switched by a two-row drop-down under
 * the right bar button. A PagedList does the paging: its request hook puts the current kind's ctl
 * into each request, and its takeRows hook converts rows of that kind into dealsList. Each row's
 * variant then decides its cell type and which detail screen a tap opens. _currentSort names the
 * kind, and _isLayoutSelected records whether the menu is hidden.
 */
#include "manage/ConsumptionCountController.h"

#include <nlohmann/json.hpp>

#include "base/JsonRead.h"
#include "core/BarButtonItemWend.h"
#include "core/GlobalVariables.h"
#include "core/MenuList.h"
#include "core/NetHttpManager.h"
#include "kit/ModelConverter.h"
#include "manage/CouponDetailController.h"
#include "manage/GoodsCell.h"
#include "manage/GoodsDetailController.h"
#include "manage/TuangousCell.h"
#include "shell/CellLoader.h"
#include "shell/PagedList.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace {

constexpr const char* kDealModule = "biz_dealo";
constexpr const char* kGoodsModule = "biz_goodso";

struct Kind {
    const char* title;
    const char* ctl;
};
constexpr Kind kKinds[] = {{"团购列表", kDealModule}, {"商品列表", kGoodsModule}};

// Any sort other than kGoods, unexpected values included, gives the deals entry.
const Kind& kindAt(std::int32_t sort) {
    return kKinds[sort == ConsumptionCountController::kGoods ? 1 : 0];
}

}  // namespace

void ConsumptionCountController::registerClass() {
    ui::ClassRegistrar<ConsumptionCountController>("ViewController")
        .outlet("tableView", &ConsumptionCountController::tableView);
}

ConsumptionCountController::ConsumptionCountController() = default;
ConsumptionCountController::~ConsumptionCountController() = default;

void ConsumptionCountController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    setTitle(kindAt(kDeals).title);
    _velnorApp = GlobalVariables::sharedInstance();
    // The client is made before the PagedList that is handed it, and requestDone forwards every
    // reply to that list.
    _netHttp = std::make_shared<NetHttpManager>();
    dealsList.clear();

    auto table = setUpListTable(tableView);
    _list = std::make_unique<PagedList>(
        *this, table, _netHttp,
        PagedList::Config{
            .request = [this](RequestParams& p) { p["ctl"] = std::string(kindAt(_currentSort).ctl); },
            .takeRows =
                [this](const nlohmann::json& rows, bool firstPage) {
                    // The rows are of the kind asked for: the paged list took only
                    // the answer to the request of the present kind.
                    if (firstPage) dealsList.clear();
                    // The kind is read when the rows arrive, so they are converted as whichever
                    // kind is chosen at that moment.
                    if (_currentSort == kGoods) {
                        for (auto& g : kit::modelsFromArray<Goods>(rows)) dealsList.emplace_back(g);
                    } else {
                        for (auto& d : kit::modelsFromArray<Tuangou>(rows)) dealsList.emplace_back(d);
                    }
                }});
    setupRefresh();

    // True means the menu is hidden and the next tap on the bar button shows it.
    _isLayoutSelected = true;
    _currentSort = kDeals;
    innitUI();
}

// --- The paged list

void ConsumptionCountController::setupRefresh() {
    _list->setupRefresh();
}

void ConsumptionCountController::loadNetData(std::int32_t page) {
    _list->loadNetData(page);
}

void ConsumptionCountController::requestDone(const nlohmann::json* reply, const HttpError*) {
    _list->handleReply(reply);
}

// --- The kind menu

void ConsumptionCountController::innitUI() {
    navigationItem()->setRightBarButtonItem(BarButtonItemWend::itemWithIcon(
        "iconfont_liebiao", "", ui::TargetAction::member(this, &ConsumptionCountController::verifyClick)));
    const double width = ui::Screen::mainScreen().bounds().width();
    // The menu is 127 points wide, 70 high for two 35-point rows, and 10 points from the right
    // edge, so on a 375-point screen x is 238.
    _menuListView = std::make_shared<ui::View>(gfx::Rect(width - 127 - 10, 5, 127, 70));
    _menuListView->setBackgroundColor(gfx::Color::whiteColor());
    _menuListView->setHidden(true);
    view()->addSubview(_menuListView);
    addVerifyMenuListView();
}

void ConsumptionCountController::addVerifyMenuListView() {
    const auto buttons = MenuList::addRows(
        *_menuListView, {{"iconfont_tuangou.png", "团购"}, {"iconfont_youhuijuan.png", "商品"}}, 35, 8,
        ui::TargetAction::member(this, &ConsumptionCountController::click));
    // MenuList tags the rows 1 and 2 in this order, and click maps those tags to deals and goods.
    tugouBtn = buttons[0];
    goodsBtn = buttons[1];
}

void ConsumptionCountController::verifyClick() {
    // Shows the menu when the flag is true and hides it when false, then flips the flag.
    _menuListView->setHidden(!_isLayoutSelected);
    _isLayoutSelected = !_isLayoutSelected;
}

void ConsumptionCountController::click(ui::Button* sender) {
    const int tag = sender ? sender->tag() : 0;
    // A null sender, or any tag other than 1 and 2, changes nothing.
    if (tag != 1 && tag != 2) return;
    const std::int32_t chosen = tag == 1 ? kDeals : kGoods;
    const bool otherKind = chosen != _currentSort;
    _currentSort = chosen;
    setTitle(kindAt(_currentSort).title);
    _menuListView->setHidden(true);
    _isLayoutSelected = true;
    // Rows of a former kind go at once; the rows of the kind shown stay until the reply.
    // Page 1 of the chosen kind is asked for now.
    if (otherKind) {
        dealsList.clear();
        if (auto table = tableView.lock()) table->reloadData();
    }
    setupRefresh();
}

// --- The table

int ConsumptionCountController::tableViewNumberOfRowsInSection(ui::TableView*, int) {
    return static_cast<int>(dealsList.size());
}

std::shared_ptr<ui::TableViewCell> ConsumptionCountController::tableViewCellForRowAtIndexPath(
    ui::TableView* table, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // An index beyond dealsList gets a blank cell rather than reading past the vector.
    if (row >= dealsList.size()) return std::make_shared<ui::TableViewCell>();
    std::shared_ptr<ui::TableViewCell> cell;
    // The row's variant decides the cell class: a Tuangou gets a TuangousCell, and the Goods
    // alternative gets a GoodsCell.
    if (const auto* deal = std::get_if<Tuangou>(&dealsList[row])) {
        auto dealCell = dequeueCell<TuangousCell>(*table, TuangousCell::kReuseIdentifier);
        dealCell->setCellContent(*deal);
        cell = dealCell;
    } else {
        auto goodsCell = dequeueCell<GoodsCell>(*table, GoodsCell::kReuseIdentifier);
        goodsCell->setCellContent(std::get<Goods>(dealsList[row]));
        cell = goodsCell;
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

double ConsumptionCountController::tableViewHeightForRowAtIndexPath(ui::TableView*, const ui::IndexPath&) {
    return kRowHeight;
}

void ConsumptionCountController::tableViewDidSelectRowAtIndexPath(ui::TableView*,
                                                                  const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    auto nav = navigationController();
    // An out-of-range row, or a screen without a navigation controller, opens nothing.
    if (row >= dealsList.size() || !nav) return;
    if (const auto* deal = std::get_if<Tuangou>(&dealsList[row])) {
        auto stores = std::make_shared<CouponDetailController>();
        // A row without an id hands none on, so the next request leaves `data_id` out.
        if (deal->id) stores->id = std::to_string(*deal->id);
        // Deal rows open the coupon detail screen with typeName "tuangou". Goods rows open the
        // goods detail screen, with data_id set only when the row has an id.
        stores->typeName = "tuangou";
        nav->pushViewController(stores, true);
    } else {
        auto orders = std::make_shared<GoodsDetailController>();
        if (const auto& id = std::get<Goods>(dealsList[row]).id) orders->data_id = std::to_string(*id);
        nav->pushViewController(orders, true);
    }
}
