#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/NetHttpManager.h"
#include "kit/ModelConverter.h"

namespace ui {
class TableView;
}
class ScreenController;

// The paged list of a list screen: pull-to-refresh loads page 1, load-more the next page,
// and the reply's own page says whether its rows replace the list or follow it. Each list
// screen owns one, configured with its request, the key of its rows and what to do with
// them; the screen's requestDone hands its list replies to handleReply().
//
// The list takes only the answer to the request it sent last. A reply (or failure) of a
// request it has since replaced (by a pull-down during a load-more, or a reload with
// other keys, such as a kind switch) is dropped with a log line and changes nothing, not
// even the spinners: the answer to the last request ends them. That answer is read for
// `is_auth` first: 0 or absent shows the no-permission banner, whatever it echoes. Then an
// answer that echoes another ctl or act than the list sent, or one the screen does not
// accept, is dropped, ending the spinners. A reply that is not taken changes nothing else:
// not the page counters, not the rows.
class PagedList {
public:
    struct Config {
        // Adds the list request's keys (ctl, act and any further ones) but `page`.
        std::function<void(RequestParams&)> request = {};
        // The key of the rows array in the reply.
        std::string rowsKey = "item";
        // Turns the rows into the screen's models: replacing the list when `firstPage`,
        // else appending; then the list reloads the table.
        std::function<void(const nlohmann::json& rows, bool firstPage)> takeRows = {};
        // Optional: reads what else a taken reply carries (a header, the server's clock),
        // after the page counters and before the rows.
        std::function<void(const nlohmann::json& reply)> takeReply = {};
        // A screen that routes its replies on `act` takes a list reply only when it echoes
        // the list request's act; without this, a reply that leaves act out is taken.
        bool actMustBeEchoed = false;
        // Optional: whether the screen takes a reply that grants it access (`is_auth` not
        // 0) and echoes the list's request; one it does not take changes nothing.
        std::function<bool(const nlohmann::json& reply)> accepts = {};
        // Every page request shows the screen's progress overlay, and only the answer to
        // the list's last request hides it.
        bool showsHUD = false;
    };

    // The usual takeRows: the rows become `Model`s that replace the list on page 1 and
    // follow it on later pages.
    template <class Model>
    static std::function<void(const nlohmann::json&, bool)> rowsInto(std::vector<Model>& list) {
        return [&list](const nlohmann::json& rows, bool firstPage) {
            if (firstPage) list.clear();
            auto models = kit::modelsFromArray<Model>(rows);
            list.insert(list.end(), models.begin(), models.end());
        };
    }

    // `screen` owns this list, `table` and `client` (whose delegate is the screen).
    PagedList(ScreenController& screen, std::shared_ptr<ui::TableView> table,
              std::shared_ptr<NetHttpManager> client, Config config);

    // Attaches the pull-to-refresh header and the load-more footer (keeping those already
    // there) and starts a pull-down refresh; when one is running already, page 1 is asked
    // for again at once with the request's present keys (the running one is replaced).
    void setupRefresh();
    // Loads page 1 at once: the pull-down's action, and a screen's reload (after a kind or
    // filter switch, say).
    void headerRereshing();
    void footerRereshing();
    void loadNetData(std::int32_t page);
    // The list reply: page counters, rows, the no-permission banner; ends both refreshes.
    // Returns true when the reply was taken: a reply to the last request, granted, echoing
    // it and accepted (its counters and rows are the list's now); false for a failure, a
    // refusal and a reply dropped (see above).
    bool handleReply(const nlohmann::json* reply);
    // While the screen's requestDone runs: whether the reply answers the list's last request.
    bool isAnswering() const;

    std::int32_t cur_page() const { return cur_page_; }
    std::int32_t total_page() const { return total_page_; }

private:
    void endRefreshing();
    // The answer to the last request, read as the list takes it; true when it was taken.
    bool takeReply(const nlohmann::json& reply);
    bool echoesLastRequest(const nlohmann::json& reply) const;

    ScreenController& screen_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<NetHttpManager> client_;
    Config config_;
    std::int32_t cur_page_ = 1;
    std::int32_t total_page_ = 0;
    // The last list request: its number on the client, and the ctl and act it sent.
    NetHttpManager::RequestNumber lastRequest_ = 0;
    std::string lastCtl_;
    std::string lastAct_;
};
