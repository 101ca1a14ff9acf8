#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/NetHttpManager.h"

namespace ui {
class TableView;
}
class ScreenController;

// The paged list of a list screen: pull-to-refresh loads page 1, load-more the next page,
// and the reply's own page says whether its rows replace the list or follow it. Each list
// screen owns one, configured with its request, the key of its rows and what to do with
// them; the screen's requestDone hands its list replies to handleReply().
class PagedList {
public:
    struct Config {
        // Adds the list request's keys (ctl, act and any further ones) but `page`.
        std::function<void(RequestParams&)> request;
        // The key of the rows array in the reply.
        std::string rowsKey = "item";
        // Turns the rows into the screen's models: replacing the list when `firstPage`,
        // else appending; then the screen reloads its table.
        std::function<void(const nlohmann::json& rows, bool firstPage)> takeRows;
    };

    // `screen` owns this list, `table` and `client` (whose delegate is the screen).
    PagedList(ScreenController& screen, std::shared_ptr<ui::TableView> table, std::shared_ptr<NetHttpManager> client,
              Config config);

    // Attaches the pull-to-refresh header and the load-more footer (keeping those already
    // there) and starts a pull-down refresh.
    void setupRefresh();
    void headerRereshing();
    void footerRereshing();
    void loadNetData(std::int32_t page);
    // The list reply: page counters, rows, the no-permission banner; ends both refreshes.
    void handleReply(const nlohmann::json* reply);

    std::int32_t cur_page() const { return cur_page_; }
    std::int32_t total_page() const { return total_page_; }

private:
    void endRefreshing();

    ScreenController& screen_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<NetHttpManager> client_;
    Config config_;
    std::int32_t cur_page_ = 1;
    std::int32_t total_page_ = 0;
};
