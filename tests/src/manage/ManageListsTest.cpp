/*
 * Checks that three management lists treat a pull-down reply lacking permission the same way: the
 * banner shows, the rows stay and the refresh ends. ListScreen hides each screen's type behind
 * functions that open it, reach its table and count its rows. list builds one from typed lambdas,
 * and the test opens a new screen for each refusal reply and pops it afterwards.
 */
#include <functional>

#include "ManageFixture.h"
#include "manage/CouponStoresController.h"
#include "manage/EnventDetailController.h"
#include "manage/GoodsDetailController.h"

namespace {

using nlohmann::json;

// The lists of the management tab whose replies must echo their act, opened as the screen
// before them opens them: their table and their rows.
struct ListScreen {
    const char* name;
    const char* ctl;
    const char* act;
    std::function<std::shared_ptr<ScreenController>(ui::NavigationController&)> open;
    std::function<ui::TableView&(ScreenController&)> table;
    std::function<std::size_t(ScreenController&)> rows;
};

// set runs before the push, so ids such as data_id are in place for the screen's first request.
template <class Screen, class Set>
ListScreen list(const char* name, const char* ctl, const char* act, Set set,
                std::function<ui::TableView&(Screen&)> table, std::function<std::size_t(Screen&)> rows) {
    return {name, ctl, act,
            [set](ui::NavigationController& tab) -> std::shared_ptr<ScreenController> {
                auto screen = std::make_shared<Screen>();
                set(*screen);
                tab.pushViewController(screen, false);
                return screen;
            },
            [table](ScreenController& s) -> ui::TableView& { return table(dynamic_cast<Screen&>(s)); },
            [rows](ScreenController& s) { return rows(dynamic_cast<Screen&>(s)); }};
}

class ManageLists : public ManageFixture {};

TEST_F(ManageLists, ARefusalWithoutAnEchoShowsTheBannerAndKeepsTheRows) {
    const ListScreen screens[] = {
        list<GoodsDetailController>(
            "goods orders", "biz_goodso", "goodss", [](GoodsDetailController&) {},
            [](GoodsDetailController& s) -> ui::TableView& { return *s.tableView.lock(); },
            [](GoodsDetailController& s) { return s.dealsList.size(); }),
        list<CouponStoresController>(
            "a store's redemptions", "biz_youhuio", "youhuis",
            [](CouponStoresController& s) {
                s.youhui_id = CouponShop::kCoupon;
                s.location_id = CouponShop::kStore;
            },
            [](CouponStoresController& s) -> ui::TableView& { return *s._tableView; },
            [](CouponStoresController& s) { return s.dealsList.size(); }),
        list<EnventDetailController>(
            "an event's sign-ups", "biz_evento", "events", [](EnventDetailController& s) { s.data_id = EventShop::kEvent; },
            [](EnventDetailController& s) -> ui::TableView& { return *s.tableView.lock(); },
            [](EnventDetailController& s) { return s.dealsList.size(); }),
    };
    launchOnTab();
    for (const auto& screen : screens) {
        // Three refusals: is_auth 0, no is_auth at all and is_auth null. Each one is expected to
        // show the banner.
        for (const json& refusal : {json{{"is_auth", 0}}, json::object(), json{{"is_auth", nullptr}}}) {
            SCOPED_TRACE(std::string(screen.name) + " answered " + refusal.dump());
            // Every screen and refusal pushes a new screen, nine in all, and pops it at the end of
            // the pass.
            auto shown = screen.open(tab());
            settle();
            driver.advance(base::Millis{400});
            const std::size_t rows = screen.rows(*shown);
            // The rows must not be empty, or keeping them would prove nothing.
            ASSERT_GT(rows, 0u);
            server.replyOnce(screen.ctl, screen.act, refusal);
            pullDown(screen.table(*shown));
            EXPECT_TRUE(driver.isShown("没有操作验证权限")) << "the refusal is said, not dropped";
            EXPECT_EQ(screen.rows(*shown), rows);
            EXPECT_FALSE(kit::RefreshHeader::of(screen.table(*shown))->isRefreshing());
            driver.advance(base::Millis{1500});
            tab().popViewControllerAnimated(false);
            settle();
        }
    }
}

}  // namespace
