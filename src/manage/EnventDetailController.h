#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/HttpDelegate.h"
#include "core/NetHttpManager.h"
#include "core/PendingRequests.h"
#include "manage/EnventDetail.h"
#include "manage/cellDelegate.h"
#include "shell/ScreenController.h"
#include "ui/AlertViewDelegate.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"

namespace ui {
class AlertView;
class Label;
class TableView;
class View;
}  // namespace ui
class PagedList;

// The sign-ups of one event as a paged list under a header with the event's name, sign-up
// count and end time. An undecided sign-up's buttons ask for confirmation in an alert;
// "确定" sends the decision, the server's message is shown, and after a success page 1 is
// loaded again so the row shows its new state.
//
// Each confirmation keeps the decision and the sign-up it was opened for, and "确定" sends
// exactly that. A confirmation replaced by a newer one of the same kind is closed and its
// answer sends nothing; an answer, whichever button, ends it. One decision is in flight at
// a time: until its answer has come, the buttons and the confirmations send nothing more.
class EnventDetailController : public ScreenController,
                               public HttpDelegate,
                               public cellDelegate,
                               public ui::AlertViewDelegate,
                               public ui::TableViewDataSource,
                               public ui::TableViewHeightForRow {
public:
    EnventDetailController();
    ~EnventDetailController() override;

    void viewDidLoad() override;

    // --- The paged list
    void setupRefresh();
    void loadNetData(std::int32_t page);
    void requestDone(const nlohmann::json* reply, const HttpError* error) override;

    // --- Decisions
    void though(std::int64_t signUpId) override;
    void refuse(std::int64_t signUpId) override;
    void alertViewClickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;
    void loadThoughNetData(std::int64_t signUpId);
    void loadRefuseNetData(std::int64_t signUpId);
    bool isDeciding() const;

    // --- The table
    int tableViewNumberOfRowsInSection(ui::TableView* tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(
        ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView* tableView,
                                            const ui::IndexPath& indexPath) override;

    // Set before the push: the event whose sign-ups are listed, its id as the event list
    // had it; none sends no `data_id`.
    std::optional<std::string> data_id;

    // The open confirmations, one of each kind, with the sign-up each was opened for.
    std::shared_ptr<ui::AlertView> _alertThough;
    std::shared_ptr<ui::AlertView> _alertRefuse;
    std::int64_t _thoughId = 0;
    std::int64_t _refuseId = 0;

    std::weak_ptr<ui::TableView> tableView;
    std::weak_ptr<ui::View> titleView;
    std::weak_ptr<ui::Label> name;
    std::weak_ptr<ui::Label> submit_count;
    std::weak_ptr<ui::Label> f_event_end_time;
    std::vector<EnventDetail> dealsList;

    PagedList& pagedList() const { return *_list; }

    static void registerClass();

private:
    void confirm(std::shared_ptr<ui::AlertView>& kept, std::int64_t& keptId, const char* message,
                 std::int64_t signUpId);
    void sendDecision(const char* act, std::int64_t signUpId);
    void decisionDone(const nlohmann::json* reply);
    void takeHeader(const nlohmann::json& reply);

    std::shared_ptr<NetHttpManager> _netHttp;
    std::unique_ptr<PagedList> _list;
    // The decision in flight (one at a time, approval or refusal), known by its act.
    PendingRequests _pending;
};
