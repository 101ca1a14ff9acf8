/*
 * Runs the balance screen from one NetHttpManager shared by the PagedList history and the withdraw
 * key's "submit_form" request. requestDone hands a reply to the list while the list is answering,
 * and otherwise to pending_, which names the act. A history reply first lays out the header
 * through showSupplier, which also sizes the table below the strip, then its rows go to dealsList,
 * which the table data source reads. viewDidLoad must run first: it makes the table, the manager
 * and the list that every other method uses.
 */
#include "withdraw/MinesController.h"

#include <nlohmann/json.hpp>

#include "base/JsonRead.h"
#include "base/Log.h"
#include "base/Text.h"
#include "core/MyTool.h"
#include "core/VelnorMessage.h"
#include "gfx/Color.h"
#include "kit/ModelConverter.h"
#include "shell/CellLoader.h"
#include "shell/PagedList.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/View.h"
#include "withdraw/AddBankController.h"
#include "withdraw/MineCell.h"
#include "withdraw/MoneyText.h"
#include "withdraw/WthdrawalController.h"

namespace {

constexpr const char* kModule = "biz_withdrawal";
constexpr const char* kFormAct = "submit_form";
// The height kept free below the table when showSupplier sizes it.
constexpr double kDockHeight = 49;

// Moves a view to the left edge at y with the given width; its height is kept.
void setFrameOrigin(ui::View& view, double y, double width) {
    gfx::Rect frame = view.frame();
    frame.origin = {0, y};
    frame.size.width = width;
    view.setFrame(frame);
}

}  // namespace

void MinesController::registerClass() {
    ui::ClassRegistrar<MinesController>("ViewController")
        .outlet("titleView", &MinesController::titleView)
        .outlet("name", &MinesController::name)
        .outlet("money", &MinesController::money)
        .outlet("bank_name", &MinesController::bank_name)
        .outlet("bank_info", &MinesController::bank_info)
        .outlet("bankView", &MinesController::bankView)
        .outlet("withdrawal", &MinesController::withdrawal)
        .outlet("bandingbankView", &MinesController::bandingbankView)
        .outlet("bindingstr", &MinesController::bindingstr)
        .outlet("bottomView", &MinesController::bottomView)
        .action("withdrawalAction", &MinesController::withdrawalAction)
        .action("bandingAction", &MinesController::bandingAction);
}

MinesController::MinesController() = default;
MinesController::~MinesController() = default;

void MinesController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    setTitle("商户提现");
    _netHttp = std::make_shared<NetHttpManager>();
    dealsList.clear();

    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    // The table starts 100 high; showSupplier gives it its real frame on each history reply.
    _tableView = std::make_shared<ui::TableView>(gfx::Rect(0, 0, screen.width(), 100));
    view()->addSubview(_tableView);
    _tableView->setDelegate(sharedAs<ui::Object>());
    _tableView->setDataSource(sharedAs<ui::Object>());
    _tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    _tableView->setBackgroundColor(gfx::Color::whiteColor());

    if (auto v = bankView.lock()) v->setBackgroundColor(gfx::Color::rgb255(206, 218, 255));
    if (auto key = withdrawal.lock()) {
        key->layer().setBorderWidth(1);
        key->layer().setBorderColor(gfx::Color::rgb255(240, 240, 240));
    }

    // The view takes the application frame at y 0, less 44 in height; this rectangle bounds the
    // table later.
    mainFrme = ui::Screen::mainScreen().applicationFrame();
    mainFrme.origin.y = 0;
    mainFrme.size.height -= 44;
    view()->setFrame(mainFrme);

    if (auto prompt = bandingbankView.lock()) {
        prompt->setBackgroundColor(gfx::Color::rgb255(255, 250, 240));
        prompt->layer().setBorderWidth(1);
        prompt->layer().setBorderColor(gfx::Color::rgb255(251, 238, 203));
        prompt->setHidden(true);
    }
    if (auto text = bindingstr.lock()) text->setTextColor(gfx::Color::rgb255(38, 64, 202));
    if (auto strip = titleView.lock()) strip->setBackgroundColor(gfx::Color::rgb255(240, 240, 240));

    PagedList::Config config;
    // Every page request gets this module's ctl; the rest of the parameters are left to PagedList.
    config.request = [](RequestParams& params) { params["ctl"] = std::string(kModule); };
    config.showsHUD = true;  // every page load shows the overlay
    config.takeReply = [this](const nlohmann::json& reply) { showSupplier(reply); };
    config.takeRows = [this](const nlohmann::json& rows, bool firstPage) { takeRows(rows, firstPage); };
    // Made last, after the table and manager it is given; setupRefresh and requestDone rely on it.
    _list = std::make_unique<PagedList>(*this, _tableView, _netHttp, std::move(config));
}

void MinesController::viewWillAppear(bool animated) {
    ScreenController::viewWillAppear(animated);
    // Called on every appearance, so the header and history reload whenever the screen shows
    // again.
    setupRefresh();
}

void MinesController::setupRefresh() {
    _list->setupRefresh();
}
void MinesController::headerRereshing() {
    _list->headerRereshing();
}
void MinesController::footerRereshing() {
    _list->footerRereshing();
}
void MinesController::loadNetData(std::int32_t page) {
    _list->loadNetData(page);
}

void MinesController::withdrawalAction(ui::Button* /*sender*/) {
    loadwithdrawal();
}

void MinesController::loadwithdrawal() {
    // The withdraw key does nothing while its request is in flight.
    if (pending_.isPending(kFormAct)) return;
    RequestParams params{{"ctl", std::string(kModule)}, {"act", std::string(kFormAct)}};
    _netHttp->setDelegate(sharedAs<MinesController>());
    showHUDFor(pending_.send(kFormAct, params, *_netHttp));
}

void MinesController::bandingAction(ui::Button* /*sender*/) {
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<AddBankController>(), true);
}

void MinesController::requestDone(const nlohmann::json* reply, const HttpError* /*error*/) {
    // While the list is answering, the reply is the list's alone, and pending_ and the overlay
    // below are not touched.
    if (_list->isAnswering()) {
        // The history: header, page counters and rows; the empty view only after a history
        // reply that was taken and leaves the list empty.
        if (_list->handleReply(reply)) showEmptyHistory();
        return;
    }
    const std::optional<std::string> action = pending_.answered(reply, *_netHttp);
    hideHUDFor(*_netHttp);
    // Comparing the optional with the act is false when no act was matched, and a null reply is
    // dropped.
    if (action == kFormAct && reply) submitFormReply(*reply);
}

void MinesController::submitFormReply(const nlohmann::json& reply) {
    // is_auth 0 stops here, before the status is looked at.
    if (base::json::int32(reply, "is_auth") == 0) {
        MyTool::showNoPermission(*this);
        return;
    }
    if (base::json::int32(reply, "status") != 1) {
        VelnorMessage::alert(base::json::text(reply, "info"));
        return;
    }
    const nlohmann::json* supplier = base::json::object(reply, "supplier_info");
    const nlohmann::json none = nlohmann::json::object();
    // A reply without supplier_info reads as an empty object, so every field below takes its read
    // default.
    if (!supplier) supplier = &none;
    auto form = std::make_shared<WthdrawalController>();
    form->setName(MyTool::shownText(base::json::text(*supplier, "name")));
    // The money goes twice: as the integer the reply parses to, and as the text for display.
    form->setMoney(base::format("%d", base::json::int32(*supplier, "money")));
    form->setMoneyShown(MyTool::shownText(base::json::text(*supplier, "money")));
    // sms_on is read as an integer and passed as its decimal text, so 1 becomes "1".
    form->setSms_on(base::format("%d", base::json::int32(reply, "sms_on")));
    form->setMobile(base::json::text(reply, "mobile"));
    // A grant that comes while the clerk is elsewhere (another tab, a pushed screen) opens
    // nothing there; the withdraw key asks again.
    if (!isShownOnTop()) {
        base::logInfo("withdrawal form granted while the balance screen is not shown: nothing is opened");
        return;
    }
    if (auto nav = navigationController()) nav->pushViewController(form, true);
}

void MinesController::showSupplier(const nlohmann::json& reply) {
    const nlohmann::json* supplier = base::json::object(reply, "supplier_info");
    const nlohmann::json none = nlohmann::json::object();
    if (!supplier) supplier = &none;
    if (auto label = bank_name.lock())
        label->setText(MyTool::shownText(base::json::text(*supplier, "bank_name")));
    if (auto label = bank_info.lock())
        label->setText(MyTool::shownText(base::json::text(*supplier, "bank_info")));

    // Only an empty card text says no card is bound; without one (or with a null) a card is.
    const nlohmann::json* card = base::json::member(*supplier, "bank_info");
    // Only a string that reads empty counts: a missing or null bank_info takes the card branch.
    const bool noCard = card && card->is_string() && base::json::text(*card).empty();
    const double width = view()->frame().width();
    auto prompt = bandingbankView.lock();
    auto key = withdrawal.lock();
    auto strip = titleView.lock();
    if (noCard) {
        if (prompt) prompt->setHidden(false);
        if (key) key->setHidden(true);
        // With no card the strip sits at y 100; with a card, at y 146.
        if (strip) setFrameOrigin(*strip, 100, width);
    } else {
        // Name and balance are filled only when a card is bound; with none they keep their earlier
        // text.
        if (auto label = name.lock()) label->setText(MyTool::shownText(base::json::text(*supplier, "name")));
        if (auto label = money.lock())
            label->setAttributedText(moneyText(MyTool::shownText(base::json::text(*supplier, "money"))));
        if (prompt) prompt->setHidden(true);
        if (key) key->setHidden(false);
        if (strip) setFrameOrigin(*strip, 146, width);
    }
    // The table begins at the strip's bottom; with the strip gone it begins at 0.
    const double m = strip ? strip->frame().y() + strip->frame().height() : 0;
    // Example: a strip at 146 that is 40 high gives m = 186 and a table height of mainFrme's
    // height minus 235.
    _tableView->setFrame({mainFrme.x(), m, mainFrme.width(), mainFrme.height() - m - kDockHeight});
}

void MinesController::takeRows(const nlohmann::json& rows, bool firstPage) {
    auto models = kit::modelsFromArray<Mine>(rows);
    // The first page replaces the rows; any later page appends to them.
    if (firstPage) dealsList.clear();
    dealsList.insert(dealsList.end(), models.begin(), models.end());
}

void MinesController::showEmptyHistory() {
    auto empty = bottomView.lock();
    if (!empty) return;
    // Rows present hide the view; with none it takes the table's frame and is raised above it.
    empty->setHidden(!dealsList.empty());
    if (dealsList.empty()) {
        empty->setFrame(_tableView->frame());
        view()->bringSubviewToFront(empty.get());
    }
}

int MinesController::tableViewNumberOfRowsInSection(ui::TableView* /*tableView*/, int /*section*/) {
    return static_cast<int>(dealsList.size());
}

std::shared_ptr<ui::TableViewCell> MinesController::tableViewCellForRowAtIndexPath(
    ui::TableView* tableView, const ui::IndexPath& indexPath) {
    // Rows reuse cells under MineCell's identifier.
    auto cell = dequeueCell<MineCell>(*tableView, MineCell::kReuseIdentifier);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row past dealsList gets the cell without its content set.
    if (row < dealsList.size()) cell->setCellContent(dealsList[row]);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

double MinesController::tableViewHeightForRowAtIndexPath(ui::TableView* /*tableView*/,
                                                         const ui::IndexPath& /*indexPath*/) {
    // Every row is 44 high.
    return 44;
}
