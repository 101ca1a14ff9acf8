/*
 * Tests the paged list behind the app's list screens against a scripted server. It checks which
 * page numbers the list asks for, how each reply's rows replace or extend the table's rows, and
 * when the pull-down header and pull-up footer stop spinning. TestListController wires up a table,
 * an HTTP manager and a PagedList, and hands each reply to PagedList::handleReply. The fixture
 * shows that screen, reads back the names held in dealsList and the "page" parameter of each
 * biz_list request, and drives pulls, wheel turns and the clock. Replies are queued before show(),
 * because showing the screen already asks for page 1.
 */
#include "shell/PagedList.h"

#include "AppTestFixture.h"
#include "kit/ModelConverter.h"
#include "kit/RefreshFooter.h"
#include "kit/RefreshHeader.h"
#include "shell/ScreenController.h"
#include "support/ReplyGate.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TableViewDataSource.h"
#include "ui/Window.h"

namespace {

using nlohmann::json;

// The shape each entry of a reply's "item" array is read into. The schema pairs each json key with
// the field it fills.
struct Row {
    std::int64_t id = 0;
    std::string name;
    static const kit::ModelSchema<Row>& schema() {
        static const kit::ModelSchema<Row> s{{"id", &Row::id}, {"name", &Row::name}};
        return s;
    }
};

// A list screen as the application's list screens are made: a table, a client, a paged list.
class TestListController : public ScreenController, public HttpDelegate, public ui::TableViewDataSource {
public:
    // The order matters here. The table exists and is its own data source before PagedList is
    // built on it. setupRefresh comes last, and once it has run the tests see exactly one request
    // for page 1.
    void viewDidLoad() override {
        ScreenController::viewDidLoad();
        applyStandardBarStyle();
        tableView = std::make_shared<ui::TableView>(view()->bounds());
        tableView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
        tableView->setDataSource(sharedAs<ui::Object>());
        view()->addSubview(tableView);
        _netHttp = std::make_shared<NetHttpManager>();
        // The request callback reads ctl each time a request is built. Changing ctl between
        // reloads therefore changes the module asked for. rowsInto points the list at dealsList,
        // which both data-source methods below read.
        list = std::make_unique<PagedList>(
            *this, tableView, _netHttp,
            PagedList::Config{.request = [this](RequestParams& p) { p["ctl"] = ctl; },
                              .takeRows = PagedList::rowsInto(dealsList)});
        list->setupRefresh();
    }
    // Only the reply goes to the list; the error argument is not read here.
    void requestDone(const json* reply, const HttpError*) override { list->handleReply(reply); }
    // The row count comes straight from dealsList, so it matches whatever rows the list last took
    // in.
    int tableViewNumberOfRowsInSection(ui::TableView*, int) override {
        return static_cast<int>(dealsList.size());
    }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(
        ui::TableView* table, const ui::IndexPath& indexPath) override {
        // Cells are reused under one identifier, and a new one is made only when none is free. The
        // row index stays within dealsList because the count comes from the same vector.
        auto cell = table->dequeueReusableCellWithIdentifier("IndexCellIdentifier");
        if (!cell)
            cell =
                std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "IndexCellIdentifier");
        cell->textLabel()->setText(dealsList[static_cast<std::size_t>(indexPath.row)].name);
        return cell;
    }

    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<NetHttpManager> _netHttp;
    std::unique_ptr<PagedList> list;
    std::vector<Row> dealsList;
    // The module name sent as ctl on every request. Replies built by page() echo this same value.
    std::string ctl = "biz_list";
};

// Builds one reply in the server's shape. Ids number the rows from 1, because rows.size() is read
// before each push: names {"a","b"} give ids 1 and 2.
json page(int number, int total, std::vector<std::string> names) {
    json rows = json::array();
    for (const auto& n : names) rows.push_back({{"id", rows.size() + 1}, {"name", n}});
    return {{"ctl", "biz_list"},
            {"is_auth", 1},
            {"page", {{"page", number}, {"page_total", total}}},
            {"item", rows}};
}

class PagedListTest : public AppTestFixture {
protected:
    // runUntilIdle and settle let the first page-1 request and its reply finish, so a test can
    // check the rows right after show().
    void show() {
        prepareData();
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        screen = std::make_shared<TestListController>();
        window->setRootViewController(std::make_shared<MyNaController>(screen));
        driver.runUntilIdle();
        settle();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& r : screen->dealsList) out.push_back(r.name);
        return out;
    }
    // Returns the page numbers, as strings and in the order they were asked, from the biz_list
    // requests the server recorded.
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> out;
        for (const auto& r : server.requestsFor("biz_list", "")) out.push_back(r.param("page"));
        return out;
    }
    std::shared_ptr<kit::RefreshHeader> header() const { return kit::RefreshHeader::of(*screen->tableView); }
    std::shared_ptr<kit::RefreshFooter> footer() const { return kit::RefreshFooter::of(*screen->tableView); }
    // Drags 200 points past the end, settles, then gives 400 ms of clock for the load and the
    // footer to finish.
    void pullUp() {
        driver.pullUp(*screen->tableView, 200);
        settle();
        driver.advance(400ms);
    }
    void pullDown() {
        driver.pullDown(*screen->tableView, 200);
        settle();
        driver.advance(400ms);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<TestListController> screen;
};

// The queued replies are served in order. Page 1 answers show(). Page 2 answers the first pull-up
// and is appended after a and b. A reply naming page 1 answers the third request.
TEST_F(PagedListTest, PagesFollowOneAnotherAndPageOneReplaces) {
    server.replyOnce("biz_list", "", page(1, 3, {"a", "b"}));
    server.replyOnce("biz_list", "", page(2, 3, {"c"}));
    server.replyOnce("biz_list", "", page(1, 3, {"fresh"}));  // asked for page 3, the server says page 1
    show();
    EXPECT_EQ(pagesAsked(), std::vector<std::string>{"1"}) << "setup asks for page 1 once";
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(screen->tableView->visibleCells().size(), 2u);
    EXPECT_FALSE(header()->isRefreshing());

    pullUp();
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(footer()->isRefreshing());

    // Pages 1 and 2 of 3 are loaded, so the list asks for page 3. The rows and cur_page still
    // follow the page the reply names.
    pullUp();
    EXPECT_EQ(pagesAsked().back(), "3");
    EXPECT_EQ(names(), std::vector<std::string>{"fresh"}) << "a reply naming page 1 replaces the rows";
    EXPECT_EQ(screen->list->cur_page(), 1);
}

// Thirty rows a page make the table taller than the screen, so the wheel can scroll inside it
// before reaching either end.
TEST_F(PagedListTest, TheMouseWheelScrollsAsADragAndLoadsMoreOrRefreshesAtTheEnds) {
    std::vector<std::string> first, second;
    for (int i = 0; i < 30; ++i) first.push_back("a" + std::to_string(i));
    for (int i = 0; i < 30; ++i) second.push_back("b" + std::to_string(i));
    server.replyOnce("biz_list", "", page(1, 3, first));
    server.replyOnce("biz_list", "", page(2, 3, second));
    server.replyOnce("biz_list", "", page(1, 3, first));
    show();
    ui::TableView& table = *screen->tableView;
    const double bottom = table.maxContentOffset().y;
    ASSERT_GT(bottom, 400) << "a list longer than the screen";

    // Within the list the wheel scrolls as a drag, and a rest loads nothing.
    ASSERT_TRUE(driver.wheel(table, 3));
    // Three wheel steps move the offset 120 points, 40 per step. This stays inside the list, so no
    // load starts.
    EXPECT_DOUBLE_EQ(table.contentOffset().y, table.minContentOffset().y + 120);
    driver.advance(ui::ScrollView::kWheelRest);
    settle();
    EXPECT_EQ(pagesAsked(), std::vector<std::string>{"1"});

    // On past the end it pulls the footer out, at half speed and no further than the bound,
    // and at rest the next page loads.
    ASSERT_TRUE(driver.wheel(table, 200));
    EXPECT_LE(table.contentOffset().y, bottom + ui::ScrollView::kWheelOverscroll + 0.01);
    EXPECT_GT(table.contentOffset().y, bottom + kit::RefreshFooter::kHeight);
    EXPECT_EQ(pagesAsked(), std::vector<std::string>{"1"}) << "nothing before the wheel rests";
    driver.advance(ui::ScrollView::kWheelRest);
    settle();
    driver.advance(400ms);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(names().size(), 60u);

    // Up past the top it pulls the header down: page 1 again.
    ASSERT_TRUE(driver.wheel(table, -200));
    driver.advance(ui::ScrollView::kWheelRest);
    settle();
    driver.advance(400ms);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "1"}));
    EXPECT_EQ(names(), first);
    EXPECT_DOUBLE_EQ(table.contentOffset().y, table.minContentOffset().y) << "back at rest at the top";
    EXPECT_FALSE(table.isDragging());
}

// Page totals 0 and 1 both leave no page after page 1. Each case rebuilds the fixture and answers
// every biz_list request the same way, so the later pull-down gets an answer too.
TEST_F(PagedListTest, WithoutFurtherPagesAPullUpEndsAtOnceAndHidesTheFooter) {
    struct Case {
        int total;
    } cases[] = {{0}, {1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        TearDown();
        SetUp();
        server.clearRequests();
        server.reply("biz_list", "", page(1, c.total, {"only"}));
        show();
        EXPECT_FALSE(footer()->isHidden()) << "the pull-down shows the footer";
        // Page 1 is already the last page, so the pull-up sends nothing and hides the footer.
        pullUp();
        EXPECT_EQ(pagesAsked().size(), 1u) << "no request";
        EXPECT_TRUE(footer()->isHidden());
        EXPECT_FALSE(footer()->isRefreshing());
        pullDown();
        EXPECT_FALSE(footer()->isHidden()) << "the next pull-down shows it again";
    }
}

// The 500 reply stops the footer spinner and raises an alert, and the page counter does not move
// on. The next pull-up asks for page 2 again and appends its rows after a.
TEST_F(PagedListTest, AFailedLoadMoreAsksForTheSamePageAgain) {
    server.replyOnce("biz_list", "", page(1, 2, {"a"}));
    server.replyOnceRaw("biz_list", "", support::Response::error(500));
    server.replyOnce("biz_list", "", page(2, 2, {"b"}));
    show();
    pullUp();
    EXPECT_FALSE(footer()->isRefreshing()) << "the spinner stops";
    ASSERT_TRUE(driver.alert().has_value());
    driver.tapAlertButton("知道了");
    EXPECT_EQ(names(), std::vector<std::string>{"a"});
    pullUp();
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "2"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
}

// Each case is a pull-down whose reply the list must not take. An is_auth of 0, or no is_auth at
// all, shows the permission banner. A missing or non-array item shows none. In every case the rows
// stay as page 1 left them.
TEST_F(PagedListTest, RefusedAndEmptyRepliesKeepTheRowsAndEndBothRefreshes) {
    server.replyOnce("biz_list", "", page(1, 2, {"a"}));
    show();
    struct Case {
        const char* what;
        json reply;
        bool banner;
    } cases[] = {
        {"no permission",
         {{"ctl", "biz_list"}, {"is_auth", 0}, {"item", json::array({{{"name", "x"}}})}},
         true},
        {"is_auth absent", {{"ctl", "biz_list"}, {"item", json::array({{{"name", "x"}}})}}, true},
        {"rows absent",
         {{"ctl", "biz_list"}, {"is_auth", 1}, {"page", {{"page", 1}, {"page_total", 2}}}},
         false},
        {"rows not a list",
         {{"ctl", "biz_list"}, {"is_auth", 1}, {"page", {{"page", 1}, {"page_total", 2}}}, {"item", "x"}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.replyOnce("biz_list", "", c.reply);
        pullDown();
        EXPECT_EQ(names(), std::vector<std::string>{"a"});
        EXPECT_FALSE(header()->isRefreshing());
        EXPECT_FALSE(footer()->isRefreshing());
        EXPECT_EQ(driver.isShown("没有操作验证权限") || driver.find("没有操作验证权限", true) != nullptr,
                  c.banner);
        driver.advance(1200ms);
    }
}

// Only the answer to the request sent last counts: a reply to a replaced request changes
// nothing, not even the spinners, and says so in the log.
TEST_F(PagedListTest, APullDownDuringALoadMoreDropsTheLoadMoresLateReply) {
    server.replyOnce("biz_list", "", page(1, 3, {"a"}));
    show();
    support::ReplyGate gate;
    // Page-1 requests are answered at once with fresh. Any other page waits on the gate, so the
    // load-more's reply stays held until gate.open().
    server.replyWith("biz_list", "", [held = gate.held()](const support::Request& r) {
        if (r.param("page") == "1") return support::Response::json(page(1, 3, {"fresh"}));
        held.wait();
        return support::Response::json(page(2, 3, {"late"}));
    });
    driver.pullUp(*screen->tableView, 200);
    driver.advance(400ms);
    ASSERT_TRUE(server.waitForRequests(2));    // its reply still on its way
    driver.pullDown(*screen->tableView, 400);  // from the load-more's position at the bottom
    driver.advance(400ms);
    ASSERT_TRUE(server.waitForRequests(3)) << "the pull-down asks for page 1 at once";
    // The newer page-1 reply is taken first. Only then is the held page-2 reply released, so it
    // arrives after its request was replaced.
    ASSERT_TRUE(driver.runUntil([&] { return names() == std::vector<std::string>{"fresh"}; }));
    gate.open();
    settle();
    EXPECT_EQ(names(), std::vector<std::string>{"fresh"});
    EXPECT_TRUE(log.contains("list reply dropped")) << log.text();
    EXPECT_FALSE(header()->isRefreshing());
    EXPECT_FALSE(footer()->isRefreshing());
}

// The first reload's reply is held while ctl changes to biz_other and a second reload goes out.
// The held reply, for the former ctl, arrives last and must not replace the rows.
TEST_F(PagedListTest, AReloadWithOtherKeysDropsTheFormerRequestsReply) {
    server.replyOnce("biz_list", "", page(1, 1, {"a"}));
    show();
    support::ReplyGate gate;
    server.replyWith("biz_list", "", [held = gate.held()](const support::Request&) {
        held.wait();
        return support::Response::json(page(1, 1, {"former kind"}));
    });
    server.reply("biz_other", "",
                 {{"ctl", "biz_other"},
                  {"is_auth", 1},
                  {"page", {{"page", 1}, {"page_total", 1}}},
                  {"item", json::array({{{"name", "other"}}})}});
    screen->list->headerRereshing();
    ASSERT_TRUE(server.waitForRequests(2));  // its reply still on its way
    // The request callback reads ctl when the request is built, so the second reload asks for
    // biz_other.
    screen->ctl = "biz_other";
    screen->list->headerRereshing();
    ASSERT_TRUE(driver.runUntil([&] { return names() == std::vector<std::string>{"other"}; }));
    gate.open();
    settle();
    EXPECT_EQ(names(), std::vector<std::string>{"other"});
    EXPECT_TRUE(log.contains("list reply dropped")) << log.text();
}

// A reply whose ctl differs from the one asked for leaves the rows alone but still ends the header
// spinner. The log names the ctl it echoed.
TEST_F(PagedListTest, AnAnswerEchoingAnotherModuleIsDroppedAndEndsTheSpinners) {
    server.replyOnce("biz_list", "", page(1, 2, {"a"}));
    show();
    server.replyOnce("biz_list", "",
                     {{"ctl", "biz_elsewhere"},
                      {"is_auth", 1},
                      {"page", {{"page", 1}, {"page_total", 1}}},
                      {"item", json::array({{{"name", "stray"}}})}});
    pullDown();
    EXPECT_EQ(names(), std::vector<std::string>{"a"});
    EXPECT_FALSE(header()->isRefreshing());
    EXPECT_TRUE(log.contains("list reply dropped: it echoes ctl=biz_elsewhere")) << log.text();
}

}  // namespace
