#include "reviews/CommentController.h"

#include <nlohmann/json.hpp>

#include "core/BarButtonItemWend.h"
#include "core/GlobalVariables.h"
#include "core/MyTool.h"
#include "gfx/Image.h"
#include "reviews/CommentDetailController.h"
#include "reviews/CommentListCell.h"
#include "shell/PagedList.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace {

constexpr const char* kFirstTitle = "消费点评列表";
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

    auto table = commentTableView.lock();
    if (!table) {
        // Without its layout file the screen still lists.
        table = std::make_shared<ui::TableView>();
        view()->addSubview(table);
        commentTableView = table;
    }
    table->setDelegate(sharedAs<ui::Object>());
    table->setDataSource(sharedAs<ui::Object>());
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setBackgroundColor(gfx::Color::rgb255(240, 240, 240));

    PagedList::Config list;
    list.request = [this](RequestParams& params) {
        params["ctl"] = std::string(CommentKind::of(commentSelect)->ctl);
    };
    list.takeRows = [this](const nlohmann::json& rows, bool firstPage) {
        if (firstPage) dealList.clear();
        for (const auto& row : rows) {
            if (row.is_object()) dealList.push_back(commentRowOf(commentSelect, row));
        }
    };
    _pagedList = std::make_unique<PagedList>(*this, table, _netHttp, std::move(list));
    setupRefresh();

    const gfx::Rect app = ui::Screen::mainScreen().applicationFrame();
    view()->setFrame({app.x(), 0, app.width(), app.height() - 44});
    table->setFrame({app.x(), 0, app.width(), app.height() - 44});

    const double screenWidth = ui::Screen::mainScreen().bounds().width();
    _verifyMenuListView = std::make_shared<ui::View>(gfx::Rect{screenWidth - 10 - 127, 5, 127, 100});
    _verifyMenuListView->setHidden(true);
    _verifyMenuListView->setBackgroundColor(gfx::Color::whiteColor());
    view()->addSubview(_verifyMenuListView);
    addVerifyMenuListView();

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
    // Four rows of 25 points in a thin orange frame with orange dividers; each row's button
    // covers its icon and title.
    const gfx::Rect menu = _verifyMenuListView->frame();
    const double w = menu.width(), h = menu.height();
    const auto linePattern = gfx::Color::patternImage(
        MyTool::imageWithColor(gfx::Color::rgba(0.988, 0.435, 0.0275, 1), menu.size));
    const gfx::Rect lines[] = {{0, 0, 0.6, h},  {w, 0, 0.6, h},  {0, 0, w, 0.6}, {0, h, w, 0.6},
                               {0, 25, w, 0.6}, {0, 50, w, 0.6}, {0, 75, w, 0.6}};
    for (const auto& frame : lines) {
        auto line = std::make_shared<ui::View>(frame);
        line->setBackgroundColor(linePattern);
        _verifyMenuListView->addSubview(line);
    }
    for (std::int32_t kind = 0; kind < CommentKind::kCount; ++kind) {
        auto label = std::make_shared<ui::Label>(gfx::Rect{35, 25.0 * kind + 3, 100, 21});
        label->setText(CommentKind::of(kind)->menuRow);
        label->setFont(gfx::Font::systemFont(14));
        label->setTextColor(gfx::Color::rgb255(250, 114, 10));
        _verifyMenuListView->addSubview(label);
    }
    for (std::int32_t kind = 0; kind < CommentKind::kCount; ++kind) {
        auto icon = std::make_shared<ui::ImageView>(gfx::Image::named(kMenuIcons[kind]));
        icon->setFrame({8, 25.0 * kind + 3, 20, 20});
        _verifyMenuListView->addSubview(icon);
    }
    std::shared_ptr<ui::Button>* buttons[] = {&tugouCommentBtn, &youhuiCommentBtn, &activityCommentBtn,
                                              &mengdianCommentBtn};
    for (std::int32_t kind = 0; kind < CommentKind::kCount; ++kind) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setTag(kind + 1);
        button->setFrame({0, 25.0 * kind, w, 25});
        button->addTarget(this, &CommentController::click, ui::ControlEvent::TouchUpInside);
        _verifyMenuListView->addSubview(button);
        *buttons[kind] = button;
    }
}

void CommentController::verifyClick() {
    _verifyMenuListView->setHidden(!_isLayoutSelected);
    _isLayoutSelected = !_isLayoutSelected;
}

void CommentController::click(ui::Button* sender) {
    if (!sender) return;
    const std::int32_t kind = sender->tag() - 1;
    if (!CommentKind::of(kind)) return;
    setTitle(CommentKind::of(kind)->listTitle);
    commentSelect = kind;
    // The former kind's rows go at once, and page 1 of this kind is asked for directly.
    dealList.clear();
    if (auto table = commentTableView.lock()) {
        table->reloadData();
        table->setContentOffset(table->minContentOffset());
    }
    _pagedList->headerRereshing();
    _verifyMenuListView->setHidden(true);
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
    auto cell = std::dynamic_pointer_cast<CommentListCell>(
        tableView->dequeueReusableCellWithIdentifier(CommentListCell::kReuseIdentifier));
    if (!cell) cell = CommentListCell::fromLayout();
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < dealList.size()) cell->setCellContent(dealList[row]);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

void CommentController::tableViewDidSelectRowAtIndexPath(ui::TableView* /*tableView*/,
                                                         const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= dealList.size()) return;
    auto detail = std::make_shared<CommentDetailController>();
    detail->id = std::to_string(idOf(dealList[row]));
    detail->type = kindOf(dealList[row]);
    if (auto nav = navigationController()) nav->pushViewController(detail, true);
}
