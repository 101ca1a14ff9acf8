// The reply-fuzz cases of the reviews tab: the list of reviewed items (deals, and stores
// after a kind switch), a page of an item's reviews under its summary, and the merchant's
// reply, with the review shop answering everything else.
#include "ReplyFuzz.h"

#include "ReviewShop.h"
#include "reviews/CommentController.h"
#include "reviews/CommentDetailCell.h"
#include "reviews/CommentDetailController.h"
#include "reviews/CommentKind.h"
#include "reviews/HeadView.h"
#include "shell/MainController.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace {

using nlohmann::json;

constexpr int kTab = 1;
constexpr const char* kReplyText = "感谢光临，欢迎再来";
constexpr std::int64_t kRepliedReview = 101;  // the review shop's row 1, without a reply

ui::NavigationController* tab(ReplyFuzzApp& app) {
    auto main = app.mainController();
    if (!main) return nullptr;
    return dynamic_cast<ui::NavigationController*>(main->childViewControllers().at(kTab).get());
}

std::shared_ptr<CommentController> listScreen(ReplyFuzzApp& app) {
    auto* nav = tab(app);
    return nav ? std::dynamic_pointer_cast<CommentController>(nav->viewControllers().front()) : nullptr;
}

std::shared_ptr<CommentDetailController> detailScreen(ReplyFuzzApp& app) {
    auto* nav = tab(app);
    return nav ? std::dynamic_pointer_cast<CommentDetailController>(nav->topViewController()) : nullptr;
}

// Signed in, the review shop answering; the tab shown when `show`.
void arrangeShop(ReplyFuzzApp& app, bool show) {
    app.keep<ReviewShop>().install(app.server);
    app.server.reply(
        "biz_dealv", "",
        {{"ctl", "biz_dealv"}, {"biz_user_status", 1}, {"is_auth", 1}, {"location_list", json::array()}});
    app.presetSignedIn();
    app.launch();
    app.settle();
    if (show) app.showTab(kTab);
}

// The list shown again from wherever the tab is: the tab shown, or the list pulled down.
void showList(ReplyFuzzApp& app) {
    auto list = listScreen(app);
    if (!list || !list->isViewLoaded() || !list->view()->window()) {
        app.showTab(kTab);
        return;
    }
    if (auto* nav = tab(app); nav && nav->viewControllers().size() > 1) {
        nav->popToRootViewControllerAnimated(false);  // its appearance asks for page 1
        return;
    }
    if (auto table = list->commentTableView.lock()) app.driver.pullDown(*table, 200);
}

bool listShows(ReplyFuzzApp& app, std::size_t rows, const std::string& name) {
    auto list = listScreen(app);
    return list && list->dealList.size() == rows && app.driver.isShown(name);
}

// The reviews tab in front (a sign-in goes back to the first tab); true when it had to be
// brought there, which makes its top screen appear and ask for its page again.
bool frontTab(ReplyFuzzApp& app) {
    auto* nav = tab(app);
    if (nav && nav->isViewLoaded() && app.driver.isVisible(*nav->view())) return false;
    app.showTab(kTab);
    return true;
}

// The reviews of the list's first row: opened by a tap on it, or pulled down again when
// they are shown.
void openFirstItem(ReplyFuzzApp& app) {
    if (frontTab(app) && detailScreen(app)) return;
    if (auto detail = detailScreen(app)) {
        app.driver.pullDown(*detail->_myTableView, 200);
        return;
    }
    auto list = listScreen(app);
    auto table = list ? list->commentTableView.lock() : nullptr;
    if (!table) return;
    table->layoutIfNeeded();
    if (auto cell = table->cellForRowAtIndexPath(ui::IndexPath{0, 0})) app.driver.tap(*cell);
}

// The reply dialog of the review in row 1 (which has no reply yet), its text replaced and
// sent.
void sendReply(ReplyFuzzApp& app) {
    frontTab(app);
    if (!detailScreen(app)) {
        openFirstItem(app);
        app.settle();
        app.driver.advance(base::Millis{500});  // the push runs out
    }
    auto detail = detailScreen(app);
    if (!detail) return ADD_FAILURE() << "no review detail screen";
    detail->_myTableView->scrollToRowAtIndexPath(ui::IndexPath{0, 1}, ui::TableViewScrollPosition::Top,
                                                 false);
    detail->_myTableView->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<CommentDetailCell>(
        detail->_myTableView->cellForRowAtIndexPath(ui::IndexPath{0, 1}));
    if (!cell) return ADD_FAILURE() << "no review in row 1";
    if (!app.driver.tap(cell->_replayBtn->isHidden() ? *cell->_updateBtn : *cell->_replayBtn)) {
        return ADD_FAILURE() << "the reply button takes no tap:\n" << app.driver.describe();
    }
    auto alert = app.driver.alert();
    auto field = alert ? alert->view->textFieldAtIndex(0) : nullptr;
    if (!field || !app.driver.tap(*field))
        return ADD_FAILURE() << "no reply dialog:\n" << app.driver.describe();
    app.driver.deleteBackward(static_cast<int>(field->text().size()) + 1);
    app.driver.type(kReplyText);
    app.driver.tapAlertButton("确定");
}

const json kListReply = {{"ctl", "biz_dealr"},
                         {"biz_user_status", 1},
                         {"is_auth", 1},
                         {"page", {{"page", 1}, {"page_total", 1}}},
                         {"item",
                          {{{"id", 7},
                            {"sub_name", "双人晚餐"},
                            {"avg_point", 4.5},
                            {"current_price", 128},
                            {"dp_count", "13"}}}}};

const json kStoreListReply = {
    {"ctl", "biz_storer"},
    {"biz_user_status", 1},
    {"is_auth", 1},
    {"page", {{"page", 1}, {"page_total", 1}}},
    {"item",
     {{{"id", 42}, {"name", "滨江店"}, {"avg_point", 3.5}, {"ref_avg_price", "35"}, {"good_rate", "98"}}}}};

const json kPageReply = {{"ctl", "biz_dealr"},
                         {"act", "dealr_dp_list"},
                         {"biz_user_status", 1},
                         {"is_auth", 1},
                         {"buy_dp_avg", "4.3"},
                         {"buy_dp_sum", 1},
                         {"star_5", 1},
                         {"star_dp_width_5", 62.5},
                         {"page", {{"page", 1}, {"page_total", 1}}},
                         {"item",
                          {{{"id", 300},
                            {"user_name", "李娜"},
                            {"point", 4.5},
                            {"create_time", "2015-03-12 18:30"},
                            {"content", "菜品很新鲜，下次还来"},
                            {"reply_content", "谢谢"},
                            {"images", {"/p/none.png"}}}}}};

const json kReplyReply = {{"ctl", "biz_dealr"},
                          {"act", "do_reply_dp"},
                          {"biz_user_status", 1},
                          {"status", 1},
                          {"info", "回复成功"}};

const ReplyCases cases({
    {
        .name = "ReviewList",
        .ctl = "biz_dealr",
        .reply = kListReply,
        .arrange = [](ReplyFuzzApp& app) { arrangeShop(app, false); },
        .send = showList,
        .succeeded = [](ReplyFuzzApp& app) { return listShows(app, 1, "双人晚餐"); },
    },
    {
        .name = "ReviewStoreList",
        .ctl = "biz_storer",
        .reply = kStoreListReply,
        .arrange = [](ReplyFuzzApp& app) { arrangeShop(app, true); },
        .send =
            [](ReplyFuzzApp& app) {
                auto list = listScreen(app);
                if (!list) return;
                if (list->commentSelect == 3) return showList(app);
                app.driver.tap(*list->navigationItem()->rightBarButtonItem()->customView());
                app.driver.tap(CommentKind::of(3)->menuRow);
            },
        .succeeded = [](ReplyFuzzApp& app) { return listShows(app, 1, "滨江店"); },
    },
    {
        .name = "ReviewPage",
        .ctl = "biz_dealr",
        .act = "dealr_dp_list",
        .reply = kPageReply,
        .arrange = [](ReplyFuzzApp& app) { arrangeShop(app, true); },
        .send = openFirstItem,
        .succeeded =
            [](ReplyFuzzApp& app) {
                auto detail = detailScreen(app);
                return detail && detail->dealList.size() == 1 && app.driver.isShown("菜品很新鲜，下次还来") &&
                       detail->_headView->scoreLabel.lock()->text() == "4.3";
            },
    },
    {
        .name = "ReviewReply",
        .ctl = "biz_dealr",
        .act = "do_reply_dp",
        .reply = kReplyReply,
        .arrange =
            [](ReplyFuzzApp& app) {
                arrangeShop(app, true);
                openFirstItem(app);
                app.settle();
                app.driver.advance(base::Millis{500});  // the push runs out
            },
        .send = sendReply,
        .succeeded =
            [](ReplyFuzzApp& app) {
                // A stored reply keeps no text for another try and asks for page 1 again.
                auto detail = detailScreen(app);
                if (!detail || detail->keptText(kRepliedReview) || detail->isReplyInFlight()) return false;
                bool reloaded = false;
                for (const auto& request : app.server.requests()) {
                    if (request.act() == "do_reply_dp") reloaded = false;
                    if (request.act() == "dealr_dp_list" && request.param("page") == "1") reloaded = true;
                }
                return reloaded;
            },
    },
});

}  // namespace
