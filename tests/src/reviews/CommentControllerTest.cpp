// The reviews tab as a clerk uses it: the kind menu, each kind's rows, a kind switch while a
// page is loading, and a row that opens its item's reviews.
#include "ReviewFixture.h"

#include "LongTexts.h"

#include "support/ReplyGate.h"

#include "base/Text.h"
#include "gfx/TextLayout.h"
#include "reviews/CommentListCell.h"
#include "shell/LoginController.h"
#include "shell/MainController.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"

namespace {

using nlohmann::json;

// Adds helpers on top of ReviewFixture for the list screen: finding a row's cell and choosing a
// kind through the menu.
class CommentControllerTest : public ReviewFixture {
protected:
    // The controller holds the table weakly. A null cell means the table is gone or the row isn't
    // laid out.
    std::shared_ptr<CommentListCell> row(int index) {
        auto table = list()->commentTableView.lock();
        return table ? cellAt<CommentListCell>(*table, index) : nullptr;
    }
    // Opens the kind menu from the bar button, taps the kind's menu row and settles until its
    // requests are answered. An ASSERT here returns from this helper only, so the calling test
    // keeps running after a failure.
    void chooseKind(int kind) {
        ASSERT_TRUE(driver.tap(*list()->navigationItem()->rightBarButtonItem()->customView()))
            << driver.describe();
        ASSERT_TRUE(driver.tap(CommentKind::of(kind)->menuRow)) << driver.describe();
        settle();
    }
};

TEST_F(CommentControllerTest, TheTabOpensOnDealsAndTheMenuTogglesUnderTheBarButton) {
    launchOnTab();
    EXPECT_EQ(list()->title(), "消费点评列表");
    // Exactly one list request is made for the first appearance, so showing the tab doesn't both
    // load and refresh.
    const auto lists = server.requestsFor("biz_dealr", "");
    ASSERT_EQ(lists.size(), 1u) << "one request for the first appearance";
    EXPECT_EQ(lists[0].param("page"), "1");
    EXPECT_EQ(list()->dealList.size(), 10u);

    const auto& menu = *list()->_verifyMenuListView;
    const double W = ui::Screen::mainScreen().bounds().width();
    EXPECT_FALSE(driver.isVisible(menu));
    auto barButton = list()->navigationItem()->rightBarButtonItem()->customView();
    ASSERT_TRUE(driver.tap(*barButton));
    EXPECT_TRUE(driver.isVisible(menu));
    // The menu is 127 by 100, 10 points in from the screen's right edge, so x = W - 137.
    EXPECT_EQ(menu.frame(), (gfx::Rect{W - 137, 5, 127, 100}));
    ASSERT_TRUE(driver.tap(*barButton));
    EXPECT_FALSE(driver.isVisible(menu));

    // Choosing a kind hides the menu, retitles the list and starts that kind's list over at page
    // 1.
    chooseKind(3);
    EXPECT_FALSE(driver.isVisible(menu));
    EXPECT_EQ(list()->title(), "门店评价列表");
    EXPECT_EQ(server.last("biz_storer", "")->param("page"), "1");
    ASSERT_TRUE(driver.tap(*barButton));
    EXPECT_TRUE(driver.isVisible(menu)) << "one tap shows it again after a choice";
}

TEST_F(CommentControllerTest, EachKindsRowShowsItsOwnTextsOnFramesThatSurviveReuse) {
    shop.setItems(0, {{{"id", 7},
                       {"sub_name", "双人超值套餐"},
                       {"avg_point", 4.6},
                       {"current_price", 12.6},
                       {"dp_count", "25"}}});
    launchOnTab();
    // For each kind, a case gives the texts, the red run's length, and how far the second label,
    // label2 and dp_count move from a freshly loaded cell. A score of 4.6 shows as 5 and a price
    // of 12.6 as ￥13. The red run covers only the figure: 2 units for 25, 1 for 8.
    struct Case {
        int kind;
        const char* name;
        const char* score;
        const char* label2;
        const char* dpCount;
        std::size_t red;  // UTF-16 units of the figure in red
        const char* label1;
        bool second;
        const char* secondText;
        double secondDx, label2Dw, dpCountDx;
    } cases[] = {
        {0, "双人超值套餐", "5", "已    有:", "25 人点评", 2, "￥13", false, "", 0, 0, 0},
        {1, "满100减20优惠劵", "4", "已    有:", "12 人下载", 2, "还剩余 :", true, "88 张", 60, 0, 0},
        {2, "周末亲子烘焙课", "0", "已    有:", "8 人报名", 1, "还剩余 :", true, "20 名额", 60, 0, 0},
        {3, "巷口小馆（总店）", "4", "人均消费:", "35 元", 2, "好评率 :", true, "98 %", 60, 30, 20},
        {0, "双人超值套餐", "5", "已    有:", "25 人点评", 2, "￥13", false, "", 0, 0, 0},
    };
    // A cell loaded straight from the layout gives the base frames. The last deals case then
    // checks that frames widened for a store row are put back when the cell is reused.
    auto fresh = CommentListCell::fromLayout();
    const gfx::Rect secondFrame = fresh->current_price.lock()->frame();
    const gfx::Rect label2Frame = fresh->label2.lock()->frame();
    const gfx::Rect dpCountFrame = fresh->dp_count.lock()->frame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Deals are always chosen through the menu, in the first case and after stores. Other
        // kinds are chosen only when not already shown.
        if (c.kind != list()->commentSelect || c.kind == 0) chooseKind(c.kind);
        auto cell = row(0);
        ASSERT_TRUE(cell) << driver.describe();
        EXPECT_EQ(cell->sort, c.kind);
        EXPECT_EQ(text(cell->sub_name), c.name);
        EXPECT_EQ(text(cell->avg_point), c.score);
        EXPECT_EQ(text(cell->label2), c.label2);
        EXPECT_EQ(text(cell->dp_count), c.dpCount);
        // The figure's colour is carried by one attributed run that starts at the first unit.
        const auto& runs = cell->dp_count.lock()->attributedText()->runs;
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].start, 0u);
        EXPECT_EQ(runs[0].length, c.red);
        EXPECT_EQ(runs[0].color, gfx::Color::redColor());
        EXPECT_EQ(text(cell->label1), c.label1) << "set for every kind";
        auto second = cell->current_price.lock();
        EXPECT_EQ(second->isHidden(), !c.second);
        EXPECT_EQ(second->text(), c.secondText);
        EXPECT_EQ(second->frame().x(), secondFrame.x() + c.secondDx);
        EXPECT_EQ(cell->label2.lock()->frame().width(), label2Frame.width() + c.label2Dw);
        EXPECT_EQ(cell->dp_count.lock()->frame().x(), dpCountFrame.x() + c.dpCountDx);
        auto score = cell->avg_point.lock();
        // The word label sits 10 points after the score text's width in the 48-point system font,
        // and 20 below the score's top. Scores of different widths therefore place it differently.
        const double wordX =
            score->frame().x() + gfx::measureText(c.score, gfx::Font::systemFont(48)).width + 10;
        EXPECT_EQ(cell->soureWorldLabel.lock()->frame().x(), wordX);
        EXPECT_EQ(cell->soureWorldLabel.lock()->frame().y(), score->frame().y() + 20);
    }
}

// Every text field of a coupon row is the long text, so the name and both figures must come out
// cut.
TEST_F(CommentControllerTest, LongTextsOfARowAreShownCut) {
    const std::string huge = longtexts::longText();
    shop.setItems(
        1, {{{"id", 41}, {"name", huge}, {"avg_point", 4.5}, {"user_count", huge}, {"total_num", huge}}});
    launchOnTab();
    chooseKind(1);
    auto cell = row(0);
    ASSERT_TRUE(cell) << driver.describe();
    EXPECT_TRUE(longtexts::isShownCut(text(cell->sub_name)));
    const std::string figures = text(cell->dp_count);
    // The cut figure keeps its unit after it. The red run spans exactly the cut figure's
    // kShownTextLength units, its ellipsis included.
    EXPECT_TRUE(base::endsWith(figures, "… 人下载"));
    EXPECT_EQ(cell->dp_count.lock()->attributedText()->runs.at(0).length, MyTool::kShownTextLength)
        << "the red figure is the cut one";
    EXPECT_TRUE(longtexts::isShownCut(text(cell->current_price)));
}

// A late page of the former kind must not be added after a switch. Deals page 2 is held on a gate
// until the coupon rows are in.
TEST_F(CommentControllerTest, AKindSwitchDuringALoadMoreShowsNoRowOfTheFormerKind) {
    launchOnTab();
    ASSERT_EQ(list()->dealList.size(), 10u);
    // Page 2 of the deals is held back; meanwhile the clerk switches to coupons.
    support::ReplyGate gate;
    // Only page 2 is held; page 1 and any other deals request is answered from the fixture at
    // once.
    server.replyWith("biz_dealr", "", [this, held = gate.held()](const support::Request& request) {
        if (request.param("page") != "2") return support::Response::json(shop.listReply(0, request));
        held.wait();
        return support::Response::json({{"ctl", "biz_dealr"},
                                        {"is_auth", 1},
                                        {"page", {{"page", 2}, {"page_total", 2}}},
                                        {"item", {{{"id", 99}, {"sub_name", "迟到的套餐"}}}}});
    });
    auto table = list()->commentTableView.lock();
    // The table is scrolled to its end so the pull-up asks for the next page rather than
    // refreshing.
    table->setContentOffset(table->maxContentOffset());
    const std::size_t sent = server.requestCount();
    ASSERT_TRUE(driver.pullUp(*table, 400));
    // Waited for on the server: the held reply wakes nothing here.
    ASSERT_TRUE(server.waitForRequests(sent + 1));
    EXPECT_EQ(server.requestsFor("biz_dealr", "").back().param("page"), "2");
    ASSERT_TRUE(driver.tap(*list()->navigationItem()->rightBarButtonItem()->customView()));
    ASSERT_TRUE(driver.tap("优惠劵评价"));
    // The switch clears the rows before the new kind's page has answered.
    EXPECT_TRUE(list()->dealList.empty()) << "the former kind's rows go at once";
    // The coupons come while the deals' page 2 is still held.
    ASSERT_TRUE(driver.runUntil([&] { return !list()->dealList.empty(); }));
    ASSERT_EQ(list()->dealList.size(), 1u);
    gate.open();
    settle();
    // Opening the gate lets deals page 2 arrive. The list keeps its one coupon row and logs the
    // drop.
    ASSERT_EQ(list()->dealList.size(), 1u);
    EXPECT_EQ(kindOf(list()->dealList[0]), 1);
    EXPECT_FALSE(driver.isShown("迟到的套餐"));
    EXPECT_TRUE(driver.isShown("满100减20优惠劵")) << "the new kind's rows from the top";
    EXPECT_TRUE(log.contains("list reply dropped"));
}

TEST_F(CommentControllerTest, ARowOpensItsItemsReviewsAndComingBackReloadsPageOne) {
    // Two store rows: one with a numeric id, and one whose string id is beyond the integers a
    // double holds exactly. That id must reach the detail screen digit for digit.
    shop.setItems(3, {{{"id", 42}, {"name", "巷口小馆（总店）"}, {"avg_point", 3.5}},
                      {{"id", "9007199254740993"}, {"name", "远方的店"}, {"avg_point", 5}}});
    launchOnTab();
    chooseKind(3);
    for (const auto& [index, id] : {std::pair{0, "42"}, std::pair{1, "9007199254740993"}}) {
        SCOPED_TRACE(id);
        const std::size_t lists = server.requestsFor("biz_storer", "").size();
        ASSERT_TRUE(driver.tap(*row(index)));
        settle();
        auto detail = top<CommentDetailController>();
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->id, id);
        EXPECT_EQ(detail->type, 3);
        // Popping back makes exactly one new page-1 request, counted from just before the tap.
        tab().popViewControllerAnimated(false);
        settle();
        EXPECT_EQ(server.requestsFor("biz_storer", "").size(), lists + 1) << "page 1 once, on coming back";
        EXPECT_EQ(server.requestsFor("biz_storer", "").back().param("page"), "1");
    }
}

// Choosing the kind already shown still sends a request. When that request fails, the alert shows
// and the earlier rows are kept rather than cleared first.
TEST_F(CommentControllerTest, ChoosingTheKindShownKeepsItsRowsWhenTheRequestFails) {
    launchOnTab();
    ASSERT_EQ(list()->dealList.size(), 10u);
    server.replyOnceRaw("biz_dealr", "", support::Response::error());
    chooseKind(0);
    EXPECT_EQ(takeAlert(), "服务器访问失败");
    EXPECT_EQ(list()->dealList.size(), 10u) << "the rows stay under the failure";
    EXPECT_TRUE(row(0));
}

// A list reply with biz_user_status 0 presents a navigation controller rooted in the sign-in
// screen.
TEST_F(CommentControllerTest, AListReplyThatEndsTheSignInBringsUpTheSignInScreen) {
    launchOnTab();
    server.replyOnce("biz_dealr", "", {{"ctl", "biz_dealr"}, {"biz_user_status", 0}, {"info", "请先登录"}});
    list()->headerRereshing();
    settle();
    auto shown = appDelegate()->mainController()->presentedViewController();
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shown);
    ASSERT_TRUE(nav);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginController>(nav->viewControllers().front()));
    // Nothing is presented on top of the sign-in, so it shows once and is not stacked.
    EXPECT_FALSE(shown->presentedViewController()) << "one sign-in screen";
}

// The cases run in order on one list, so each count follows from the one before. Under the banner
// the 10 rows stay; is_auth 2 takes its one row; a null item keeps that row; rows that are not
// objects empty the list; and odd values give one row again.
TEST_F(CommentControllerTest, ARefusedOrOddListKeepsTheRowsAndNeverCrashes) {
    launchOnTab();
    ASSERT_EQ(list()->dealList.size(), 10u);
    struct Case {
        const char* name;
        json reply;
        bool banner;
        std::size_t rows;  // after the reply
    } cases[] = {
        {"no is_auth: the banner, the rows stay",
         {{"ctl", "biz_dealr"}, {"page", {{"page", 1}}}, {"item", json::array()}},
         true,
         10},
        {"is_auth 2 is let through",
         {{"ctl", "biz_dealr"}, {"is_auth", 2}, {"page", {{"page", 1}}}, {"item", {{{"id", 1}}}}},
         false,
         1},
        {"no rows: kept",
         {{"ctl", "biz_dealr"}, {"is_auth", 1}, {"page", {{"page", 1}}}, {"item", nullptr}},
         false,
         1},
        {"rows that are no objects",
         {{"ctl", "biz_dealr"}, {"is_auth", 1}, {"page", {{"page", 1}}}, {"item", {1, "x", nullptr}}},
         false,
         0},
        {"odd values",
         {{"ctl", "biz_dealr"},
          {"is_auth", "1"},
          {"page", {{"page", "1"}}},
          {"item", {{{"id", {1}}, {"sub_name", 5}, {"avg_point", "abc"}, {"current_price", nullptr}}}}},
         false,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.replyOnce("biz_dealr", "", c.reply);
        const std::size_t sent = server.requestsFor("biz_dealr", "").size();
        list()->headerRereshing();
        // The wait is on the server's request count, since the reply is in by then and the banner
        // can be checked at once.
        ASSERT_TRUE(waitForRequests("biz_dealr", "", sent + 1));
        EXPECT_EQ(driver.isShown("没有操作验证权限"), c.banner);
        driver.advance(base::Millis{1200});
        EXPECT_EQ(list()->dealList.size(), c.rows);
        if (!list()->dealList.empty()) {
            EXPECT_TRUE(row(0));
        }
    }
    // The last row's odd values are coerced for display: a numeric sub_name shows as "5", an
    // unparsable point as "0", and a null price as ￥0.
    EXPECT_EQ(text(row(0)->sub_name), "5");
    EXPECT_EQ(text(row(0)->avg_point), "0");
    EXPECT_EQ(text(row(0)->label1), "￥0");
}

}  // namespace
