#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/IndexPath.h"
#include "ui/ScrollView.h"

namespace ui {

class TableViewCell;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

// A list of rows in sections. It asks its data source for cells only for the rows in view
// and moves cells that leave the view into a reuse queue by reuse identifier, from which
// dequeueReusableCellWithIdentifier hands them out again (so rows of two kinds never share
// cells when the kinds have their own identifiers). Heights come from the delegate
// (TableViewHeightForRow) or rowHeight. A tap on a row selects it and tells the delegate.
class TableView : public ScrollView {
public:
    TableView();
    explicit TableView(const gfx::Rect& frame, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }
    // Only before the table shows data.
    void setStyle(TableViewStyle style);

    // Kept weakly; answers TableViewDataSource and the optional data source interfaces.
    std::shared_ptr<Object> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<Object>& dataSource);
    // The delegate (row heights, selection, headers) also reloads the table.
    void setDelegate(const std::shared_ptr<Object>& delegate) override;

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return headerHeight_; }
    void setSectionHeaderHeight(double height) { headerHeight_ = height; reloadData(); }
    double sectionFooterHeight() const { return footerHeight_; }
    void setSectionFooterHeight(double height) { footerHeight_ = height; reloadData(); }
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    gfx::Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const gfx::Color& color) { separatorColor_ = color; }
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }

    std::shared_ptr<View> tableHeaderView() const { return tableHeader_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    std::shared_ptr<View> tableFooterView() const { return tableFooter_; }
    void setTableFooterView(std::shared_ptr<View> view);
    // Fills the table behind its rows.
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    // Forgets what it knew of the data: every cell in view goes to the reuse queue and the
    // rows in view are asked for again (at the next layout; layoutIfNeeded does it at once).
    void reloadData();
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    int numberOfSections();
    int numberOfRowsInSection(int section);
    gfx::Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    gfx::Rect rectForHeaderInSection(int section);
    std::optional<IndexPath> indexPathForRowAtPoint(gfx::Point point);
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    // The cell of a row in view, else null.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    void selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                              TableViewScrollPosition position = TableViewScrollPosition::None);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }

    // A finger tapped a cell (TableViewCell tells its table).
    void cellWasTapped(TableViewCell& cell);

    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;
    void boundsSizeChanged(gfx::Size oldSize) override;

private:
    struct Section {
        double top = 0;
        double header = 0;
        double footer = 0;
        std::vector<double> rowTops;
        std::vector<double> heights;
        double rowsTop = 0;
        double bottom = 0;
    };
    void rebuildGeometry();
    void layoutTiles();
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    std::shared_ptr<View> headerViewFor(int section, bool footer);
    bool ensureGeometry();

    TableViewStyle style_ = TableViewStyle::Plain;
    std::weak_ptr<Object> dataSource_;
    double rowHeight_ = 44;
    double headerHeight_ = -1, footerHeight_ = -1;  // negative: the style's default
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    gfx::Color separatorColor_ = gfx::Color::white(0.78);
    bool allowsSelection_ = true;
    std::shared_ptr<View> tableHeader_, tableFooter_, backgroundView_;

    bool geometryValid_ = false;
    bool laying_ = false;
    std::vector<Section> sections_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reuse_;
    std::map<std::pair<int, bool>, std::shared_ptr<View>> headers_;  // (section, footer) in view
    std::optional<IndexPath> selected_;
};

}  // namespace ui
