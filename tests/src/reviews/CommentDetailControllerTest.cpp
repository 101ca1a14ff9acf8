// The reviews of one item as a clerk reads and answers them: the requests, the all/bad
// switch, the summary, the picture strip, the reply dialog and what a reply's answer does.
#include "ReviewFixture.h"

#include "LongTexts.h"

#include "support/ReplyGate.h"

#include "base/Text.h"
#include "kit/ImageLoader.h"
#include "reviews/CommentCellFrame.h"
#include "reviews/CommentDetailCell.h"
#include "reviews/CommentDetailItem.h"
#include "reviews/DockView.h"
#include "reviews/HeadView.h"
#include "reviews/LumoProgressView.h"
#include "shell/LoginController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace {

using nlohmann::json;

// Helpers for the detail screen: opening it for an item, reaching a row's cell, counting page
// requests, and driving the reply dialog.
class CommentDetailControllerTest : public ReviewFixture {
protected:
    // Pushes a detail screen for one kind and item without animation and settles, so its first
    // page has been handled when it returns.
    std::shared_ptr<CommentDetailController> open(int kind, std::int64_t item) {
        auto detail = std::make_shared<CommentDetailController>();
        detail->id = std::to_string(item);
        detail->type = kind;
        tab().pushViewController(detail, false);
        settle();
        return detail;
    }
    // Returns null when the table has no cell for the row, for example below the visible area.
    std::shared_ptr<CommentDetailCell> row(CommentDetailController& detail, int index) {
        return cellAt<CommentDetailCell>(*detail._myTableView, index);
    }
    // Counts the page requests of one kind, using the control and action the fixture lists for it.
    std::size_t pages(int kind) const {
        return server.requestsFor(ReviewShop::kCtls[kind], ReviewShop::kPageActs[kind]).size();
    }
    // Taps the row's reply or edit button and returns the dialog's field.
    std::shared_ptr<ui::TextField> openDialog(CommentDetailController& detail, int index) {
        // Scrolls the row to the top first so the table has a cell for it.
        detail._myTableView->scrollToRowAtIndexPath(ui::IndexPath{0, index}, ui::TableViewScrollPosition::Top,
                                                    false);
        auto cell = row(detail, index);
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        // A row with a reply hides the reply button, so the edit button opens the dialog instead.
        // Either way one dialog with a text field is expected.
        const auto& button = cell->_replayBtn->isHidden() ? cell->_updateBtn : cell->_replayBtn;
        EXPECT_TRUE(driver.tap(*button)) << driver.describe();
        auto alert = driver.alert();
        EXPECT_TRUE(alert);
        return alert ? alert->view->textFieldAtIndex(0) : nullptr;
    }
    // A pull-up at the end of the list: the next page.
    void loadMore(CommentDetailController& detail) {
        // The table is scrolled to its end so the pull-up loads the next page rather than
        // refreshing.
        auto& table = *detail._myTableView;
        table.setContentOffset(table.maxContentOffset());
        ASSERT_TRUE(driver.pullUp(table, 400));
    }
    void replaceText(ui::TextField& field, const std::string& text) {
        driver.tap(field);
        // Deletes one more unit than the field holds, so it is empty before the new text is typed.
        driver.deleteBackward(static_cast<int>(base::utf16Length(field.text())) + 1);
        driver.type(text);
    }
};

TEST_F(CommentDetailControllerTest, EachKindAsksForItsPagesWithTheOverlayUntilTheReply) {
    launchOnTab();
    const char* titles[] = {"消费评价详情", "优惠劵评价详情", "活动评价详情", "门店评价详情"};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        // Each kind's first page is answered 300 ms late with no rows, so the overlay can be
        // checked right after the push, before any answer.
        server.replyOnceRaw(ReviewShop::kCtls[kind], ReviewShop::kPageActs[kind],
                            support::Response::slow(std::chrono::milliseconds(300),
                                                    json{{"ctl", ReviewShop::kCtls[kind]},
                                                         {"act", ReviewShop::kPageActs[kind]},
                                                         {"biz_user_status", 1},
                                                         {"is_auth", 1},
                                                         {"page", {{"page", 1}, {"page_total", 0}}},
                                                         {"item", json::array()}}));
        // Counted before the push, so the wait below is for this screen's first request.
        const std::size_t asked = server.requestCount();
        auto detail = std::make_shared<CommentDetailController>();
        detail->id = "42";
        detail->type = kind;
        tab().pushViewController(detail, false);
        // Shown when the page is asked for; no reply can have come yet.
        EXPECT_TRUE(hudShowing(*detail));
        EXPECT_EQ(detail->title(), titles[kind]);
        ASSERT_TRUE(server.waitForRequests(asked + 1));
        const auto sent = server.requestsFor(ReviewShop::kCtls[kind], ReviewShop::kPageActs[kind]).front();
        // The first request asks for all reviews (is_bad 0), for the given item and for page 1.
        EXPECT_EQ(sent.param("is_bad"), "0");
        EXPECT_EQ(sent.param("data_id"), "42");
        EXPECT_EQ(sent.param("page"), "1");
        settle();
        // The overlay goes once the answer has been handled.
        EXPECT_FALSE(hudShowing(*detail));
        tab().popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(CommentDetailControllerTest, TheSwitchFiltersTheBadReviewsAndDropsTheFormerFiltersAnswer) {
    launchOnTab();
    auto detail = open(0, ReviewShop::kDinner);
    ASSERT_EQ(detail->dealList.size(), 10u);
    auto dock = detail->_dockView;
    auto all = dock->allCommentBtn.lock(), bad = dock->badCommentBtn.lock();
    auto marker = dock->hint.lock();
    EXPECT_TRUE(all->isSelected());
    // The marker sits 18 points left of the selected button's centre and follows the selection.
    EXPECT_EQ(marker->center().x, all->center().x - 18);

    ASSERT_TRUE(driver.tap("差评"));
    driver.advance(base::Millis{300});
    settle();
    EXPECT_TRUE(bad->isSelected());
    EXPECT_FALSE(all->isSelected());
    EXPECT_EQ(marker->center().x, bad->center().x - 18);
    // The filter becomes "1" and the next request starts again at page 1.
    EXPECT_EQ(detail->is_bad(), "1");
    const auto sent = server.last("biz_dealr", "dealr_dp_list");
    EXPECT_EQ(sent->param("is_bad"), "1");
    EXPECT_EQ(sent->param("page"), "1");
    ASSERT_FALSE(detail->dealList.empty());
    // Every row under the bad filter has a point under 3.
    for (const auto& frame : detail->dealList) EXPECT_LT(frame->commentDetail()->point, 3);

    // Back to all while the bad page is held: only the all page is shown.
    support::ReplyGate gate;
    // Now bad pages are held on the gate while all-review pages are answered at once. Switching
    // back to all must show the all page and drop the bad answer when it finally comes.
    server.replyWith("biz_dealr", "dealr_dp_list",
                     [this, held = gate.held()](const support::Request& request) {
                         if (request.param("is_bad") != "1")
                             return support::Response::json(shop.pageReply(0, request));
                         held.wait();
                         return support::Response::json({{"ctl", "biz_dealr"},
                                                         {"act", "dealr_dp_list"},
                                                         {"biz_user_status", 1},
                                                         {"is_auth", 1},
                                                         {"page", {{"page", 1}, {"page_total", 1}}},
                                                         {"item", {{{"id", 1}, {"content", "迟到的差评"}}}}});
                     });
    const std::size_t asked = server.requestCount();
    ASSERT_TRUE(driver.tap("差评"));
    // Waiting on the server between the taps makes sure the bad request is out before the switch
    // back.
    ASSERT_TRUE(server.waitForRequests(asked + 1));
    ASSERT_TRUE(driver.tap("全部评价"));
    ASSERT_TRUE(server.waitForRequests(asked + 2));
    // The all page arrives while the bad answer still waits.
    ASSERT_TRUE(driver.runUntil([&] { return detail->dealList.size() == 10; }));
    gate.open();
    settle();
    EXPECT_EQ(detail->is_bad(), "0");
    EXPECT_EQ(detail->dealList.size(), 10u);
    EXPECT_FALSE(driver.isShown("迟到的差评"));
}

TEST_F(CommentDetailControllerTest, EveryPageBringsTheSummaryToTheSameFiveBars) {
    shop.setSummary(0, ReviewShop::kDinner,
                    {{"buy_dp_avg", "4.3"},
                     {"buy_dp_sum", 13},
                     {"star_5", 6},
                     {"star_4", 3},
                     {"star_3", 2},
                     {"star_2", 1},
                     {"star_1", 1},
                     {"star_dp_width_5", 62.5},
                     {"star_dp_width_4", 0.9},
                     {"star_dp_width_3", 120},
                     {"star_dp_width_2", 7.7},
                     {"star_dp_width_1", 7.7}});
    launchOnTab();
    auto detail = open(0, ReviewShop::kDinner);
    auto& head = *detail->_headView;
    EXPECT_EQ(head.scoreLabel.lock()->text(), "4.3");
    EXPECT_EQ(head.sumLabel.lock()->text(), "13");
    EXPECT_EQ(head.start5Label.lock()->text(), "6");
    // From these numbers: 62.5 shows as 62, 0.9 as 0 and 7.7 as 7, so widths are cut to whole
    // points, and 120 is held to the bar's 100.
    const double fills[] = {62, 0, 100, 7, 7};  // five stars first; 120 is held to the bar
    for (int n = 5; n >= 1; --n) EXPECT_EQ(head.barForStars(n)->oneView->frame().width(), fills[5 - n]) << n;

    // This summary gives only the five-star width. The four-star bar then drops to 0, so a missing
    // width resets its bar rather than keeping the old one.
    shop.setSummary(0, ReviewShop::kDinner,
                    {{"buy_dp_avg", "4.5"}, {"buy_dp_sum", 14}, {"star_dp_width_5", 50}});
    loadMore(*detail);
    ASSERT_TRUE(waitForRequests("biz_dealr", "dealr_dp_list", 2));
    EXPECT_EQ(server.last("biz_dealr", "dealr_dp_list")->param("page"), "2");
    // Page 2 adds the fixture's 3 rows to the 10 of page 1.
    EXPECT_EQ(detail->dealList.size(), 13u) << "page 2 appended";
    EXPECT_EQ(head.scoreLabel.lock()->text(), "4.5");
    EXPECT_EQ(head.barForStars(5)->oneView->frame().width(), 50);
    EXPECT_EQ(head.barForStars(4)->oneView->frame().width(), 0);
    // Each page updates the same five bars rather than adding new ones.
    int bars = 0;
    for (const auto& v : head.subviews()) bars += std::dynamic_pointer_cast<LumoProgressView>(v) != nullptr;
    EXPECT_EQ(bars, 5);
}

TEST_F(CommentDetailControllerTest, PicturesLoadIntoTheirSquaresAndAMissingOneStaysWhite) {
    // These reviews have 3, 6, 1 and 0 pictures. A fifth review is added whose only picture path
    // answers 404.
    shop.setReviews(0, ReviewShop::kTea,
                    {ReviewShop::review(300, 4, "三张", 3), ReviewShop::review(301, 4, "六张", 6),
                     ReviewShop::review(302, 4, "一张", 1), ReviewShop::review(303, 4, "没有", 0)});
    servePictures();
    auto missing = shop.reviews(0, ReviewShop::kTea);
    missing.push_back(ReviewShop::review(304, 2, "图片丢了", 0));
    missing.back().images = {"/p/none.png"};
    shop.setReviews(0, ReviewShop::kTea, missing);
    // Clearing the memory cache makes every picture load from the server.
    kit::ImageLoader::shared().clearMemoryCache();
    launchOnTab();
    auto detail = open(0, ReviewShop::kTea);
    ASSERT_EQ(detail->dealList.size(), 5u);
    // The six pictures of the second review: the four squares in the strip's view.
    const std::size_t counts[] = {3, 4, 1, 0, 1};
    for (int i = 0; i < 5; ++i) {
        auto cell = row(*detail, i);
        if (!cell) {
            // Rows below the visible area are scrolled to before they are looked up.
            detail->_myTableView->scrollToRowAtIndexPath(ui::IndexPath{0, i},
                                                         ui::TableViewScrollPosition::Top, false);
            cell = row(*detail, i);
        }
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->pictureViews().size(), counts[i]) << i;
        if (i == 4) {
            // Waits until the loader has nothing pending, so the 404 has come back before the
            // square is checked.
            ASSERT_TRUE(driver.runUntil([] { return kit::ImageLoader::shared().pendingCount() == 0; }));
            EXPECT_EQ(cell->pictureViews()[0]->image(), nullptr) << "a 404 leaves the square white";
            EXPECT_EQ(cell->_retweetedImage->backgroundColor(), gfx::Color::whiteColor());
        }
    }
    // Back to the top, where row 0's three pictures load in full.
    detail->_myTableView->scrollToRowAtIndexPath(ui::IndexPath{0, 0}, ui::TableViewScrollPosition::Top,
                                                 false);
    auto first = row(*detail, 0);
    ASSERT_TRUE(driver.runUntil([&] {
        for (const auto& p : first->pictureViews()) {
            if (!p->image()) return false;
        }
        return true;
    }));
    // Decoded once at the pixels the square shows (aspect fill of 400 x 300 in 80 x 80 at 2x).
    EXPECT_EQ(first->pictureViews()[0]->image()->pixelWidth(), 214);
    EXPECT_EQ(first->pictureViews()[0]->image()->pixelHeight(), 160);
}

TEST_F(CommentDetailControllerTest, LeavingAReviewOfManyPicturesBeforeTheyComeLeavesNothingInTheLoader) {
    // Each picture is answered only after an hour, so every load is still pending when the screen
    // goes. Twenty rounds check that nothing piles up.
    auto many = ReviewShop::review(501, 4, "三百张图", 300);
    // The pictures do not come while the screen is open.
    for (const auto& path : many.images)
        server.serveResponse(path,
                             support::Response::slow(std::chrono::hours(1), support::Response::error(404)));
    shop.setReviews(0, 42, {many});
    launchOnTab();
    auto& loader = kit::ImageLoader::shared();
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        auto detail = open(0, 42);
        auto cell = row(*detail, 0);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->pictureViews().size(), 4u);
        EXPECT_GE(loader.pendingCount(), 4u) << "its pictures are on the way";
        // The test drops its own references to the cell and the screen, so only the loader could
        // still hold them.
        cell.reset();
        tab().popViewControllerAnimated(false);
        settle();
        detail.reset();
        // After each round the loader holds no load for views that are gone.
        EXPECT_EQ(loader.heldForGoneViews(), 0u);
    }
}

TEST_F(CommentDetailControllerTest, TheReplyDialogChecksItsTextThenSendsItAndTheReloadShowsIt) {
    launchOnTab();
    auto detail = open(0, ReviewShop::kDinner);
    // Row 1 has no reply yet: the reply button; an empty text is not sent.
    auto field = openDialog(*detail, 1);
    ASSERT_TRUE(field);
    EXPECT_EQ(driver.alert()->title, "消费评价回复");
    EXPECT_EQ(driver.alert()->buttons, (std::vector<std::string>{"取消", "确定"}));
    EXPECT_EQ(field->text(), "");
    // Confirming an empty text shows an alert instead of sending.
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    EXPECT_EQ(takeAlert(), "回复信息为空");

    // Row 0 has a reply: its text in the field; unchanged, nothing is sent; "取消" does nothing.
    field = openDialog(*detail, 0);
    // The row's existing reply fills the field.
    EXPECT_EQ(field->text(), "谢谢光临");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    // Confirming the reply unchanged is refused as well.
    EXPECT_EQ(takeAlert(), "没有修改回复信息");
    openDialog(*detail, 0);
    ASSERT_TRUE(driver.tapAlertButton("取消"));
    EXPECT_FALSE(driver.alert());
    // None of the three tries sent a reply.
    EXPECT_TRUE(server.requestsFor("biz_dealr", "do_reply_dp").empty());

    const std::size_t before = pages(0);
    field = openDialog(*detail, 0);
    replaceText(*field, "欢迎再来");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    ASSERT_TRUE(waitForRequests("biz_dealr", "do_reply_dp"));
    const auto sent = server.last("biz_dealr", "do_reply_dp");
    // data_id is the review's id, 100 for row 0, not the row's index.
    EXPECT_EQ(sent->param("data_id"), "100");
    EXPECT_EQ(sent->param("reply_content"), "欢迎再来");
    // A reply that is taken reloads page 1, which brings the new text into the row.
    ASSERT_TRUE(waitForRequests("biz_dealr", "dealr_dp_list", before + 1));
    EXPECT_EQ(server.last("biz_dealr", "dealr_dp_list")->param("page"), "1");
    EXPECT_EQ(row(*detail, 0)->_replaytext->text(), "欢迎再来");
    EXPECT_FALSE(driver.alert());
}

TEST_F(CommentDetailControllerTest, ALongReplyIsEditedWholeAndNeverSentCut) {
    // 3,000 characters: more than a label shows, few enough to edit.
    const std::string reply(3000, 'r');
    struct Case {
        std::string text;
        bool editable;
    } cases[] = {{reply, true}, {longtexts::longText(), false}};
    launchOnTab();
    for (const auto& c : cases) {
        SCOPED_TRACE(base::utf16Length(c.text));
        auto reviews = shop.reviews(0, ReviewShop::kDinner);
        // Only the first review's reply changes; the fixture's other reviews stay as they were.
        reviews[0].reply_content = c.text;
        shop.setReviews(0, ReviewShop::kDinner, reviews);
        auto detail = open(0, ReviewShop::kDinner);
        const std::string shown = row(*detail, 0)->_replaytext->text();
        // In both cases the row's label shows kShownTextLength units ending in an ellipsis.
        EXPECT_EQ(base::utf16Length(shown), MyTool::kShownTextLength) << "a label shows it cut";
        EXPECT_TRUE(base::endsWith(shown, "…"));
        // The edit button is at the foot of the tall reply box.
        detail->_myTableView->scrollToRowAtIndexPath(ui::IndexPath{0, 0}, ui::TableViewScrollPosition::Bottom,
                                                     false);
        ASSERT_TRUE(driver.tap(*row(*detail, 0)->_updateBtn)) << driver.describe();
        auto alert = driver.alert();
        ASSERT_TRUE(alert);
        if (!c.editable) {
            EXPECT_EQ(alert->message, "这条回复太长，无法在此修改");
            EXPECT_FALSE(alert->view->textFieldAtIndex(0));
            takeAlert();
        } else {
            auto field = alert->view->textFieldAtIndex(0);
            ASSERT_TRUE(field);
            EXPECT_EQ(field->text(), c.text) << "the whole reply, no \"…\"";
            ASSERT_TRUE(driver.tap(*field));
            // Puts the caret at the end, so the typed "!" is appended and the sent text is the
            // whole reply plus "!".
            field->setSelectedRange({base::utf16Length(c.text), 0});
            ASSERT_TRUE(driver.type("!"));
            ASSERT_TRUE(driver.tapAlertButton("确定"));
            ASSERT_TRUE(waitForRequests("biz_dealr", "do_reply_dp"));
            EXPECT_EQ(server.last("biz_dealr", "do_reply_dp")->param("reply_content"), c.text + "!");
        }
        tab().popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(CommentDetailControllerTest, ASlowReplyShowsTheOverlayUntilItsAnswer) {
    launchOnTab();
    auto detail = open(0, ReviewShop::kDinner);
    support::ReplyGate gate;
    // The reply's answer is held, so the overlay can be checked 500 ms after the request is out.
    // Its status 0 then shows its info in an alert and hides the overlay.
    server.replyWith("biz_dealr", "do_reply_dp", [held = gate.held()](const support::Request&) {
        held.wait();
        return support::Response::json(
            {{"ctl", "biz_dealr"}, {"act", "do_reply_dp"}, {"biz_user_status", 1}, {"status", 0}, {"info", "稍后再试"}});
    });
    auto field = openDialog(*detail, 1);
    replaceText(*field, "好的");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    ASSERT_TRUE(driver.runUntil([&] { return !server.requestsFor("biz_dealr", "do_reply_dp").empty(); }));
    driver.advance(base::Millis{500});
    EXPECT_TRUE(hudShowing(*detail)) << "the keys are not dead: the reply is under way";
    // The screen reports a reply in flight for as long as the answer is held.
    EXPECT_TRUE(detail->isReplyInFlight());
    gate.open();
    settle();
    EXPECT_EQ(takeAlert(), "稍后再试");
    EXPECT_FALSE(hudShowing(*detail));
}

TEST_F(CommentDetailControllerTest, OnlyTheAnswerToTheNewestPageHidesTheOverlay) {
    launchOnTab();
    auto detail = open(0, ReviewShop::kDinner);
    support::ReplyGate gate;
    // Here the bad page answers at once and the all page is held.
    server.replyWith("biz_dealr", "dealr_dp_list", [this, held = gate.held()](const support::Request& request) {
        if (request.param("is_bad") != "1") held.wait();  // the newest page, all reviews, is held
        return support::Response::json(shop.pageReply(0, request));
    });
    const std::size_t asked = server.requestCount();
    ASSERT_TRUE(driver.tap("差评"));
    ASSERT_TRUE(server.waitForRequests(asked + 1));
    ASSERT_TRUE(driver.tap("全部评价"));
    // Waits on the log rather than the server, since the logged drop shows the older answer came
    // in and was not taken.
    ASSERT_TRUE(driver.runUntil([&] { return log.contains("list reply dropped: it answers a request replaced"); }));
    // The overlay stays up until the newest request answers.
    EXPECT_TRUE(hudShowing(*detail)) << "the newest request is still running";
    gate.open();
    settle();
    EXPECT_FALSE(hudShowing(*detail));
    EXPECT_EQ(detail->dealList.size(), 10u);
}

TEST_F(CommentDetailControllerTest, APageThatIsNotTakenMovesNoCounter) {
    launchOnTab();
    auto detail = open(0, ReviewShop::kDinner);  // page 1 of 2
    ASSERT_EQ(detail->dealList.size(), 10u);
    // An is_auth 2 answer for page 2 is not taken: no rows are added and the page counter stays.
    // The next pull-up asks for page 2 again, and the fixture's 3 rows make 13.
    server.replyOnce("biz_dealr", "dealr_dp_list",
                     {{"ctl", "biz_dealr"}, {"act", "dealr_dp_list"}, {"biz_user_status", 1}, {"is_auth", 2},
                      {"page", {{"page", 2}, {"page_total", 2}}}, {"item", json::array({{{"id", 999}}})}});
    loadMore(*detail);
    settle();
    EXPECT_EQ(detail->dealList.size(), 10u);
    driver.advance(base::Millis{1500});
    loadMore(*detail);
    settle();
    EXPECT_EQ(server.last("biz_dealr", "dealr_dp_list")->param("page"), "2") << "page 2 asked for again";
    EXPECT_EQ(detail->dealList.size(), 13u);
}

// The dialog must reply to the review it was opened for, by id, even when a reload moves or
// removes its row meanwhile.
TEST_F(CommentDetailControllerTest, AReloadWhileTheDialogIsOpenStillRepliesToItsReview) {
    launchOnTab();
    auto detail = open(0, ReviewShop::kDinner);
    struct Case {
        const char* name;
        int row;
        std::string id;
    } cases[] = {{"the rows move", 1, "101"}, {"the row is gone", 9, "109"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto field = openDialog(*detail, c.row);
        ASSERT_TRUE(field);
        // Meanwhile page 1 comes again with other reviews in other places.
        auto moved = shop.reviews(0, ReviewShop::kDinner);
        // After this reload page 1 holds only a new review and review 100, so neither 101 nor 109
        // is in the list. The reply must still go to the id the dialog was opened on.
        std::vector<ReviewShop::Review> fewer = {ReviewShop::review(500, 5, "新评价"), moved[0]};
        shop.setReviews(0, ReviewShop::kDinner, fewer);
        const std::size_t before = pages(0);
        detail->headerRereshing();
        ASSERT_TRUE(waitForRequests("biz_dealr", "dealr_dp_list", before + 1));
        ASSERT_EQ(detail->dealList.size(), 2u);
        // The fixture's reviews are restored, so the reload after the reply brings back the full
        // page for the next case.
        shop.setReviews(0, ReviewShop::kDinner, moved);

        replaceText(*field, std::string("回复") + c.id);
        ASSERT_TRUE(driver.tapAlertButton("确定"));
        // Counts every reply so far: one after the first case, two after the second.
        ASSERT_TRUE(waitForRequests("biz_dealr", "do_reply_dp", c.row == 1 ? 1 : 2));
        EXPECT_EQ(server.last("biz_dealr", "do_reply_dp")->param("data_id"), c.id);
        settle();
    }
}

TEST_F(CommentDetailControllerTest, ARefusedReplyShowsWhyAndKeepsTheTextForAnotherTry) {
    launchOnTab();
    auto detail = open(0, ReviewShop::kDinner);
    // The next reply is refused with this reason.
    shop.refuseNextReply("回复包含不当内容");
    auto field = openDialog(*detail, 1);
    replaceText(*field, "好的");
    const std::size_t before = pages(0);
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    ASSERT_TRUE(waitForRequests("biz_dealr", "do_reply_dp"));
    EXPECT_EQ(takeAlert(), "回复包含不当内容");
    // A refused reply shows the server's reason, skips the reload, and keeps the typed text under
    // review 101's id.
    EXPECT_EQ(pages(0), before) << "nothing to reload";
    EXPECT_EQ(detail->keptText(101), "好的");

    // The dialog opens again with the text; the same text may go again.
    field = openDialog(*detail, 1);
    // Reopening the dialog on the same review brings the kept text back.
    EXPECT_EQ(field->text(), "好的");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    ASSERT_TRUE(waitForRequests("biz_dealr", "do_reply_dp", 2));
    ASSERT_TRUE(waitForRequests("biz_dealr", "dealr_dp_list", before + 1));
    EXPECT_EQ(row(*detail, 1)->_replaytext->text(), "好的");
    // A reply that is taken clears the kept text.
    EXPECT_FALSE(detail->keptText(101));
}

TEST_F(CommentDetailControllerTest, ASignInIsAskedForOnceAndTheSwitchIsBackAfterIt) {
    launchOnTab();
    auto detail = open(0, ReviewShop::kDinner);
    // The list reply says signed out, and the reply's answer carries no status at all. Between
    // them, one sign-in screen must be presented.
    const json signedOut = {{"ctl", "biz_dealr"}, {"act", "dealr_dp_list"}, {"biz_user_status", 0}};
    server.replyOnce("biz_dealr", "dealr_dp_list", signedOut);
    server.replyOnce("biz_dealr", "do_reply_dp", {{"ctl", "biz_dealr"}, {"act", "do_reply_dp"}});
    const std::size_t rows = detail->dealList.size();
    detail->headerRereshing();
    auto field = openDialog(*detail, 1);
    replaceText(*field, "好的");
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    ASSERT_TRUE(waitForRequests("biz_dealr", "do_reply_dp"));
    int signIns = 0;
    // Walks the chain of presented controllers and counts the sign-in ones. A second one would
    // mean stacked screens.
    for (auto shown = appDelegate()->mainController()->presentedViewController(); shown;
         shown = shown->presentedViewController()) {
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shown);
        if (nav && std::dynamic_pointer_cast<LoginController>(nav->viewControllers().front())) ++signIns;
    }
    EXPECT_EQ(signIns, 1);
    EXPECT_EQ(detail->dealList.size(), rows) << "nothing of the replies is used";
    EXPECT_EQ(detail->keptText(101), "好的");
    // The all/bad switch is hidden while the sign-in is up.
    EXPECT_TRUE(detail->_dockView->isHidden());

    appDelegate()->mainController()->dismissViewControllerAnimated(false);
    settle();
    // Dismissing the sign-in shows the switch again.
    EXPECT_FALSE(detail->_dockView->isHidden()) << "the switch shows again with the screen";
    EXPECT_TRUE(driver.isShown("差评"));
}

TEST_F(CommentDetailControllerTest, RefusedAndOddPagesChangeNothingAndNeverCrash) {
    launchOnTab();
    auto detail = open(0, ReviewShop::kDinner);
    const std::string score = detail->_headView->scoreLabel.lock()->text();
    // The cases run in order on one screen. is_auth 2 and a missing is_auth both leave the 10 rows
    // and the score alone, the second with the banner. The third case keeps only its 2 object
    // rows.
    struct Case {
        const char* name;
        json reply;
        bool banner;
        std::size_t rows;
    } cases[] = {
        {"is_auth 2",
         {{"biz_user_status", 1},
          {"is_auth", 2},
          {"buy_dp_avg", "1.0"},
          {"page", {{"page", 1}}},
          {"item", json::array()}},
         false,
         10},
        {"no is_auth", {{"biz_user_status", 1}, {"buy_dp_avg", "1.0"}, {"item", json::array()}}, true, 10},
        {"rows of every odd shape",
         {{"biz_user_status", "1"},
          {"is_auth", 1},
          {"page", {{"page", 1}}},
          {"buy_dp_sum", "x"},
          {"item",
           {1,
            nullptr,
            {{"images", {1, nullptr, {{"a", 1}}}}, {"point", "NaN"}, {"reply_content", {1}}},
            {{"id", "huge"}, {"content", std::string(20000, 'x')}, {"images", "http://x/a.png"}}}}},
         false,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets the page's control and action, so it is answered as a page of this
        // screen.
        json reply = c.reply;
        reply["ctl"] = "biz_dealr";
        reply["act"] = "dealr_dp_list";
        server.replyOnce("biz_dealr", "dealr_dp_list", reply);
        const std::size_t before = pages(0);
        detail->headerRereshing();
        ASSERT_TRUE(waitForRequests("biz_dealr", "dealr_dp_list", before + 1));
        EXPECT_EQ(driver.isShown("没有操作验证权限"), c.banner);
        driver.advance(base::Millis{1200});
        EXPECT_EQ(detail->dealList.size(), c.rows);
        if (c.rows == 10) {
            EXPECT_EQ(detail->_headView->scoreLabel.lock()->text(), score);
        }
    }
    ASSERT_TRUE(row(*detail, 0));
    // Of those two rows, the first's three odd image entries still give three squares, and a
    // string images value gives none.
    EXPECT_EQ(row(*detail, 0)->pictureViews().size(), 3u);
    EXPECT_EQ(row(*detail, 1)->pictureViews().size(), 0u);
    // The screen still renders with the 20,000-character content.
    EXPECT_FALSE(driver.render() == nullptr);
}

}  // namespace
