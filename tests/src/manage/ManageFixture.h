#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AppTestFixture.h"
#include "CouponShop.h"
#include "EventShop.h"
#include "ManageShop.h"
#include "ManageSteps.h"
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

// The application launched signed in against the fake server's management and coupon shops and
// its events, with the management tab shown.
class ManageFixture : public AppTestFixture {
protected:
    static constexpr int kTab = 2;

    void SetUp() override {
        AppTestFixture::SetUp();
        shop.install(server);
        coupons.install(server);
        events.install(server);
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

    static std::vector<std::shared_ptr<ui::TableViewCell>> cellsOf(ui::TableView& table) {
        return manage_steps::cellsOf(table);
    }
    static std::string text(const std::weak_ptr<ui::Label>& label) {
        auto l = label.lock();
        return l ? l->text() : "<no label>";
    }

    void pullUp(ui::TableView& table) { manage_steps::pullUp(driver, server, table); }
    // A pull-down refresh; page 1 arrives.
    void pullDown(ui::TableView& table) {
        manage_steps::pullDown(driver, server, table);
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
    CouponShop coupons;
    EventShop events;
};
