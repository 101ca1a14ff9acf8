#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/HttpDelegate.h"
#include "core/NetHttpManager.h"
#include "reviews/CommentKind.h"
#include "shell/ScreenController.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"

namespace ui {
class Button;
class TableView;
class View;
}  // namespace ui
class GlobalVariables;
class PagedList;

// The reviews tab: the shop's reviewed items of one kind at a time (group-buy deals,
// discount coupons, events or stores) with their scores and figures; the kind menu under
// the right bar button switches the kind, and a row opens the reviews of its item.
//
// A kind switch empties the list and asks for page 1 of the new kind at once; an answer
// of the former kind is dropped, so every row is a model of its own kind, and a row
// shows and opens as its own kind.
class CommentController : public ScreenController,
                          public HttpDelegate,
                          public ui::TableViewDataSource,
                          public ui::TableViewHeightForRow,
                          public ui::TableViewDidSelectRow {
public:
    static constexpr double kRowHeight = 90;

    CommentController();
    ~CommentController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void setupRefresh();
    void headerRereshing();
    void footerRereshing();
    void loadNetData(std::int32_t page);
    void requestDone(const nlohmann::json* reply, const HttpError* error) override;

    void layoutBarButton();
    void addVerifyMenuListView();
    void verifyClick();
    void click(ui::Button* sender);

    int tableViewNumberOfRowsInSection(ui::TableView* tableView, int section) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView* tableView,
                                            const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(
        ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

    std::int32_t commentSelect = 0;
    bool _isLayoutSelected = true;
    std::shared_ptr<ui::View> _verifyMenuListView;
    std::shared_ptr<ui::Button> tugouCommentBtn, youhuiCommentBtn, activityCommentBtn, mengdianCommentBtn;
    std::weak_ptr<ui::TableView> commentTableView;
    std::vector<CommentRow> dealList;

    static void registerClass();

private:
    std::shared_ptr<GlobalVariables> _velnorApp;
    std::shared_ptr<NetHttpManager> _netHttp;
    std::unique_ptr<PagedList> _pagedList;
};
