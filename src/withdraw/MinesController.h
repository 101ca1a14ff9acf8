#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/HttpDelegate.h"
#include "core/NetHttpManager.h"
#include "gfx/Geometry.h"
#include "shell/ScreenController.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "withdraw/Mine.h"
#include "core/PendingRequests.h"

namespace ui {
class Button;
class Label;
class TableView;
class View;
}  // namespace ui
class PagedList;

// The withdrawal tab: the shop's name and balance with its bound bank card and the
// withdraw key, or, while no card is bound, the prompt that opens the binding form; below
// them the withdrawal history, a paged list. The screen reloads its header and history
// every time it is shown, so a withdrawal or a new card shows as soon as a form closes.
//
// Replies are routed on their act: only the history reply lays out the header and the
// list; the withdrawal form's reply ("submit_form") opens the form or says why not. The
// view for an empty history shows only while the history is empty. The withdraw key sends
// nothing while its request is in flight.
class MinesController : public ScreenController,
                        public HttpDelegate,
                        public ui::TableViewDataSource,
                        public ui::TableViewHeightForRow {
public:
    MinesController();
    ~MinesController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void setupRefresh();
    void headerRereshing();
    void footerRereshing();
    void loadNetData(std::int32_t page);
    void loadwithdrawal();
    void requestDone(const nlohmann::json* reply, const HttpError* error) override;

    void withdrawalAction(ui::Button* sender);
    void bandingAction(ui::Button* sender);

    int tableViewNumberOfRowsInSection(ui::TableView* tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(
        ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView* tableView,
                                            const ui::IndexPath& indexPath) override;

    const std::vector<Mine>& rows() const { return dealsList; }
    std::shared_ptr<ui::TableView> tableView() const { return _tableView; }
    const PagedList& list() const { return *_list; }

    std::weak_ptr<ui::View> titleView;
    std::weak_ptr<ui::Label> name;
    std::weak_ptr<ui::Label> money;
    std::weak_ptr<ui::Label> bank_name;
    std::weak_ptr<ui::Label> bank_info;
    std::weak_ptr<ui::View> bankView;
    std::weak_ptr<ui::Button> withdrawal;
    std::weak_ptr<ui::View> bandingbankView;
    std::weak_ptr<ui::Label> bindingstr;
    std::weak_ptr<ui::View> bottomView;

    static void registerClass();

private:
    // The header and the frames from a history reply's `supplier_info`.
    void showSupplier(const nlohmann::json& reply);
    void takeRows(const nlohmann::json& rows, bool firstPage);
    // The empty-history view over the list while there are no rows, hidden otherwise.
    void showEmptyHistory();
    void submitFormReply(const nlohmann::json& reply);

    std::shared_ptr<NetHttpManager> _netHttp;
    std::shared_ptr<ui::TableView> _tableView;
    std::unique_ptr<PagedList> _list;
    std::vector<Mine> dealsList;
    gfx::Rect mainFrme;
    PendingRequests pending_;
};
