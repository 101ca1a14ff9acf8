#include "shell/PagedList.h"

#include <nlohmann/json.hpp>

#include "base/JsonRead.h"
#include "base/Log.h"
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
    auto header = kit::RefreshHeader::attach(
        *table_, ui::TargetAction::function([this](ui::Object*) { headerRereshing(); }, &screen_));
    if (header->state() == kit::RefreshState::Refreshing) {
        headerRereshing();  // a refresh cannot begin while one runs
    } else {
        // Begins before the table is on screen start one refresh when it comes.
        header->beginRefreshing();
    }
    kit::RefreshFooter::attach(
        *table_, ui::TargetAction::function([this](ui::Object*) { footerRereshing(); }, &screen_));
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

namespace {

std::string textParam(const RequestParams& params, const char* key) {
    auto it = params.find(key);
    if (it == params.end()) return {};
    const auto* text = std::get_if<std::string>(&it->second);
    return text ? *text : std::string();
}

}  // namespace

void PagedList::loadNetData(std::int32_t page) {
    RequestParams params;
    if (config_.request) config_.request(params);
    params["page"] = base::format("%d", page);
    lastCtl_ = textParam(params, "ctl");
    lastAct_ = textParam(params, "act");
    client_->setDelegate(screen_.sharedAs<HttpDelegate>());
    lastRequest_ = client_->startAsynchronous(params, true, false);
    if (config_.showsHUD) screen_.showHUDFor(lastRequest_);
}

bool PagedList::isAnswering() const {
    return lastRequest_ != 0 && client_->replyingTo() == lastRequest_;
}

bool PagedList::echoesLastRequest(const nlohmann::json& reply) const {
    // A reply that leaves out an echo contradicts nothing (unless the screen routes on act);
    // one that names another module or action answers something else. A request without
    // act accepts any act echoed.
    if (base::json::has(reply, "ctl") && base::json::text(reply, "ctl") != lastCtl_) return false;
    if (lastAct_.empty()) return true;
    if (!base::json::has(reply, "act")) return !config_.actMustBeEchoed;
    return base::json::text(reply, "act") == lastAct_;
}

bool PagedList::handleReply(const nlohmann::json* reply) {
    if (!isAnswering()) {
        base::logInfo("list reply dropped: it answers a request replaced since (the list asked ctl=" +
                      lastCtl_ + " act=" + lastAct_ + " last)");
        return false;
    }
    if (config_.showsHUD) screen_.hideHUDFor(*client_);
    // The answer the spinners waited for ends them, whether it is taken or not.
    const bool taken = reply && takeReply(*reply);
    endRefreshing();
    return taken;
}

bool PagedList::takeReply(const nlohmann::json& reply) {
    // The answer to the list's request refuses the screen whatever it echoes.
    if (base::json::int32(reply, "is_auth") == 0) {
        MyTool::showNoPermission(screen_);
        return false;
    }
    if (!echoesLastRequest(reply)) {
        base::logInfo("list reply dropped: it echoes ctl=" + base::json::text(reply, "ctl") +
                      " act=" + base::json::text(reply, "act") + ", the list asked ctl=" + lastCtl_ +
                      " act=" + lastAct_);
        return false;
    }
    if (config_.accepts && !config_.accepts(reply)) {
        base::logInfo("list reply dropped: the screen does not take it (ctl=" + lastCtl_ + " act=" + lastAct_ +
                      ")");
        return false;
    }
    const nlohmann::json* page = base::json::object(reply, "page");
    const nlohmann::json none = nlohmann::json::object();
    total_page_ = base::json::int32(page ? *page : none, "page_total");
    cur_page_ = base::json::int32(page ? *page : none, "page");
    if (config_.takeReply) config_.takeReply(reply);
    if (const nlohmann::json* rows = base::json::array(reply, config_.rowsKey)) {
        const bool firstPage = cur_page_ == 1;
        if (config_.takeRows) config_.takeRows(*rows, firstPage);
        if (table_) table_->reloadData();
    }
    return true;
}

void PagedList::endRefreshing() {
    if (!table_) return;
    if (auto header = kit::RefreshHeader::of(*table_)) header->endRefreshing();
    if (auto footer = kit::RefreshFooter::of(*table_)) footer->endRefreshing();
}
