#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "core/HttpDelegate.h"
#include "manage/Goods.h"
#include "manage/Tuangou.h"
#include "shell/ScreenController.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"

namespace ui {
class Button;
class TableView;
class View;
}  // namespace ui
class GlobalVariables;
class NetHttpManager;
class PagedList;

// The merchant's group-buy deals or goods, one kind at a time, as a paged list; a menu
// under the right bar button switches the kind. A deal row opens the deal's stores, a
// goods row the goods' orders.
//
// Each row keeps the kind it came as: its cell and what a tap opens follow the row, never
// the kind chosen since. A switch empties the list and asks for page 1 of the new kind at
// once, and the paged list drops any late reply of the former kind; choosing the kind
// shown keeps its rows until page 1 comes. A row without an id hands none on.
class ConsumptionCountController : public ScreenController,
                                   public HttpDelegate,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewHeightForRow,
                                   public ui::TableViewDidSelectRow {
public:
    using Row = std::variant<Tuangou, Goods>;
    static constexpr double kRowHeight = 90;
    // The kinds: 0 group-buy deals, 1 goods.
    static constexpr std::int32_t kDeals = 0;
    static constexpr std::int32_t kGoods = 1;

    ConsumptionCountController();
    ~ConsumptionCountController() override;

    void viewDidLoad() override;

    // --- The paged list
    void setupRefresh();
    void loadNetData(std::int32_t page);
    void requestDone(const nlohmann::json* reply, const HttpError* error) override;

    // --- The kind menu
    void innitUI();
    void addVerifyMenuListView();
    void verifyClick();
    void click(ui::Button* sender);

    // --- The table
    int tableViewNumberOfRowsInSection(ui::TableView* tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(
        ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView* tableView,
                                            const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

    std::weak_ptr<ui::TableView> tableView;
    std::vector<Row> dealsList;
    std::int32_t _currentSort = kDeals;
    bool _isLayoutSelected = true;
    std::shared_ptr<ui::View> _menuListView;
    std::shared_ptr<ui::Button> tugouBtn;
    std::shared_ptr<ui::Button> goodsBtn;

    PagedList& pagedList() const { return *_list; }

    static void registerClass();

private:
    std::shared_ptr<GlobalVariables> _velnorApp;
    std::shared_ptr<NetHttpManager> _netHttp;
    std::unique_ptr<PagedList> _list;
};
