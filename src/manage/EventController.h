/*
 * Declares the event list screen. The controller acts as its own HTTP delegate, table data source,
 * row-height source and row-selection handler. It owns the PagedList and the HTTP manager that
 * list sends through.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/HttpDelegate.h"
#include "manage/Event.h"
#include "shell/ScreenController.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"

namespace ui {
class TableView;
}
class NetHttpManager;
class PagedList;

// The merchant's events as a paged list; a row opens the event's sign-ups.
class EventController : public ScreenController,
                        public HttpDelegate,
                        public ui::TableViewDataSource,
                        public ui::TableViewHeightForRow,
                        public ui::TableViewDidSelectRow {
public:
    // Every row of the event list has this height.
    static constexpr double kRowHeight = 90;

    EventController();
    ~EventController() override;

    void viewDidLoad() override;

    // --- The paged list
    void setupRefresh();
    void loadNetData(std::int32_t page);
    void requestDone(const nlohmann::json* reply, const HttpError* error) override;

    // --- The table
    int tableViewNumberOfRowsInSection(ui::TableView* tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(
        ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView* tableView,
                                            const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

    // Weak, because the view hierarchy owns the table; the layout file fills it.
    std::weak_ptr<ui::TableView> tableView;
    // The rows the PagedList writes and the table reads.
    std::vector<Event> dealsList;

    // Dereferences `_list`, which exists only after viewDidLoad has run.
    PagedList& pagedList() const { return *_list; }

    static void registerClass();

private:
    // Shared with the PagedList, which sends every page through it.
    std::shared_ptr<NetHttpManager> _netHttp;
    std::unique_ptr<PagedList> _list;
};
