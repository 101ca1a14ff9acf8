/*
 * Runs the screen that lists one item's reviews: a score header, the all/bad switch in the dock,
 * and a paged table of review cells. PagedList drives paging. It calls the request hook for each
 * page's parameters, checks the answer with accepts, then hands the top level to the header and
 * the rows to dealList. requestDone routes the answer of a pending reply first, then a sign-in
 * demand, and leaves the rest to PagedList. A reply goes from DetailbtnClick to the dialog, then
 * loadAnswerNetData, then replyAnswered, with the review fixed when the dialog opens and any
 * failed text kept per review id.
 */
#include "reviews/CommentDetailController.h"

#include <nlohmann/json.hpp>

#include "base/JsonRead.h"
#include "base/Log.h"
#include "base/Text.h"
#include "core/GlobalVariables.h"
#include "core/MyTool.h"
#include "core/VelnorMessage.h"
#include "reviews/CommentCellFrame.h"
#include "reviews/CommentDetail.h"
#include "reviews/CommentDetailCell.h"
#include "reviews/CommentDetailItem.h"
#include "reviews/CommentKind.h"
#include "reviews/DockView.h"
#include "reviews/HeadView.h"
#include "shell/PagedList.h"
#include "ui/AlertView.h"
#include "ui/ClassRegistry.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace {

// An unknown type falls back to kind 0, so titles and request names always come from a real entry
// of the table.
const CommentKind& kindOf(std::int32_t type) {
    const CommentKind* kind = CommentKind::of(type);
    return kind ? *kind : *CommentKind::of(0);
}

}  // namespace

CommentDetailController::CommentDetailController() = default;
CommentDetailController::~CommentDetailController() = default;

void CommentDetailController::registerClass() {
    ui::ClassRegistrar<CommentDetailController>("ViewController");
}

void CommentDetailController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    _is_bad = "0";
    _velnorapp = GlobalVariables::sharedInstance();
    _netHttp = std::make_shared<NetHttpManager>();
    _netHttp->setDelegate(sharedAs<HttpDelegate>());
    dealList.clear();
    innitUI();

    PagedList::Config list;
    list.showsHUD = true;  // every page shows the overlay
    // The hook reads type and _is_bad when each page is requested, so a change of filter applies
    // from the next request.
    list.request = [this](RequestParams& params) {
        // Every page shows the kind's title.
        const CommentKind& kind = kindOf(type);
        setTitle(kind.detailTitle);
        params["ctl"] = std::string(kind.ctl);
        params["act"] = std::string(kind.listAct);
        params["is_bad"] = _is_bad;
        params["data_id"] = id;
    };
    // Only a reply that grants the screen exactly is read; any other changes nothing.
    list.accepts = [](const nlohmann::json& reply) { return base::json::int32(reply, "is_auth") == 1; };
    list.takeReply = [this](const nlohmann::json& reply) {
        // The summary sits at the reply's top level and is read again on each accepted page.
        _headView->setCountList(kit::modelFromObject<CommentDetail>(reply));
    };
    list.takeRows = [this](const nlohmann::json& rows, bool firstPage) {
        // Page 1 replaces the list and later pages append to it; rows that are not objects are
        // skipped, so dealList may grow by fewer than the reply's row count.
        if (firstPage) dealList.clear();
        for (const auto& row : rows) {
            if (!row.is_object()) continue;
            auto frame = std::make_shared<CommentCellFrame>();
            // Frames are stored as const, so a review changes in the list only through a reload.
            frame->setCommentDetail(
                std::make_shared<const CommentDetailItem>(CommentDetailItem::fromRow(row)));
            dealList.push_back(std::move(frame));
        }
    };
    // setupRefresh and both refreshing methods use _pagedList, so they need viewDidLoad to have
    // run first.
    _pagedList = std::make_unique<PagedList>(*this, _myTableView, _netHttp, std::move(list));
}

void CommentDetailController::innitUI() {
    const double width = ui::Screen::mainScreen().bounds().width();
    auto root = view();

    _headView = HeadView::loadView();
    _headView->setFrame({0, 0, width, _headView->frame().height()});
    _headView->setBackgroundColor(MyTool::colorWithHexString("f5f5f5"));
    root->addSubview(_headView);

    _dockView = DockView::header();
    _dockView->delegate = sharedAs<DockDelegate>();
    const gfx::Rect dock = _dockView->frame();
    _dockView->setFrame({0, _headView->frame().maxY(), dock.width(), dock.height() - 20});
    root->addSubview(_dockView);

    // The table starts below the header and the dock, and its height is what the application frame
    // leaves under the dock.
    const double top = _headView->frame().height() + _dockView->frame().height();
    const double height = ui::Screen::mainScreen().applicationFrame().height() - _dockView->frame().y() -
                          _dockView->frame().height() - 40;
    _myTableView =
        std::make_shared<ui::TableView>(gfx::Rect{0, top, width, height}, ui::TableViewStyle::Plain);
    root->addSubview(_myTableView);
    _myTableView->setDelegate(sharedAs<ui::Object>());
    _myTableView->setDataSource(sharedAs<ui::Object>());
    _myTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    _myTableView->setBackgroundColor(gfx::Color::rgb255(240, 240, 240));
}

void CommentDetailController::viewWillAppear(bool animated) {
    setupRefresh();
    // Hidden while the screen was away (under the sign-in screen, say): shown again.
    if (_dockView) _dockView->setHidden(false);
    ScreenController::viewWillAppear(animated);
}

void CommentDetailController::viewWillDisappear(bool animated) {
    // The dock is hidden while the screen is away, and viewWillAppear shows it again.
    if (_dockView) _dockView->setHidden(true);
    ScreenController::viewWillDisappear(animated);
}

void CommentDetailController::setupRefresh() {
    _pagedList->setupRefresh();
}

void CommentDetailController::headerRereshing() {
    _pagedList->headerRereshing();
}

void CommentDetailController::footerRereshing() {
    _pagedList->footerRereshing();
}

void CommentDetailController::requestDone(const nlohmann::json* reply, const HttpError* /*error*/) {
    // The reply request is matched first, through _pending, so its answer never reaches PagedList
    // as a page.
    if (_pending.answered(reply, *_netHttp) == kReplyAct) {
        hideHUDFor(*_netHttp);
        replyAnswered(reply);
        return;
    }
    // This screen also takes a reply without the key as the end of the sign-in.
    if (reply && base::json::int32(*reply, "biz_user_status") == 0) {
        presentLoginScreen();
        _pagedList->handleReply(nullptr);  // ends the spinners; nothing of the reply is read
        return;
    }
    _pagedList->handleReply(reply);
}

void CommentDetailController::replyAnswered(const nlohmann::json* reply) {
    // The review and the text come from the moment of sending, not from the dialog, which may have
    // been reopened or the list reloaded since.
    const std::int64_t reviewId = _replySent;
    if (!reply) {
        // The client has said that the server could not be reached; the text waits for a retry.
        _keptTexts[reviewId] = _textSent;
        return;
    }
    if (base::json::int32(*reply, "biz_user_status") == 0) {
        // A sign-in demand also keeps the typed text before the sign-in screen shows.
        _keptTexts[reviewId] = _textSent;
        presentLoginScreen();
        return;
    }
    if (base::json::int32(*reply, "status") != 1) {
        _keptTexts[reviewId] = _textSent;
        const std::string info = base::json::text(*reply, "info");
        // The server's info text is shown when there is one; otherwise a fixed message is shown.
        VelnorMessage::alert(info.empty() ? std::string("回复失败，请稍后再试") : info);
        return;
    }
    // Only success drops the kept text, so the next dialog for this review starts from the stored
    // reply.
    _keptTexts.erase(reviewId);
    // The stored reply shows once page 1 is in again.
    _pagedList->headerRereshing();
}

void CommentDetailController::btnClick(int index) {
    // Any other index leaves the filter as it was but still reloads page 1.
    if (index == 0) {
        _is_bad = "0";
    } else if (index == 1) {
        _is_bad = "1";
    }
    // Page 1 of the new filter at once; an answer for the former filter is dropped.
    _pagedList->headerRereshing();
}

void CommentDetailController::DetailbtnClick(std::int32_t /*which*/, std::int64_t row) {
    // A row out of range, a reply under way, or a row without a review all make the tap do
    // nothing.
    if (row < 0 || row >= static_cast<std::int64_t>(dealList.size())) return;
    if (isReplyInFlight()) return;  // one reply at a time
    const auto& review = dealList[static_cast<std::size_t>(row)]->commentDetail();
    if (!review) return;
    _selectRow = static_cast<std::int32_t>(row);
    // The id is fixed now, so a reload while the dialog is open does not change which review is
    // answered.
    _replyTarget = review->id;
    // The dialog edits the reply whole: what a cell shows may be cut, what is sent never is.
    _orldText = review->reply_content.value_or(std::string());
    // The length is counted in UTF-16 units; a reply that is too long clears the target, so a
    // later confirm sends nothing.
    if (base::utf16Length(_orldText) > kMaxEditedReplyLength) {
        _replyTarget.reset();
        VelnorMessage::alert("这条回复太长，无法在此修改");
        return;
    }

    answerAlertView = std::make_shared<ui::AlertView>(kindOf(type).replyTitle, "", sharedAs<ui::Object>(),
                                                      "取消", std::vector<std::string>{"确定"});
    answerAlertView->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    auto field = answerAlertView->textFieldAtIndex(0);
    if (field) {
        auto kept = _keptTexts.find(review->id);
        // Text kept from a failed attempt takes precedence over the stored reply.
        field->setText(kept != _keptTexts.end() ? kept->second : _orldText);
    }
    answerAlertView->show();
}

void CommentDetailController::alertViewClickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) {
    // Only a tap in the current dialog while a target is set counts; a stale dialog, or a tap
    // after the target was cleared, is ignored.
    if (!alertView || alertView != answerAlertView.get() || !_replyTarget) return;
    // Index 1 is the confirm button; any other button closes the matter by forgetting the target.
    if (buttonIndex != 1) {
        _replyTarget.reset();
        return;
    }
    auto field = alertView->textFieldAtIndex(0);
    const std::string text = field ? field->text() : std::string();
    // Empty or unchanged text shows a message and keeps _replyTarget, so a later confirm can still
    // send.
    if (text.empty()) {
        VelnorMessage::alert("回复信息为空");
        return;
    }
    if (text == _orldText) {
        VelnorMessage::alert("没有修改回复信息");
        return;
    }
    loadAnswerNetData(text);
}

void CommentDetailController::loadAnswerNetData(const std::string& text) {
    // The checks are repeated here because the method is public and may be called without the
    // dialog.
    if (!_replyTarget || isReplyInFlight()) return;
    const CommentKind& kind = kindOf(type);
    RequestParams params;
    params["ctl"] = std::string(kind.ctl);
    params["act"] = std::string(kReplyAct);
    params["data_id"] = std::to_string(*_replyTarget);
    params["reply_content"] = text;
    // replyAnswered reads _replySent and _textSent; clearing the target means one dialog sends at
    // most once.
    _replySent = *_replyTarget;
    _textSent = text;
    _replyTarget.reset();
    _netHttp->setDelegate(sharedAs<HttpDelegate>());
    // The overlay shows while the reply is under way, as for every other action.
    showHUDFor(_pending.send(kReplyAct, params, *_netHttp));
}

std::optional<std::string> CommentDetailController::keptText(std::int64_t reviewId) const {
    auto it = _keptTexts.find(reviewId);
    if (it == _keptTexts.end()) return std::nullopt;
    return it->second;
}

int CommentDetailController::tableViewNumberOfRowsInSection(ui::TableView* /*tableView*/, int /*section*/) {
    return static_cast<int>(dealList.size());
}

double CommentDetailController::tableViewHeightForRowAtIndexPath(ui::TableView* /*tableView*/,
                                                                 const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Heights come from each frame; an index beyond the list gives 0.
    return row < dealList.size() ? dealList[row]->cellHeight() : 0;
}

std::shared_ptr<ui::TableViewCell> CommentDetailController::tableViewCellForRowAtIndexPath(
    ui::TableView* tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<CommentDetailCell>(
        tableView->dequeueReusableCellWithIdentifier(CommentDetailCell::kReuseIdentifier));
    if (!cell) cell = CommentDetailCell::fromLayout();
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < dealList.size()) cell->setCommentCellFrame(dealList[row]);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // currentRow and delegate are set on every handout, because a reused cell may last have served
    // another row.
    cell->currentRow = indexPath.row;
    cell->delegate = sharedAs<CommentDatailCellDelegate>();
    return cell;
}
