#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/RefreshFooter.h"
#include "kit/RefreshHeader.h"
#include "manage/DeliveryController.h"
#include "manage/DeliveryGoodsCell.h"
#include "support/FakeServer.h"
#include "support/ScreenDriver.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

// What a clerk does on the management tab's lists and on the shipping form, for the
// screen stories and the reply-fuzz cases alike.
namespace manage_steps {

// The cells of a table in row order, as far as they are in view.
inline std::vector<std::shared_ptr<ui::TableViewCell>> cellsOf(ui::TableView& table) {
    std::vector<std::shared_ptr<ui::TableViewCell>> cells;
    for (const auto& path : table.indexPathsForVisibleRows())
        cells.push_back(table.cellForRowAtIndexPath(path));
    return cells;
}

// Pulls the list down past its top, from wherever it is scrolled to (a pull-down refresh).
inline void pullDown(support::ScreenDriver& driver, const support::FakeServer& server, ui::TableView& table) {
    const std::size_t before = server.requestCount();
    for (int i = 0; i < 8 && server.requestCount() == before; ++i) {
        driver.pullDown(table, 300);
        driver.advance(base::Millis{400});
        auto header = kit::RefreshHeader::of(table);
        if (header && header->isRefreshing()) break;
    }
}

// Pulls the list up past its end, as far down as its rows go (a load-more, when there is
// a further page).
inline void pullUp(support::ScreenDriver& driver, const support::FakeServer& server, ui::TableView& table) {
    const std::size_t before = server.requestCount();
    for (int i = 0; i < 8 && server.requestCount() == before; ++i) {
        driver.pullUp(table, 300);
        driver.advance(base::Millis{400});
        auto footer = kit::RefreshFooter::of(table);
        if (footer && (footer->isRefreshing() || footer->isHidden())) break;
    }
}

// Pushes the shipping form up or down with a finger (the item list and the form below it
// scroll as one) until `view` shows whole; false when it cannot be brought into view.
inline bool reveal(support::ScreenDriver& driver, DeliveryController& form, const ui::View& view) {
    const double bottom = ui::Screen::mainScreen().bounds().height();
    for (int i = 0; i < 16; ++i) {
        const gfx::Rect r = view.convertRectToView(view.bounds(), nullptr);
        if (r.y() >= 64 && r.maxY() <= bottom) return true;
        if (!driver.drag(*form.view(), {0, r.y() < 64 ? 200.0 : -200.0})) return false;
        driver.advance(base::Millis{1500});
    }
    return false;
}

// Taps the check box of an item, scrolling the list to it first.
inline bool tapBox(support::ScreenDriver& driver, DeliveryController& form, std::int64_t id) {
    for (int i = 0; i < 8; ++i) {
        for (const auto& c : cellsOf(*form.tableView)) {
            auto cell = std::dynamic_pointer_cast<DeliveryGoodsCell>(c);
            if (!cell || cell->id != id) continue;
            auto box = cell->selectItemBtn.lock();
            if (box->convertRectToView(box->bounds(), nullptr).y() >= 64) return driver.tap(*box);
        }
        driver.drag(*form.view(), {0, 200});
        driver.advance(base::Millis{1500});
    }
    return false;
}

// Types the waybill number into its field and closes the keyboard with its "完成".
inline bool typeWaybill(support::ScreenDriver& driver, DeliveryController& form, const std::string& text) {
    auto field = form.orderSn.lock();
    if (!field || !reveal(driver, form, *field) || !driver.tap(*field) || !driver.type(text)) return false;
    const bool closed = driver.tap("完成");
    driver.advance(base::Millis{400});
    return closed;
}

// Taps the form's submit button, scrolling to it first.
inline bool submit(support::ScreenDriver& driver, DeliveryController& form) {
    auto button = driver.find("确认发货", true);
    return button && reveal(driver, form, *button) && driver.tap(*button);
}

}  // namespace manage_steps
