#include "shell/PagedList.h"

#include "base/JsonRead.h"
#include "base/Text.h"
#include "core/MyTool.h"
#include "kit/RefreshFooter.h"
#include "kit/RefreshHeader.h"
#include "shell/ScreenController.h"
#include "ui/TableView.h"

PagedList::PagedList(ScreenController& screen, std::shared_ptr<ui::TableView> table,
                     std::shared_ptr<NetHttpManager> client, Config config)
    : screen_(screen), table_(std::move(table)), client_(std::move(client)), config_(std::move(config)) {}

void PagedList::setupRefresh() {
    if (!table_) return;
    // The screen owns this list; its actions run only while the screen lives.
    auto header = kit::RefreshHeader::attach(*table_, ui::TargetAction::function([this](ui::Object*) { headerRereshing(); }, &screen_));
    header->beginRefreshing();
    kit::RefreshFooter::attach(*table_, ui::TargetAction::function([this](ui::Object*) { footerRereshing(); }, &screen_));
}

void PagedList::headerRereshing() {
    loadNetData(1);
    cur_page_ = 1;
    total_page_ = 0;
    if (auto footer = kit::RefreshFooter::of(*table_)) footer->setHidden(false);
}

void PagedList::footerRereshing() {
    if (cur_page_ >= total_page_) {
        if (auto footer = kit::RefreshFooter::of(*table_)) {
            footer->endRefreshing();
            footer->setHidden(true);
        }
        return;
    }
    // The page counter follows the reply, so a failed load-more asks for the same page again.
    loadNetData(cur_page_ + 1);
}

void PagedList::loadNetData(std::int32_t page) {
    RequestParams params;
    if (config_.request) config_.request(params);
    params["page"] = base::format("%d", page);
    client_->setDelegate(screen_.sharedAs<HttpDelegate>());
    client_->startAsynchronous(params, true, false);
}

void PagedList::handleReply(const nlohmann::json* reply) {
    if (!reply) {
        endRefreshing();
        return;
    }
    if (base::json::int32(*reply, "is_auth") == 0) {
        MyTool::showNoData(screen_, std::string("没有操作验证权限"));
        endRefreshing();
        return;
    }
    const nlohmann::json* page = base::json::object(*reply, "page");
    const nlohmann::json none = nlohmann::json::object();
    total_page_ = base::json::int32(page ? *page : none, "page_total");
    cur_page_ = base::json::int32(page ? *page : none, "page");
    if (const nlohmann::json* rows = base::json::array(*reply, config_.rowsKey)) {
        const bool firstPage = cur_page_ == 1;
        if (config_.takeRows) config_.takeRows(*rows, firstPage);
        if (table_) table_->reloadData();
    }
    endRefreshing();
}

void PagedList::endRefreshing() {
    if (!table_) return;
    if (auto header = kit::RefreshHeader::of(*table_)) header->endRefreshing();
    if (auto footer = kit::RefreshFooter::of(*table_)) footer->endRefreshing();
}
