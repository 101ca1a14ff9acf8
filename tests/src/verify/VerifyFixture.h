#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "AppTestFixture.h"
#include "DemoShop.h"
#include "kit/ProgressHUD.h"
#include "shell/MainController.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "verify/VerifysController.h"

// The application launched against the fake server with the demo shop's content, and the
// verification tab as a clerk uses it: the pad, the verify key, the mode menu, the store
// list, scans and alerts.
class VerifyFixture : public AppTestFixture {
protected:
    void SetUp() override {
        AppTestFixture::SetUp();
        shop.install(server);
    }

    // Signed in; the group-buy store list has arrived.
    void launchSignedIn() {
        presetSignedIn();
        launch();
        settle();
    }

    ui::NavigationController& tab() const {
        auto main = appDelegate()->mainController();
        return dynamic_cast<ui::NavigationController&>(*main->childViewControllers().at(0));
    }
    std::shared_ptr<VerifysController> screen() const {
        return std::dynamic_pointer_cast<VerifysController>(tab().viewControllers().front());
    }

    // A pad key by its tag: 0 to 9 carry the digits 1 to 9 and 0, 11 is the verify key.
    ui::Button& key(int tag) const {
        for (const auto& v : screen()->_numberBg->subviews()) {
            if (v->tag() == tag) return dynamic_cast<ui::Button&>(*v);
        }
        ADD_FAILURE() << "no pad key " << tag;
        return *screen()->_delBtn;
    }
    // Taps the pad keys of the digits in `code` (other characters are skipped).
    void pad(const std::string& code) {
        for (char c : code) {
            if (c >= '0' && c <= '9') {
                EXPECT_TRUE(driver.tap(key(c == '0' ? 9 : c - '1')));
            }
        }
    }
    bool tapVerify() { return driver.tap(key(VerifysController::kVerifyKeyTag)); }
    void tapDelete(int times = 1) {
        for (int i = 0; i < times; ++i) EXPECT_TRUE(driver.tap(*screen()->_delBtn));
    }
    std::string field() const { return screen()->_textFiled->text(); }
    std::string storeTitle() const { return screen()->_storesbtn->currentTitle(); }

    bool tapBarButton(bool left) {
        auto item = left ? screen()->navigationItem()->leftBarButtonItem()
                         : screen()->navigationItem()->rightBarButtonItem();
        return item && driver.tap(*item->customView());
    }
    // The menu button, then the mode's row; the store list it asks for has arrived.
    void chooseMode(int mode) {
        EXPECT_TRUE(tapBarButton(false));
        ui::Button* rows[] = {screen()->tugouBtn.get(), screen()->youhuiBtn.get(),
                              screen()->activityBtn.get()};
        EXPECT_TRUE(driver.tap(*rows[mode]));
        settle();
    }
    // The scan key, the scan screen reading `payload` (none: left without a scan), and back
    // to this screen.
    void scan(const std::optional<std::string>& payload) {
        ASSERT_TRUE(tapBarButton(true));
        ASSERT_EQ(tab().topViewController()->className(), "MyZBarController");
        if (payload) GlobalVariables::sharedInstance()->setVelnorPwdbyZbar(*payload);
        tab().popViewControllerAnimated(false);
        settle();
    }
    // The screen shown again without a scan.
    void showAgain() { scan(std::nullopt); }
    // The store list opened, its row tapped.
    void chooseStoreRow(int row) {
        ASSERT_TRUE(driver.tap(*screen()->_storesbtn));
        driver.advance(base::Millis{350});
        auto cell = screen()->_storeSelectedTable->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell) << driver.describe();
        ASSERT_TRUE(driver.tap(*cell));
    }

    bool popUpShown() const {
        auto pop = screen()->popView.lock();
        return pop && driver.isVisible(*pop);
    }
    template <class T>
    std::shared_ptr<T> popOutlet(const std::string& name) const {
        return driver.outlet<T>(*screen(), name);
    }
    // A pop-up button by its title.
    bool tapPopUp(const std::string& title) {
        for (const auto& v : screen()->popView.lock()->subviews()) {
            auto button = std::dynamic_pointer_cast<ui::Button>(v);
            if (button && button->currentTitle() == title) return driver.tap(*button);
        }
        ADD_FAILURE() << "the pop-up has no button " << title;
        return false;
    }
    bool hudShowing() const { return AppTestFixture::hudShowing(*screen()); }

    DemoShop shop;
};
