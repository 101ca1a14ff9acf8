#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CouponShop.h"
#include "EventShop.h"
#include "ManageShop.h"
#include "ManageSteps.h"
#include "TabFixture.h"
#include "kit/RefreshFooter.h"
#include "kit/RefreshHeader.h"
#include "shell/PagedList.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

// The application launched signed in against the fake server's management and coupon shops and
// its events, with the management tab shown.
class ManageFixture : public TabFixture<2> {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        shop.install(server);
        coupons.install(server);
        events.install(server);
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

    void pullUp(ui::TableView& table) { manage_steps::pullUp(driver, server, table); }
    // A pull-down refresh; page 1 arrives.
    void pullDown(ui::TableView& table) {
        manage_steps::pullDown(driver, server, table);
        settle();
        driver.advance(base::Millis{400});
    }

    ManageShop shop;
    CouponShop coupons;
    EventShop events;
};
