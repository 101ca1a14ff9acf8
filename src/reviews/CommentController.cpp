/*
 * Runs the reviews list. viewDidLoad builds a PagedList whose request sends the ctl of the
 * selected kind and whose rows are converted with commentRowOf for that kind; it then builds the
 * kind menu, hidden under the bar. The bar button toggles the menu, and a menu button picks a kind
 * by its tag, retitles the screen and refreshes page 1. Every row uses one cell type at a fixed
 * height, and a tap pushes the detail screen with the row's id and kind. commentSelect is the
 * state that the request, the row conversion and the menu all share.
 */
#include "reviews/CommentController.h"

#include <nlohmann/json.hpp>

#include "core/BarButtonItemWend.h"
#include "core/GlobalVariables.h"
#include "core/MenuList.h"
#include "reviews/CommentDetailController.h"
#include "reviews/CommentListCell.h"
#include "shell/CellLoader.h"
#include "shell/PagedList.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace {

constexpr const char* kFirstTitle = "消费点评列表";
// Indexed by kind from 0; addVerifyMenuListView pairs each icon with the menu text of the same
// kind.
constexpr const char* kMenuIcons[CommentKind::kCount] = {"iconfont_tuangou.png", "iconfont_youhuijuan.png",
                                                         "iconfont_huodong.png", "iconfont_huodong.png"};

}  // namespace

CommentController::CommentController() = default;
CommentController::~CommentController() = default;

void CommentController::registerClass() {
    ui::ClassRegistrar<CommentController>("ViewController")
        .outlet("commentTableView", &CommentController::commentTableView);
}

void CommentController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    setTitle(kFirstTitle);
    _velnorApp = GlobalVariables::sharedInstance();
    _netHttp = std::make_shared<NetHttpManager>();
    dealList.clear();

    auto table = setUpListTable(commentTableView);

    PagedList::Config list;
    list.request = [this](RequestParams& params) {
        // Read each time a request is built, so a kind switch takes effect with the next request.
        params["ctl"] = std::string(CommentKind::of(commentSelect)->ctl);
    };
    list.takeRows = [this](const nlohmann::json& rows, bool firstPage) {
        // Page 1 replaces the rows and later pages append to them.
        if (firstPage) dealList.clear();
        for (const auto& row : rows) {
            // Entries that are not JSON objects are skipped. Each object is converted as the kind
            // selected when the reply is handled.
            if (row.is_object()) dealList.push_back(commentRowOf(commentSelect, row));
        }
    };
    _pagedList = std::make_unique<PagedList>(*this, table, _netHttp, std::move(list));
    setupRefresh();

    const double screenWidth = ui::Screen::mainScreen().bounds().width();
    // The menu is 127 wide with a 10-point right margin; on a 320-point screen x is 183.
    _verifyMenuListView = std::make_shared<ui::View>(gfx::Rect{screenWidth - 10 - 127, 5, 127, 100});
    _verifyMenuListView->setHidden(true);
    _verifyMenuListView->setBackgroundColor(gfx::Color::whiteColor());
    view()->addSubview(_verifyMenuListView);
    // This needs _verifyMenuListView to exist, so it runs after the view is made and added.
    addVerifyMenuListView();

    // Back to the first kind with the menu closed; viewWillAppear then asks for page 1 again.
    commentSelect = 0;
    _isLayoutSelected = true;
}

void CommentController::viewWillAppear(bool animated) {
    ScreenController::viewWillAppear(animated);
    setupRefresh();
    layoutBarButton();
}

void CommentController::setupRefresh() {
    if (_pagedList) _pagedList->setupRefresh();
}

void CommentController::headerRereshing() {
    _pagedList->headerRereshing();
}

void CommentController::footerRereshing() {
    _pagedList->footerRereshing();
}

void CommentController::loadNetData(std::int32_t page) {
    _pagedList->loadNetData(page);
}

void CommentController::requestDone(const nlohmann::json* reply, const HttpError* /*error*/) {
    _pagedList->handleReply(reply);
}

void CommentController::layoutBarButton() {
    navigationItem()->setRightBarButtonItem(BarButtonItemWend::itemWithIcon(
        "iconfont_liebiao", "", ui::TargetAction::member(this, &CommentController::verifyClick)));
}

void CommentController::addVerifyMenuListView() {
    std::vector<MenuList::Row> rows;
    for (std::int32_t kind = 0; kind < CommentKind::kCount; ++kind)
        rows.push_back({kMenuIcons[kind], CommentKind::of(kind)->menuRow});
    // The returned buttons are read by position 0 to 3, matching the kind order of the rows.
    const auto buttons = MenuList::addRows(*_verifyMenuListView, rows, 25, 3,
                                           ui::TargetAction::member(this, &CommentController::click));
    tugouCommentBtn = buttons[0];
    youhuiCommentBtn = buttons[1];
    activityCommentBtn = buttons[2];
    mengdianCommentBtn = buttons[3];
}

void CommentController::verifyClick() {
    // A true flag means the menu is closed. The first tap sets hidden to false and flips the flag
    // to false, and the next tap hides the menu again.
    _verifyMenuListView->setHidden(!_isLayoutSelected);
    _isLayoutSelected = !_isLayoutSelected;
}

void CommentController::click(ui::Button* sender) {
    if (!sender) return;
    // Tags start at 1, so tag 1 is kind 0; a tag for which CommentKind::of finds no kind is
    // ignored.
    const std::int32_t kind = sender->tag() - 1;
    if (!CommentKind::of(kind)) return;
    setTitle(CommentKind::of(kind)->listTitle);
    // Compared before commentSelect is overwritten, since only a real switch empties the rows.
    const bool otherKind = kind != commentSelect;
    commentSelect = kind;
    // A former kind's rows go at once; the rows of the kind shown stay until the reply.
    // Page 1 of this kind is asked for directly.
    if (otherKind) {
        dealList.clear();
        if (auto table = commentTableView.lock()) {
            table->reloadData();
            // Scrolls back to the top, so the new kind's first rows are in view when they arrive.
            table->setContentOffset(table->minContentOffset());
        }
    }
    // Asks for page 1 even when the same kind is picked again.
    _pagedList->headerRereshing();
    _verifyMenuListView->setHidden(true);
    // Closes the menu and resets the flag, so the next bar tap opens it again.
    _isLayoutSelected = true;
}

int CommentController::tableViewNumberOfRowsInSection(ui::TableView* /*tableView*/, int /*section*/) {
    return static_cast<int>(dealList.size());
}

double CommentController::tableViewHeightForRowAtIndexPath(ui::TableView* /*tableView*/,
                                                           const ui::IndexPath& /*indexPath*/) {
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> CommentController::tableViewCellForRowAtIndexPath(
    ui::TableView* tableView, const ui::IndexPath& indexPath) {
    auto cell = dequeueCell<CommentListCell>(*tableView, CommentListCell::kReuseIdentifier);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Only rows in range are filled; any other cell is returned as it was dequeued.
    if (row < dealList.size()) cell->setCellContent(dealList[row]);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

void CommentController::tableViewDidSelectRowAtIndexPath(ui::TableView* /*tableView*/,
                                                         const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= dealList.size()) return;
    auto detail = std::make_shared<CommentDetailController>();
    // The row's own kind goes with its id, so the detail screen shows reviews of that kind
    // whatever kind is selected now.
    detail->id = std::to_string(idOf(dealList[row]));
    detail->type = kindOf(dealList[row]);
    if (auto nav = navigationController()) nav->pushViewController(detail, true);
}
