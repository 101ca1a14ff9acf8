/*
 * Checks the pull-to-refresh header and footer attached to a table. It covers begins made before
 * the table is on screen (they wait for the window), the pull thresholds that arm and fire a
 * refresh, and the content insets and offsets that hold the header or footer in view while it
 * loads. It also checks where the footer sits as rows change and the header's last-updated text.
 * The fixture swaps in a controllable wall clock and clears the saved update times, so the label
 * texts are the same on every run.
 */
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>

#include "kit/RefreshFooter.h"
#include "kit/RefreshHeader.h"
#include "platform/ui/UiTest.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TableViewDataSource.h"
#include "ui/ViewController.h"

using namespace std::chrono_literals;

namespace {

using WallClock = kit::RefreshHeader::WallClock;

// A local time as a wall-clock point.
WallClock localTime(int year, int month, int day, int hour, int minute) {
    // A zeroed std::tm is filled field by field. Years count from 1900 and months from 0, so June
    // 2024 is stored as year 124, month 5.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // tm_isdst set to -1 lets mktime decide daylight saving, so the point is the given local wall
    // time.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// A paged list screen as the application writes them: a table of 44-point rows with the
// header and footer attached in setupRefresh.
class ListScreen : public ui::ViewController, public ui::TableViewDataSource {
public:
    // The class name is the key under which the header saves its last update time, as the later
    // lastUpdatedTime check on "ListScreen" shows.
    std::string className() const override { return "ListScreen"; }
    void viewDidLoad() override {
        table = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, 400});
        table->setDataSource(sharedAs<Object>());
        view()->addSubview(table);
    }
    void setupRefresh() {
        // Attaching and beginning at once is the pattern under test: before the table is on
        // screen, the begin must wait rather than call headerRereshing.
        kit::RefreshHeader::attach(*table, this, &ListScreen::headerRereshing)->beginRefreshing();
        kit::RefreshFooter::attach(*table, this, &ListScreen::footerRereshing);
    }
    void headerRereshing() { ++headerCalls; }
    void footerRereshing() { ++footerCalls; }
    void otherAction() { ++otherCalls; }

    int tableViewNumberOfRowsInSection(ui::TableView*, int) override { return rows; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(
        ui::TableView* tableView, const ui::IndexPath& indexPath) override {
        // Cells are reused by identifier, and one is created only when none is free.
        auto cell = tableView->dequeueReusableCellWithIdentifier("IndexCellIdentifier");
        if (!cell)
            cell =
                std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "IndexCellIdentifier");
        cell->textLabel()->setText("row " + std::to_string(indexPath.row));
        return cell;
    }

    std::shared_ptr<ui::TableView> table;
    // 30 rows of 44 points make 1320 points of content in a 400-point table, so the table scrolls.
    int rows = 30;
    int headerCalls = 0, footerCalls = 0, otherCalls = 0;
};

class RefreshControlTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        kit::RefreshHeader::forgetLastUpdatedTimes();
        // The lambda captures the fixture, so a test moves the clock just by assigning wallNow.
        kit::RefreshHeader::setWallClock([this] { return wallNow; });
        screen = std::make_shared<ListScreen>();
        // Asking for the view runs viewDidLoad, so the table exists before any test calls
        // setupRefresh.
        screen->view();
    }
    void TearDown() override {
        // Passing nullptr hands the header back its own clock, so later suites do not see this
        // fixture's time.
        kit::RefreshHeader::setWallClock(nullptr);
        kit::RefreshHeader::forgetLastUpdatedTimes();
        UiTest::TearDown();
    }
    // The screen on the window, laid out and settled.
    void show() {
        window->setRootViewController(screen);
        window->layoutPass();
        base::RunLoop::main().runUntilIdle();
    }
    void settle() {
        // One simulated second lets the inset and scroll animations finish, and the layout pass
        // then places header and footer.
        driver.advance(1000ms);
        window->layoutPass();
    }
    kit::RefreshHeader& header() { return *kit::RefreshHeader::of(*screen->table); }
    kit::RefreshFooter& footer() { return *kit::RefreshFooter::of(*screen->table); }
    ui::TableView& table() { return *screen->table; }

    WallClock wallNow = localTime(2024, 6, 15, 12, 30);
    std::shared_ptr<ListScreen> screen;
};

TEST_F(RefreshControlTest, RefreshesBegunBeforeTheTableIsOnScreenStartOneRefreshOnTheNextTurnAfterItComes) {
    // viewDidLoad and viewWillAppear both run setupRefresh before the view is in the window.
    screen->setupRefresh();
    // The second attach must reuse the header and footer already there, which the count below
    // checks.
    screen->setupRefresh();
    // The table is not in a window yet, so running the loop sends nothing. The header reports
    // refreshing while its label still shows the idle text.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->headerCalls, 0);
    EXPECT_TRUE(header().isRefreshing());
    EXPECT_EQ(header().stateLabel()->text(), "下拉可以刷新");

    // Attaching again kept the one header and footer.
    int headers = 0, footers = 0;
    for (const auto& view : table().subviews()) {
        headers += dynamic_cast<kit::RefreshHeader*>(view.get()) != nullptr;
        footers += dynamic_cast<kit::RefreshFooter*>(view.get()) != nullptr;
    }
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(footers, 1);

    // Putting the screen on the window does not send the action inside the call. It arrives on the
    // next turn of the run loop.
    window->setRootViewController(screen);
    EXPECT_EQ(screen->headerCalls, 0);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->headerCalls, 1);
    EXPECT_EQ(header().state(), kit::RefreshState::Refreshing);
    EXPECT_EQ(header().stateLabel()->text(), "正在刷新...");
    EXPECT_TRUE(header().spinner()->isAnimating());
    // No update time has been saved for this screen yet, so the label shows the no-record text.
    EXPECT_EQ(header().lastUpdatedTimeLabel()->text(), "最后更新：无记录");

    // The header scrolls into view and the content rests below it.
    settle();
    // A 60-point top inset with the offset at -60 holds the header fully in view above the first
    // row.
    EXPECT_EQ(table().contentInset().top, kit::RefreshHeader::kHeight);
    EXPECT_EQ(table().contentOffset().y, -kit::RefreshHeader::kHeight);
    EXPECT_EQ(header().frame(), gfx::Rect(0, -kit::RefreshHeader::kHeight, 320, kit::RefreshHeader::kHeight));

    // Moving the clock to 12:31 before endRefreshing makes the saved time, and the label, show
    // 12:31 under the same-day format.
    wallNow = localTime(2024, 6, 15, 12, 31);
    header().endRefreshing();
    EXPECT_EQ(header().stateLabel()->text(), "下拉可以刷新");
    EXPECT_FALSE(header().spinner()->isAnimating());
    EXPECT_EQ(header().lastUpdatedTimeLabel()->text(), "最后更新：今天 12:31");
    // The time is saved under the screen's class name only.
    EXPECT_TRUE(kit::RefreshHeader::lastUpdatedTime("ListScreen"));
    EXPECT_FALSE(kit::RefreshHeader::lastUpdatedTime("OtherScreen"));
    settle();
    EXPECT_EQ(table().contentInset().top, 0);
    EXPECT_EQ(table().contentOffset().y, 0);
    EXPECT_EQ(screen->headerCalls, 1);
}

TEST_F(RefreshControlTest, ABeginOnScreenSendsTheActionAtOnceAndNotAgainWhileRefreshing) {
    show();
    auto attached = kit::RefreshHeader::attach(table(), screen.get(), &ListScreen::headerRereshing);
    attached->beginRefreshing();
    // Already on screen, the begin sends the action at once. A second begin while refreshing sends
    // nothing.
    EXPECT_EQ(screen->headerCalls, 1);
    attached->beginRefreshing();
    EXPECT_EQ(screen->headerCalls, 1);
    attached->endRefreshing();

    // Attaching again only re-targets the header that is there.
    auto again = kit::RefreshHeader::attach(table(), screen.get(), &ListScreen::otherAction);
    // attach returns the existing header and only swaps its action, so the next begin calls
    // otherAction.
    EXPECT_EQ(again, attached);
    again->beginRefreshing();
    EXPECT_EQ(screen->otherCalls, 1);
    EXPECT_EQ(screen->headerCalls, 1);
}

TEST_F(RefreshControlTest, ATableThatLeavesTheWindowBeforeThePendingStartStartsWhenItReturns) {
    screen->setupRefresh();
    auto other = std::make_shared<ui::ViewController>();
    window->setRootViewController(screen);
    // The table leaves the window before its pending start runs, so the start waits for the table
    // to come back.
    window->setRootViewController(other);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->headerCalls, 0);
    EXPECT_TRUE(header().isRefreshing());
    window->setRootViewController(screen);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->headerCalls, 1);

    // And a header ended before it ever started stays idle.
    header().endRefreshing();
    screen->table->removeFromSuperview();
    header().beginRefreshing();
    header().endRefreshing();
    screen->view()->addSubview(screen->table);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->headerCalls, 1);
    EXPECT_FALSE(header().isRefreshing());
}

TEST_F(RefreshControlTest, PullingDownFurtherThanTheHeaderAndLettingGoRefreshes) {
    screen->setupRefresh();
    show();
    header().endRefreshing();
    settle();
    screen->headerCalls = 0;

    // Beyond the top the content follows the finger at half speed: 100 points of finger
    // pull the content 50 points, less than the header's 60.
    const gfx::Point start = driver.centerOf(table());
    driver.touchDown(start);
    for (int dy = 10; dy <= 100; dy += 10) driver.touchMove({start.x, start.y + dy});
    EXPECT_EQ(table().contentOffset().y, -50);
    EXPECT_EQ(header().stateLabel()->text(), "下拉可以刷新");
    // At 160 points of finger travel the content is 80 points down, past the 60-point header, so
    // the label switches to the release text.
    for (int dy = 110; dy <= 160; dy += 10) driver.touchMove({start.x, start.y + dy});
    EXPECT_EQ(header().stateLabel()->text(), "松开立即刷新");
    // Back under the threshold, and down again.
    driver.touchMove({start.x, start.y + 100});
    EXPECT_EQ(header().stateLabel()->text(), "下拉可以刷新");
    driver.touchMove({start.x, start.y + 160});
    // Letting go past the threshold starts the refresh and sends the action once.
    driver.touchUp({start.x, start.y + 160});
    EXPECT_EQ(screen->headerCalls, 1);
    EXPECT_EQ(header().stateLabel()->text(), "正在刷新...");
    settle();
    EXPECT_EQ(table().contentOffset().y, -kit::RefreshHeader::kHeight);

    // A short pull, let go: the content bounces back and nothing is sent.
    header().endRefreshing();
    settle();
    // pullDown of 100 pulls 50 points of content, short of 60, so the header stays idle and the
    // content springs back to 0.
    ASSERT_TRUE(driver.pullDown(table(), 100));
    settle();
    EXPECT_EQ(screen->headerCalls, 1);
    EXPECT_EQ(header().state(), kit::RefreshState::Idle);
    EXPECT_EQ(table().contentOffset().y, 0);
    // 160 points is 80 of content, past the threshold, so the second action arrives.
    ASSERT_TRUE(driver.pullDown(table(), 160));
    EXPECT_EQ(screen->headerCalls, 2);
}

// One content size for the footer test: how many rows, where the offset rests while loading, and
// the footer's expected top.
struct PullUpCase {
    const char* name;
    int rows;
    // Where the content rests while the footer loads, and the footer's top.
    double restingOffset;
    double footerY;
};
// The case's name where GoogleTest shows the parameter (test lists, failures).
void PrintTo(const PullUpCase& c, std::ostream* out) { *out << c.name; }

class FooterPullUpTest : public RefreshControlTest, public ::testing::WithParamInterface<PullUpCase> {};

TEST_P(FooterPullUpTest, PullingUpFurtherThanTheFooterAndLettingGoLoadsWithTheFooterInView) {
    const PullUpCase& c = GetParam();
    screen->rows = c.rows;
    screen->setupRefresh();
    show();
    header().endRefreshing();
    settle();
    // The footer fires only on a pull beyond the end, so the table starts scrolled to the bottom.
    table().setContentOffset(table().maxContentOffset());

    ASSERT_TRUE(driver.pullUp(table(), 60));  // 30 points of content: less than 44
    settle();
    EXPECT_EQ(screen->footerCalls, 0);
    EXPECT_EQ(footer().stateLabel()->text(), "上拉可以加载更多数据");

    ASSERT_TRUE(driver.pullUp(table(), 120));
    EXPECT_EQ(screen->footerCalls, 1);
    // The single header call comes from the begin in setupRefresh, so the footer pull did not
    // trigger the header.
    EXPECT_EQ(screen->headerCalls, 1);
    EXPECT_EQ(footer().stateLabel()->text(), "正在加载数据...");
    EXPECT_TRUE(footer().spinner()->isAnimating());
    settle();
    EXPECT_EQ(table().contentOffset().y, c.restingOffset);
    // Long: the footer's top is 1320, and the offset rests at 964, so the visible part ends at
    // 1364, the footer's bottom. Short: the footer's top is 400, and the offset rests at 44, so
    // the visible part ends at 444, the footer's bottom.
    EXPECT_EQ(footer().frame().y(), c.footerY);
    // The footer lies fully inside the visible part of the content.
    EXPECT_LE(footer().frame().maxY(), table().contentOffset().y + table().bounds().height());

    footer().endRefreshing();
    EXPECT_EQ(footer().stateLabel()->text(), "上拉可以加载更多数据");
    settle();
    EXPECT_EQ(table().contentInset().bottom, 0);
    // Once the load ends, the bottom inset goes away and the offset returns to the new maximum.
    EXPECT_EQ(table().contentOffset().y, table().maxContentOffset().y);
}

// Runs the footer pull-up test once for each content size. The lambda gives each instance its case
// name.
INSTANTIATE_TEST_SUITE_P(Content, FooterPullUpTest,
                         ::testing::Values(
                             // 30 rows of 44 points under a 400-point table: the footer follows the content.
                             PullUpCase{"Long", 30, 30 * 44 - 400 + 44, 30 * 44},
                             // 3 rows: the footer sits at the table's bottom and the pull goes upwards.
                             PullUpCase{"Short", 3, 44, 400}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RefreshControlTest, AHiddenFooterDoesNotLoadAndHidingEndsItsLoad) {
    screen->setupRefresh();
    show();
    header().endRefreshing();
    settle();
    table().setContentOffset(table().maxContentOffset());

    footer().beginRefreshing();
    EXPECT_EQ(screen->footerCalls, 1);
    // Hiding a loading footer ends its load and takes away its bottom inset.
    footer().setHidden(true);
    EXPECT_FALSE(footer().isRefreshing());
    settle();
    EXPECT_EQ(table().contentInset().bottom, 0);

    // While hidden, neither a pull nor a direct beginRefreshing starts a load.
    ASSERT_TRUE(driver.pullUp(table(), 160));
    footer().beginRefreshing();
    settle();
    EXPECT_EQ(screen->footerCalls, 1);
    EXPECT_FALSE(footer().isRefreshing());

    footer().setHidden(false);
    // Shown again, the footer loads on a pull as before.
    ASSERT_TRUE(driver.pullUp(table(), 160));
    EXPECT_EQ(screen->footerCalls, 2);
}

TEST_F(RefreshControlTest, TheFooterFollowsTheContentAsRowsArriveAndTheTableIsResized) {
    screen->rows = 0;
    screen->setupRefresh();
    show();
    header().endRefreshing();
    settle();
    // In these cases the footer's top is the larger of the rows' height and the table's height. No
    // rows gives 0 against 400, so 400.
    EXPECT_EQ(footer().frame().y(), 400) << "no rows: at the table's bottom";

    screen->rows = 12;
    table().reloadData();
    window->layoutPass();
    // 12 rows are 528 points, more than the 400-point table, so the footer follows the rows.
    EXPECT_EQ(footer().frame().y(), 12 * 44) << "below the rows that came, without a scroll";

    screen->rows = 2;
    table().reloadData();
    table().setFrame({0, 100, 320, 200});
    window->layoutPass();
    // 2 rows are 88 points against the new 200-point height, so the footer sits at 200.
    EXPECT_EQ(footer().frame().y(), 200) << "at the bottom of the resized table";
}

TEST_F(RefreshControlTest, HeaderAndFooterEndSeparately) {
    screen->setupRefresh();
    show();
    // The header is still refreshing from setupRefresh, so header and footer now hold their insets
    // at the same time.
    footer().beginRefreshing();
    EXPECT_EQ(screen->footerCalls, 1);
    EXPECT_EQ(table().contentInset().top, kit::RefreshHeader::kHeight);
    EXPECT_EQ(table().contentInset().bottom, kit::RefreshFooter::kHeight);

    // Ending the header removes only the top inset. The footer's bottom inset and its load stay.
    header().endRefreshing();
    EXPECT_FALSE(header().isRefreshing());
    EXPECT_TRUE(footer().isRefreshing());
    EXPECT_EQ(table().contentInset().top, 0);
    EXPECT_EQ(table().contentInset().bottom, kit::RefreshFooter::kHeight);

    footer().endRefreshing();
    EXPECT_FALSE(footer().isRefreshing());
    EXPECT_EQ(table().contentInset(), gfx::EdgeInsets{});
}

// The label format depends on how the last update relates to now. No time gives the no-record
// text, and a time on the same day gives "today" with hours and minutes. An earlier day in the
// same year gives month, day and time, and an earlier year gives the full date.
TEST(RefreshHeaderText, TellsTheLastUpdateRelativeToNow) {
    const WallClock now = localTime(2024, 6, 15, 12, 30);
    struct Case {
        std::optional<WallClock> when;
        const char* text;
    } cases[] = {
        {std::nullopt, "最后更新：无记录"},
        {localTime(2024, 6, 15, 8, 5), "最后更新：今天 08:05"},
        {localTime(2024, 6, 14, 23, 59), "最后更新：06-14 23:59"},
        {localTime(2024, 3, 5, 8, 1), "最后更新：03-05 08:01"},
        {localTime(2023, 6, 15, 12, 30), "最后更新：2023-06-15 12:30"},
    };
    // 23:59 on the day before is one minute back, yet it takes the month-day form. The same-day
    // format follows the calendar day, not elapsed time.
    for (const auto& c : cases) EXPECT_EQ(kit::RefreshHeader::lastUpdatedText(c.when, now), c.text);
}

}  // namespace
