#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/HttpDelegate.h"
#include "manage/CouponStores.h"
#include "shell/ScreenController.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"

namespace ui {
class Label;
class TableView;
class View;
}  // namespace ui
class NetHttpManager;
class PagedList;

// The redemptions of one discount coupon or, with `typeName` "tuangou", of one group-buy
// deal at one store, as a paged list under the item's header. Its title is the store's
// name. Rows lead nowhere.
class CouponStoresController : public ScreenController,
                               public HttpDelegate,
                               public ui::TableViewDataSource,
                               public ui::TableViewHeightForRow {
public:
    CouponStoresController();
    ~CouponStoresController() override;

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

    // Set before the push: the title (the store's name), the coupon's or deal's id and the
    // store's id, in full (an id not handed over is left out of the request), and the mode.
    std::string titles;
    std::optional<std::string> youhui_id;
    std::optional<std::string> location_id;
    std::string typeName;

    std::weak_ptr<ui::View> titleView;
    std::weak_ptr<ui::Label> name;
    std::weak_ptr<ui::Label> use_count;
    std::weak_ptr<ui::Label> f_end_time;
    std::weak_ptr<ui::Label> use_caption;
    std::shared_ptr<ui::TableView> _tableView;
    std::vector<CouponStores> dealsList;

    PagedList& pagedList() const { return *_list; }

    static void registerClass();

private:
    std::shared_ptr<NetHttpManager> _netHttp;
    std::unique_ptr<PagedList> _list;
};
