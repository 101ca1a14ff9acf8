#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/HttpDelegate.h"
#include "core/NetHttpManager.h"
#include "core/PendingRequests.h"
#include "reviews/CommentDatailCellDelegate.h"
#include "shell/DockDelegate.h"
#include "shell/ScreenController.h"
#include "ui/AlertViewDelegate.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"

namespace ui {
class AlertView;
class TableView;
}  // namespace ui
class CommentCellFrame;
class DockView;
class GlobalVariables;
class HeadView;
class PagedList;

// The reviews of one reviewed item, under the summary of its scores, all or the bad ones
// only, and the merchant's reply to each. Pushed by the review list with `id` and `type`.
//
// The reply dialog belongs to the review it was opened for: the review's id and its reply
// are kept when the dialog opens, so a reload of the list meanwhile changes nothing of what
// is sent. The dialog edits the reply whole, however a cell cuts it. One reply is sent at
// a time, under the progress overlay. A refused or failed reply is said so, and the text
// typed is kept for the next opening of that review's dialog.
class CommentDetailController : public ScreenController,
                                public HttpDelegate,
                                public DockDelegate,
                                public CommentDatailCellDelegate,
                                public ui::AlertViewDelegate,
                                public ui::TableViewDataSource,
                                public ui::TableViewHeightForRow {
public:
    // Set before the push: the item's id as decimal text, and its kind (0 to 3).
    std::string id;
    std::int32_t type = 0;

    CommentDetailController();
    ~CommentDetailController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void innitUI();

    void setupRefresh();
    void headerRereshing();
    void footerRereshing();
    void requestDone(const nlohmann::json* reply, const HttpError* error) override;

    // The all/bad switch: 0 all reviews, 1 the bad ones; reloads page 1.
    void btnClick(int index) override;
    // A review's reply or edit button: opens the reply dialog for the review of that row.
    void DetailbtnClick(std::int32_t which, std::int64_t row) override;
    void alertViewClickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;
    // Sends the reply for the review the dialog was opened for.
    void loadAnswerNetData(const std::string& text);

    int tableViewNumberOfRowsInSection(ui::TableView* tableView, int section) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView* tableView,
                                            const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(
        ui::TableView* tableView, const ui::IndexPath& indexPath) override;

    // --- State, for the screen's tests
    const std::string& is_bad() const { return _is_bad; }
    bool isReplyInFlight() const { return _pending.isPending(kReplyAct); }
    // The text kept for a review after its reply was refused or failed.
    std::optional<std::string> keptText(std::int64_t reviewId) const;

    std::shared_ptr<HeadView> _headView;
    std::shared_ptr<DockView> _dockView;
    std::shared_ptr<ui::TableView> _myTableView;
    std::vector<std::shared_ptr<const CommentCellFrame>> dealList;
    std::shared_ptr<ui::AlertView> answerAlertView;
    std::int32_t _selectRow = 0;
    std::string _orldText;

    static void registerClass();

    static constexpr const char* kReplyAct = "do_reply_dp";
    // The longest reply (UTF-16 units) the dialog edits; a longer one is said to be too long.
    static constexpr std::size_t kMaxEditedReplyLength = 20000;

private:
    void replyAnswered(const nlohmann::json* reply);

    std::shared_ptr<GlobalVariables> _velnorapp;
    std::shared_ptr<NetHttpManager> _netHttp;
    std::unique_ptr<PagedList> _pagedList;
    std::string _is_bad = "0";
    // The review the open reply dialog answers, kept when it opened.
    std::optional<std::int64_t> _replyTarget;
    // The reply sent last: its request while it is in flight, its review and its text.
    PendingRequests _pending;
    std::int64_t _replySent = 0;
    std::string _textSent;
    std::map<std::int64_t, std::string> _keptTexts;
};
