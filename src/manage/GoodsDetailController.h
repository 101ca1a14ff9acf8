#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/HttpDelegate.h"
#include "manage/EliveryDelegate.h"
#include "manage/GoodsDetail.h"
#include "manage/ParentIDDelegate.h"
#include "shell/ScreenController.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"

namespace ui {
class TableView;
}
class GlobalVariables;
class NetHttpManager;
class PagedList;

// The merchant's goods orders as a paged list, all of them or, with `data_id`, those of one
// goods; page 1 is asked for again each time the screen is about to appear. A shipped order
// shows its receiver; an unshipped one has a ship button, which opens the shipping form;
// after a shipment the form hands back the shipped goods, and the list narrows to them.
class GoodsDetailController : public ScreenController,
                              public HttpDelegate,
                              public EliveryDelegate,
                              public ParentIDDelegate,
                              public ui::TableViewDataSource,
                              public ui::TableViewHeightForRow {
public:
    GoodsDetailController();
    ~GoodsDetailController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // --- The paged list
    void setupRefresh();
    void loadNetData(std::int32_t page);
    void requestDone(const nlohmann::json* reply, const HttpError* error) override;

    // --- Shipping
    void EliveryClick(std::int64_t orderId) override;
    void ParentID(const std::optional<std::string>& relDealId) override;

    // --- The table
    int tableViewNumberOfRowsInSection(ui::TableView* tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(
        ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView* tableView,
                                            const ui::IndexPath& indexPath) override;

    // Set before the push: the goods whose orders are listed (their full id); none lists all.
    std::optional<std::string> data_id;

    std::weak_ptr<ui::TableView> tableView;
    std::vector<GoodsDetail> dealsList;
    // From the latest order reply: the server's time (seconds) and the days a shipped order
    // has for receipt.
    std::int64_t _now_time = 0;
    std::int64_t _order_delivery_expire = 0;

    PagedList& pagedList() const { return *_list; }

    static void registerClass();

private:
    std::shared_ptr<GlobalVariables> _velnorApp;
    std::shared_ptr<NetHttpManager> _netHttp;
    std::unique_ptr<PagedList> _list;
};
