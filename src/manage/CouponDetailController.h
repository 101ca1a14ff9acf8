#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/HttpDelegate.h"
#include "core/NetHttpManager.h"
#include "manage/CouponDetail.h"
#include "shell/ScreenController.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"

namespace ui {
class Label;
class TableView;
class View;
}  // namespace ui

// The stores of one discount coupon or, with `typeName` "tuangou", of one group-buy deal,
// under a header with the item's name, count and end date. Loaded once, with the progress
// overlay; a store row opens the redemptions there.
class CouponDetailController : public ScreenController,
                               public HttpDelegate,
                               public ui::TableViewDataSource,
                               public ui::TableViewHeightForRow,
                               public ui::TableViewDidSelectRow {
public:
    CouponDetailController();
    ~CouponDetailController() override;

    void viewDidLoad() override;

    // Asks for the stores; nothing while that request is in flight.
    void loadNetData();
    void requestDone(const nlohmann::json* reply, const HttpError* error) override;

    // --- The table
    int tableViewNumberOfRowsInSection(ui::TableView* tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(
        ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView* tableView,
                                            const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

    // Set before the push: the coupon's or the deal's id, in full (none: the request
    // leaves `data_id` out), and the mode.
    std::optional<std::string> id;
    std::string typeName;

    std::weak_ptr<ui::TableView> tableView;
    std::weak_ptr<ui::View> titleView;
    std::weak_ptr<ui::Label> name;
    std::weak_ptr<ui::Label> use_count;
    std::weak_ptr<ui::Label> f_end_time;
    std::weak_ptr<ui::Label> use_caption;
    std::vector<CouponDetail> dealsList;

    static void registerClass();

private:
    std::shared_ptr<NetHttpManager> _netHttp;
    NetHttpManager::RequestNumber request_ = 0;  // the store request in flight
};
