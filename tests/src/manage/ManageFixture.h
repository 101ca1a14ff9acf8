#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AppTestFixture.h"
#include "ManageShop.h"
#include "kit/RefreshFooter.h"
#include "kit/RefreshHeader.h"
#include "shell/Dock.h"
#include "shell/MainController.h"
#include "shell/PagedList.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

// The application launched signed in against the fake server's management shop, with the
// management tab shown.
class ManageFixture : public AppTestFixture {
protected:
    static constexpr int kTab = 2;

    void SetUp() override {
        AppTestFixture::SetUp();
        shop.install(server);
        server.reply("biz_dealv", "",
                     {{"ctl", "biz_dealv"},
                      {"biz_user_status", 1},
                      {"is_auth", 1},
                      {"location_list", nlohmann::json::array()}});
    }

    void launchOnTab() {
        presetSignedIn();
        launch();
        settle();
        auto main = appDelegate()->mainController();
        ASSERT_TRUE(driver.tap(*main->dock()->subviews().at(kTab)));
        settle();
    }

    ui::NavigationController& tab() const {
        auto main = appDelegate()->mainController();
        return dynamic_cast<ui::NavigationController&>(*main->childViewControllers().at(kTab));
    }
    template <class T>
    std::shared_ptr<T> top() const {
        return std::dynamic_pointer_cast<T>(tab().topViewController());
    }
    // Pushes a screen as the one before it does, and lets its first requests be answered.
    template <class T>
    std::shared_ptr<T> open(std::shared_ptr<T> screen) {
        tab().pushViewController(screen, false);
        settle();
        driver.advance(base::Millis{400});
        return screen;
    }

    // The cells of a table in row order, as far as they are in view.
    static std::vector<std::shared_ptr<ui::TableViewCell>> cellsOf(ui::TableView& table) {
        std::vector<std::shared_ptr<ui::TableViewCell>> cells;
        for (const auto& path : table.indexPathsForVisibleRows())
            cells.push_back(table.cellForRowAtIndexPath(path));
        return cells;
    }
    static std::string text(const std::weak_ptr<ui::Label>& label) {
        auto l = label.lock();
        return l ? l->text() : "<no label>";
    }

    // Pulls the list up past its end, as far down as its rows go (a load-more, when there is
    // a further page).
    void pullUp(ui::TableView& table) {
        const std::size_t before = server.requestCount();
        for (int i = 0; i < 8 && server.requestCount() == before; ++i) {
            driver.pullUp(table, 300);
            driver.advance(base::Millis{400});
            auto footer = kit::RefreshFooter::of(table);
            if (footer && (footer->isRefreshing() || footer->isHidden())) break;
        }
    }
    // Pulls the list down past its top, from wherever it is scrolled to, and lets page 1
    // arrive.
    void pullDown(ui::TableView& table) {
        const std::size_t before = server.requestCount();
        for (int i = 0; i < 8 && server.requestCount() == before; ++i) {
            driver.pullDown(table, 300);
            driver.advance(base::Millis{400});
            auto header = kit::RefreshHeader::of(table);
            if (header && header->isRefreshing()) break;
        }
        settle();
        driver.advance(base::Millis{400});
    }

    // The visible alert's message, closed with its first button; "<no alert>" when none.
    std::string takeAlert() {
        auto alert = driver.alert();
        if (!alert) return "<no alert>";
        EXPECT_TRUE(driver.tapAlertButton(alert->buttons.front()));
        return alert->message;
    }

    ManageShop shop;
};
