#pragma once

#include <memory>
#include <string>

#include "ui/IndexPath.h"

namespace ui {

class TableView;
class TableViewCell;

// What a table's data source answers: rows and their cells (required), and optionally the
// number of sections (default 1) and plain section titles.

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int tableViewNumberOfRowsInSection(TableView* tableView, int section) = 0;
    // A cell for a row in view: dequeue one by its reuse identifier or make one.
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                          const IndexPath& indexPath) = 0;
};

class TableViewNumberOfSections {
public:
    virtual ~TableViewNumberOfSections() = default;
    virtual int numberOfSectionsInTableView(TableView* tableView) = 0;
};

class TableViewTitleForHeader {
public:
    virtual ~TableViewTitleForHeader() = default;
    virtual std::string tableViewTitleForHeaderInSection(TableView* tableView, int section) = 0;
};

class TableViewTitleForFooter {
public:
    virtual ~TableViewTitleForFooter() = default;
    virtual std::string tableViewTitleForFooterInSection(TableView* tableView, int section) = 0;
};

}  // namespace ui
