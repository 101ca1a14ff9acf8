#pragma once

#include <memory>

#include "AppTestFixture.h"
#include "shell/Dock.h"
#include "shell/MainController.h"
#include "ui/NavigationController.h"

// The application launched signed in with one tab of the dock shown (0 verification, 1
// reviews, 2 management, 3 withdrawals, 4 More): the tab's navigation and its top screen.
template <int Tab>
class TabFixture : public AppTestFixture {
protected:
    static constexpr int kTab = Tab;

    void SetUp() override {
        AppTestFixture::SetUp();
        answerNoStores();
    }

    // Signed in, launched, the tab's dock item tapped and what it sends answered.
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
};
