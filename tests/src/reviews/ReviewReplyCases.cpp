// The reply-fuzz cases of the reviews tab, for each of its four kinds: the list of reviewed
// items (deals on the tab's first appearance, the others after a kind switch), a page of an
// item's reviews under its summary, and the merchant's reply, with the review shop answering
// everything else.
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

std::shared_ptr<CommentController> listScreen(ReplyFuzzApp& app) {
    auto* nav = app.tab(kTab);
    return nav ? std::dynamic_pointer_cast<CommentController>(nav->viewControllers().front()) : nullptr;
}

// The first row of the kind's list in the review shop.
std::int64_t firstItem(int kind) {
    constexpr std::int64_t kFirst[] = {ReviewShop::kDinner, 41, 61, 42};
    return kFirst[kind];
}

// Signed in, the review shop answering; the tab shown when `show`.
void arrangeShop(ReplyFuzzApp& app, ReviewShop& shop, bool show) {
    shop.install(app.server);
    app.answerNoStores();
    app.launchSignedIn();
    if (show) app.showTab(kTab);
}

// The list shown again from wherever the tab is: the tab shown, or the list pulled down.
void showList(ReplyFuzzApp& app) {
    auto list = listScreen(app);
    if (!list || !list->isViewLoaded() || !list->view()->window()) {
        app.showTab(kTab);
        return;
    }
    if (auto* nav = app.tab(kTab); nav && nav->viewControllers().size() > 1) {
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
    auto* nav = app.tab(kTab);
    if (nav && nav->isViewLoaded() && app.driver.isVisible(*nav->view())) return false;
    app.showTab(kTab);
    return true;
}

// The kind chosen in the list's menu, which asks for its page 1.
void chooseKind(ReplyFuzzApp& app, int kind) {
    frontTab(app);
    auto list = listScreen(app);
    if (!list) return;
    app.driver.tap(*list->navigationItem()->rightBarButtonItem()->customView());
    app.driver.tap(CommentKind::of(kind)->menuRow);
}

// The kind's list asked for again: shown again when it is the kind on the list, chosen in
// the menu when it is not.
void sendList(ReplyFuzzApp& app, int kind) {
    auto list = listScreen(app);
    if (!list) return;
    if (list->commentSelect == kind) return showList(app);
    chooseKind(app, kind);
}

// The reviews of the kind's first row: opened by a tap on it, or pulled down again when
// they are shown.
void openFirstItem(ReplyFuzzApp& app, int kind) {
    if (frontTab(app) && app.top<CommentDetailController>(kTab)) return;
    if (auto detail = app.top<CommentDetailController>(kTab)) {
        app.driver.pullDown(*detail->_myTableView, 200);
        return;
    }
    auto list = listScreen(app);
    if (!list) return;
    if (list->commentSelect != kind) {
        chooseKind(app, kind);
        app.settle();
    }
    auto table = list->commentTableView.lock();
    if (!table) return;
    table->layoutIfNeeded();
    if (auto cell = table->cellForRowAtIndexPath(ui::IndexPath{0, 0})) app.driver.tap(*cell);
}

// The kind's first item opened, its reviews those of the review shop's dinner.
void arrangeItem(ReplyFuzzApp& app, int kind) {
    auto& shop = app.keep<ReviewShop>();
    shop.setReviews(kind, firstItem(kind), shop.reviews(0, ReviewShop::kDinner));
    arrangeShop(app, shop, true);
    openFirstItem(app, kind);
    app.settle();
    app.driver.advance(base::Millis{500});  // the push runs out
}

// The reply dialog of the review in row 1 (which has no reply yet), its text replaced and
// sent.
void sendReply(ReplyFuzzApp& app, int kind) {
    frontTab(app);
    if (!app.top<CommentDetailController>(kTab)) {
        openFirstItem(app, kind);
        app.settle();
        app.driver.advance(base::Millis{500});  // the push runs out
    }
    auto detail = app.top<CommentDetailController>(kTab);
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

// What the cases of a kind are named after, its first row as the list sends it, and the
// text the row shows.
struct Kind {
    const char* name;
    json row;
    const char* shown;
};

const Kind kKinds[] = {
    {"",
     {{"id", 7}, {"sub_name", "双人晚餐"}, {"avg_point", 4.5}, {"current_price", 128}, {"dp_count", "13"}},
     "双人晚餐"},
    {"Coupon",
     {{"id", 41}, {"name", "满100减20优惠劵"}, {"avg_point", 4.5}, {"user_count", "12"}, {"total_num", "88"}},
     "满100减20优惠劵"},
    {"Event",
     {{"id", 61}, {"name", "周末亲子烘焙课"}, {"avg_point", 3}, {"submit_count", "8"}, {"total_count", "20"}},
     "周末亲子烘焙课"},
    {"Store",
     {{"id", 42}, {"name", "滨江店"}, {"avg_point", 3.5}, {"ref_avg_price", "35"}, {"good_rate", "98"}},
     "滨江店"},
};

json listReply(int kind) {
    return {{"ctl", ReviewShop::kCtls[kind]},
            {"biz_user_status", 1},
            {"is_auth", 1},
            {"page", {{"page", 1}, {"page_total", 1}}},
            {"item", {kKinds[kind].row}}};
}

json pageReply(int kind) {
    return {{"ctl", ReviewShop::kCtls[kind]},
            {"act", ReviewShop::kPageActs[kind]},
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
}

json replyReply(int kind) {
    return {{"ctl", ReviewShop::kCtls[kind]},
            {"act", "do_reply_dp"},
            {"biz_user_status", 1},
            {"status", 1},
            {"info", "回复成功"}};
}

// Every kind's list, a page of its first item's reviews, and a reply to one of them.
std::vector<ReplyCase> kindCases() {
    std::vector<ReplyCase> out;
    for (int kind = 0; kind < CommentKind::kCount; ++kind) {
        const std::string name = kKinds[kind].name;
        const std::string shown = kKinds[kind].shown;
        out.push_back({
            .name = "Review" + name + "List",
            .ctl = ReviewShop::kCtls[kind],
            .reply = listReply(kind),
            // The deals' list asks for its page on the tab's first appearance.
            .arrange = [kind](ReplyFuzzApp& app) { arrangeShop(app, app.keep<ReviewShop>(), kind != 0); },
            .send = [kind](ReplyFuzzApp& app) { sendList(app, kind); },
            .succeeded = [shown](ReplyFuzzApp& app) { return listShows(app, 1, shown); },
        });
        out.push_back({
            .name = "Review" + name + "Page",
            .ctl = ReviewShop::kCtls[kind],
            .act = ReviewShop::kPageActs[kind],
            .reply = pageReply(kind),
            .arrange = [](ReplyFuzzApp& app) { arrangeShop(app, app.keep<ReviewShop>(), true); },
            .send = [kind](ReplyFuzzApp& app) { openFirstItem(app, kind); },
            .succeeded =
                [](ReplyFuzzApp& app) {
                    auto detail = app.top<CommentDetailController>(kTab);
                    return detail && detail->dealList.size() == 1 &&
                           app.driver.isShown("菜品很新鲜，下次还来") &&
                           detail->_headView->scoreLabel.lock()->text() == "4.3";
                },
        });
        out.push_back({
            .name = "Review" + name + "Reply",
            .ctl = ReviewShop::kCtls[kind],
            .act = "do_reply_dp",
            .reply = replyReply(kind),
            .arrange = [kind](ReplyFuzzApp& app) { arrangeItem(app, kind); },
            .send = [kind](ReplyFuzzApp& app) { sendReply(app, kind); },
            .succeeded =
                [kind](ReplyFuzzApp& app) {
                    // A stored reply keeps no text for another try and asks for page 1 again.
                    auto detail = app.top<CommentDetailController>(kTab);
                    if (!detail || detail->keptText(kRepliedReview) || detail->isReplyInFlight())
                        return false;
                    bool reloaded = false;
                    for (const auto& request : app.server.requests()) {
                        if (request.act() == "do_reply_dp") reloaded = false;
                        if (request.act() == ReviewShop::kPageActs[kind] && request.param("page") == "1")
                            reloaded = true;
                    }
                    return reloaded;
                },
        });
    }
    return out;
}

const ReplyCases cases(kindCases());

}  // namespace
