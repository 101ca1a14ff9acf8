/*
 * Declares each optional table delegate call as its own abstract class with one pure virtual
 * method and a virtual destructor, so a delegate takes on a call by deriving from that class. Only
 * pointers and references to the table, cell and view are used, so forward declarations are
 * enough.
 */
#pragma once

#include <memory>

#include "ui/IndexPath.h"

namespace ui {

class TableView;
class TableViewCell;
class View;

// What a table's delegate may answer, one small interface per optional call. The delegate
// is also the table's scroll view delegate (ScrollView* interfaces).

class TableViewHeightForRow {
public:
    virtual ~TableViewHeightForRow() = default;
    // Per the table's own comments, a delegate that doesn't answer this gets rowHeight for every
    // row.
    virtual double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) = 0;
};

class TableViewDidSelectRow {
public:
    virtual ~TableViewDidSelectRow() = default;
    // Called after a tap on a row has selected it.
    virtual void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) = 0;
};

class TableViewDidDeselectRow {
public:
    virtual ~TableViewDidDeselectRow() = default;
    virtual void tableViewDidDeselectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) = 0;
};

class TableViewWillDisplayCell {
public:
    virtual ~TableViewWillDisplayCell() = default;
    // Gets the cell and its row so the delegate can adjust the cell before it is shown.
    virtual void tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                           const IndexPath& indexPath) = 0;
};

class TableViewViewForHeader {
public:
    virtual ~TableViewViewForHeader() = default;
    // The view and height interfaces are separate, so a delegate may supply a header view without
    // a height, or the reverse.
    virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView* tableView, int section) = 0;
};

class TableViewHeightForHeader {
public:
    virtual ~TableViewHeightForHeader() = default;
    virtual double tableViewHeightForHeaderInSection(TableView* tableView, int section) = 0;
};

class TableViewViewForFooter {
public:
    virtual ~TableViewViewForFooter() = default;
    virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView* tableView, int section) = 0;
};

class TableViewHeightForFooter {
public:
    virtual ~TableViewHeightForFooter() = default;
    virtual double tableViewHeightForFooterInSection(TableView* tableView, int section) = 0;
};

}  // namespace ui
