/*
 * Exercises a table view fed by a thousand-row data source, a scroll observer and a picker view.
 * Rows acts as both data source and delegate, counting the cells it had to make and recording
 * selections and drag ends; the fixture puts a 320x400 table at y 100 and runs a layout pass so
 * the first cells exist before each test. expectCellsMatchTheirRows checks each visible cell's
 * kind, text and frame against its row. The tests cover reuse while scrolling and reloading,
 * dragging, tapping and bouncing, animated scrolling to a row, and how the picker keeps its
 * selection in range.
 */
#include "UiTest.h"

#include <chrono>

#include "ui/Label.h"
#include "ui/PickerView.h"
#include "ui/PickerViewDelegate.h"
#include "ui/ScrollViewDelegate.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"

using namespace std::chrono_literals;

namespace {

// A thousand rows of two kinds: every third row is a tall "B" row.
struct Rows : ui::Object,
              ui::TableViewDataSource,
              ui::TableViewHeightForRow,
              ui::TableViewDidSelectRow,
              ui::ScrollViewDidEndDragging {
    // Counts only cells made because dequeue gave none back; the tests use it to show that
    // scrolling and reloading reuse cells.
    int created = 0;
    std::vector<ui::IndexPath> selected;
    std::vector<bool> endDrags;
    // Rows 0, 3, 6 up to 999 are tall, which makes 334 tall rows and 666 short ones.
    static bool tall(int row) { return row % 3 == 0; }
    int tableViewNumberOfRowsInSection(ui::TableView*, int) override { return 1000; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView* table,
                                                                      const ui::IndexPath& ip) override {
        // The identifier picks the reuse pool, so a tall row is never handed a cell from the short
        // rows' pool.
        const std::string id = tall(ip.row) ? "B" : "A";
        auto cell = table->dequeueReusableCellWithIdentifier(id);
        if (!cell) {
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, id);
            ++created;
        }
        // The text is set on every call because a reused cell still shows the row it last held.
        cell->textLabel()->setText("row " + std::to_string(ip.row));
        return cell;
    }
    double tableViewHeightForRowAtIndexPath(ui::TableView*, const ui::IndexPath& ip) override {
        return tall(ip.row) ? 60 : 40;
    }
    void tableViewDidSelectRowAtIndexPath(ui::TableView*, const ui::IndexPath& ip) override { selected.push_back(ip); }
    // Records the decelerate flag of each drag end in order.
    void scrollViewDidEndDragging(ui::ScrollView*, bool decelerate) override { endDrags.push_back(decelerate); }
};

struct ScrollWatcher : ui::Object, ui::ScrollViewDidScroll {
    std::vector<double> offsets;
    void scrollViewDidScroll(ui::ScrollView* view) override { offsets.push_back(view->contentOffset().y); }
};

class TableTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        table = add<ui::TableView>({0, 100, 320, 400});
        rows = std::make_shared<Rows>();
        table->setDataSource(rows);
        table->setDelegate(rows);
        // Without this pass no cells would exist for the first test's counts.
        window->layoutPass();
    }
    // Every cell in view shows its own row with a cell of its row's kind.
    void expectCellsMatchTheirRows() {
        for (const auto& ip : table->indexPathsForVisibleRows()) {
            auto cell = table->cellForRowAtIndexPath(ip);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->reuseIdentifier(), Rows::tall(ip.row) ? "B" : "A") << "row " << ip.row;
            EXPECT_EQ(cell->textLabel()->text(), "row " + std::to_string(ip.row));
            // A cell's frame must equal its row's rect, so a reused cell has been moved to its new
            // row.
            EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(ip));
        }
    }
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<Rows> rows;
};

TEST_F(TableTest, MakesCellsOnlyForRowsInViewAndReusesThemWhileScrolling) {
    // 60 + 40 + 40 points per three rows: rows 0 to 8 reach into 400 points.
    EXPECT_EQ(table->visibleCells().size(), 9u);
    EXPECT_EQ(rows->created, 9);
    // 334 * 60 + 666 * 40 = 20040 + 26640 = 46680 points.
    EXPECT_EQ(table->contentSize().height, 334 * 60 + 666 * 40);
    expectCellsMatchTheirRows();

    const double bottom = table->maxContentOffset().y;
    // Steps of 37 points are shorter than any row, so every row passes through view on the way
    // down.
    for (double y = 0; y <= bottom; y += 37) table->setContentOffset({0, y});
    // The loop can stop short of the bottom, so the exact bottom offset is set once more.
    table->setContentOffset({0, bottom});
    EXPECT_LE(rows->created, 14) << "scrolling a thousand rows reuses the first screenful's cells";
    expectCellsMatchTheirRows();
    EXPECT_EQ(table->indexPathsForVisibleRows().back().row, 999);

    // layoutIfNeeded makes the table rebuild its visible cells at once so they can be counted and
    // checked.
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_LE(rows->created, 14) << "reloading hands the cells in view back for reuse";
    expectCellsMatchTheirRows();
}

TEST_F(TableTest, AFingerScrollsSelectsAndBouncesBackFromTheEdges) {
    auto watcher = std::make_shared<ScrollWatcher>();
    table->addScrollObserver(watcher);
    // A finger moving up 200 points scrolls the content to offset 200; the drag ends with no
    // deceleration, so false is recorded.
    driver.drag(*table, {0, -200});
    EXPECT_EQ(table->contentOffset().y, 200);
    EXPECT_EQ(rows->endDrags, std::vector<bool>{false});
    EXPECT_EQ(watcher->offsets.back(), 200) << "observers hear what the delegate hears";
    EXPECT_TRUE(rows->selected.empty()) << "a drag is no tap";

    // Taps the cell by its label text, which reads "row 7" as set by the data source.
    driver.tap("row 7");
    ASSERT_EQ(rows->selected.size(), 1u);
    EXPECT_EQ(rows->selected[0].row, 7);
    EXPECT_EQ(table->indexPathForSelectedRow()->row, 7);

    table->setContentOffset({0, 0});
    // A 120-point pull past the top moves the content by less than the finger, so the offset stays
    // above -120 yet below -50; this drag ends decelerating.
    driver.pullDown(*table, 120);
    EXPECT_LT(table->contentOffset().y, -50) << "beyond the top the content follows at half speed";
    EXPECT_EQ(rows->endDrags.back(), true);
    // Within 300 ms the content has bounced back to offset 0.
    driver.advance(300ms);
    EXPECT_EQ(table->contentOffset().y, 0) << "and bounces back";
}

TEST_F(TableTest, ScrollToRowAndOffsetsAnimateOnTheClock) {
    // Animated, so the offset is still 0 until the clock moves; after 150 ms it is between, and by
    // 300 ms it rests at the top of the row's rect.
    table->scrollToRowAtIndexPath({0, 500}, ui::TableViewScrollPosition::Top, true);
    EXPECT_EQ(table->contentOffset().y, 0);
    driver.advance(150ms);
    const double mid = table->contentOffset().y;
    EXPECT_GT(mid, 0);
    driver.advance(150ms);
    EXPECT_EQ(table->contentOffset().y, table->rectForRowAtIndexPath({0, 500}).y());
    expectCellsMatchTheirRows();
}

// One component of three carrier names; chosen records each row a finger selects.
struct Choices : ui::Object, ui::PickerViewDataSource, ui::PickerViewTitleForRow, ui::PickerViewDidSelectRow {
    std::vector<std::string> names{"顺丰", "圆通", "申通"};
    std::vector<int> chosen;
    int numberOfComponentsInPickerView(ui::PickerView*) override { return 1; }
    int pickerViewNumberOfRowsInComponent(ui::PickerView*, int) override { return static_cast<int>(names.size()); }
    std::string pickerViewTitleForRowForComponent(ui::PickerView*, int row, int) override {
        return names[static_cast<std::size_t>(row)];
    }
    void pickerViewDidSelectRowInComponent(ui::PickerView*, int row, int) override { chosen.push_back(row); }
};

TEST_F(TableTest, PickerKeepsItsSelectionInRangeAndTakesAFingersChoice) {
    auto picker = add<ui::PickerView>({0, 300, 320, 216});
    auto choices = std::make_shared<Choices>();
    picker->setDelegate(choices);
    picker->setDataSource(choices);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    // The picker is 216 tall, so its selection band is centred at y 108; a tap 32 points lower
    // lands on the next row, row 1. Passing nullptr converts to window coordinates for the driver.
    driver.tapAt(picker->convertPointToView({160, 108 + 32}, nullptr));  // the row below the band
    EXPECT_EQ(choices->chosen, std::vector<int>{1});
    // With row 2 selected and the list shrunk to one name, the selection is pulled back to 0; an
    // empty list leaves -1.
    picker->selectRow(2, 0, false);
    choices->names = {"韵达"};
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    choices->names.clear();
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRowInComponent(0), -1);
}

}  // namespace
