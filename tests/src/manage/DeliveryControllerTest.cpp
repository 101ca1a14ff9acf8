/*
 * Tests the shipping form of an order (DeliveryController) through the UI driver and the fake
 * server. The form's "delivery_form" reply pre-ticks the order's items and fills the express and
 * store pickers and the address text. Submit then sends "do_delivery" with the ticked item ids,
 * express id, store, waybill number and rel_deal_id. formReply builds a full reply in which a case
 * replaces or drops keys. The Shipping fixture opens the form with that reply scripted, and wraps
 * the shared steps for ticking, typing, submitting and picking.
 */
#include "ManageFixture.h"
#include "gfx/TextLayout.h"
#include "manage/DeliveryController.h"
#include "manage/DeliveryGoodsCell.h"
#include "manage/GoodsDetailCell1.h"
#include "manage/GoodsDetailController.h"
#include "ui/PickerView.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {

using nlohmann::json;

// An item of the form: deal_id decides whether it starts ticked, and number 2 with total_price
// "30.00" makes the "2件,共30.00元" text.
json item(std::int64_t id, std::int64_t deal) {
    return {{"id", id},        {"deal_id", deal}, {"name", "商品" + std::to_string(id)},
            {"deal_icon", ""}, {"number", "2"},   {"total_price", "30.00"}};
}

// Items 11 and 12 belong to deal 42 and 13 to deal 43; with rel_deal_id "42" the first two start
// ticked. express_name matches the company with id "3".
json formReply(json fields) {
    json reply = {
        {"ctl", "biz_goodso"},
        {"act", "delivery_form"},
        {"is_auth", 1},
        {"rel_deal_id", "42"},
        {"doi_list", json::array({item(11, 42), item(12, 42), item(13, 43)})},
        {"express_list", json::array({{{"id", "3"}, {"name", "顺丰"}}, {{"id", "4"}, {"name", "圆通"}}})},
        {"location_list",
         json::array({{{"id", "101"}, {"name", "总店"}}, {{"id", "102"}, {"name", "人民路店"}}})},
        {"express_name", "顺丰"},
        {"address_data", {{"consignee", "Li"}, {"mobile", "123"}, {"address", "Road 1"}}}};
    // A null value drops the key, any other value replaces it; for example {{"location_list",
    // nullptr}} leaves the reply with no store list at all.
    for (const auto& [key, value] : fields.items()) {
        if (value.is_null()) {
            reply.erase(key);
        } else {
            reply[key] = value;
        }
    }
    return reply;
}

class Shipping : public ManageFixture {
protected:
    // The form of an order as the order list opens it, with its form data arrived.
    std::shared_ptr<DeliveryController> openForm(const json& reply, std::int64_t order = 99) {
        // Scripted before the form is built, so the form's first request is answered with this
        // reply.
        server.replyOnce("biz_goodso", "delivery_form", reply);
        auto form = std::make_shared<DeliveryController>();
        form->data_id = order;
        return open(form);
    }
    // The items whose boxes show ticked, of the rows in view.
    static std::vector<std::int64_t> ticked(DeliveryController& form) {
        std::vector<std::int64_t> out;
        // Only rows currently in view are read, which is what the scroll test depends on.
        for (const auto& c : cellsOf(*form.tableView)) {
            auto cell = std::dynamic_pointer_cast<DeliveryGoodsCell>(c);
            if (cell && cell->selectItemBtn.lock()->isSelected()) out.push_back(cell->id);
        }
        return out;
    }
    DeliveryGoodsCell& cellOf(DeliveryController& form, std::int64_t id) {
        for (const auto& c : cellsOf(*form.tableView)) {
            auto cell = std::dynamic_pointer_cast<DeliveryGoodsCell>(c);
            if (cell && cell->id == id) return *cell;
        }
        // Records the failure, then hands back the first row in view so the caller still has a
        // reference.
        ADD_FAILURE() << "no row of item " << id << " in view";
        return dynamic_cast<DeliveryGoodsCell&>(*cellsOf(*form.tableView).front());
    }
    bool tapBox(DeliveryController& form, std::int64_t id) { return manage_steps::tapBox(driver, form, id); }
    void typeWaybill(DeliveryController& form, const std::string& text) {
        // An ASSERT in a helper only returns from the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(manage_steps::typeWaybill(driver, form, text));
    }
    bool submit() {
        auto form = top<DeliveryController>();
        // False when no form is on top, for example after it closed.
        return form && manage_steps::submit(driver, *form);
    }
    void pick(DeliveryController& form, bool stores, int row) {
        ASSERT_TRUE(driver.tap(stores ? *form.delivery_storesLabel.lock() : *form.expressBtn.lock()));
        driver.advance(base::Millis{400});
        // A negative row taps 完成 without turning the wheel, which is how the tests finish on an
        // empty picker.
        if (row >= 0) form.PickerView.lock()->chooseRow(row, 0);
        ASSERT_TRUE(driver.tap("完成"));
        driver.advance(base::Millis{400});
    }
    std::vector<std::string> pickerRows(DeliveryController& form) {
        auto picker = form.PickerView.lock();
        std::vector<std::string> out;
        // Titles of component 0 in row order, including the built-in first row of the express
        // picker.
        for (int r = 0; r < picker->numberOfRowsInComponent(0); ++r) out.push_back(picker->titleForRow(r, 0));
        return out;
    }
};

// The whole road of a shipment, as a clerk goes it: the order list, the ship button, the
// form with the order's items pre-ticked, a waybill number, submit (twice, quickly), and
// the list again, narrowed to the shipped goods, showing the order shipped.
TEST_F(Shipping, AnOrderIsShippedFromTheListAndTheListNarrowsToTheShippedGoods) {
    // Unlike the other tests, the form is reached from the order list and answered by the shop.
    launchOnTab();
    ASSERT_TRUE(driver.tap("商品订单"));
    settle();
    driver.advance(base::Millis{400});
    auto list = top<GoodsDetailController>();
    ASSERT_TRUE(list);
    auto unshipped = std::dynamic_pointer_cast<GoodsDetailCell>(cellsOf(*list->tableView.lock()).at(0));
    // The first order is still unshipped, so its ship button shows.
    ASSERT_TRUE(unshipped && !unshipped->deliveryBtn.lock()->isHidden());
    ASSERT_TRUE(driver.tap(*unshipped->deliveryBtn.lock()));
    settle();
    driver.advance(base::Millis{400});
    auto form = top<DeliveryController>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "商品发货");
    EXPECT_EQ(server.requestsFor("biz_goodso", "delivery_form").at(0).param("data_id"), "7");
    EXPECT_EQ(ticked(*form), (std::vector<std::int64_t>{11, 12})) << "the items of the order's goods";
    EXPECT_EQ(form->expressBtn.lock()->currentTitle(), "顺丰");
    EXPECT_EQ(form->delivery_storesLabel.lock()->currentTitle(), "巷口小馆（总店）");

    ASSERT_NO_FATAL_FAILURE(typeWaybill(*form, "SF1001"));
    savePicture("manage-shipping-form.png");
    // The second submit comes before the first reply has settled; the one do_delivery request
    // below shows it sent nothing.
    ASSERT_TRUE(submit());
    ASSERT_TRUE(submit()) << "the second tap finds the button, and sends nothing";
    settle();
    driver.advance(base::Millis{600});
    const auto sent = server.requestsFor("biz_goodso", "do_delivery");
    ASSERT_EQ(sent.size(), 1u);
    // Item ids go as repeated doi_ids[] values in ascending order.
    EXPECT_EQ(sent[0].params("doi_ids[]"), (std::vector<std::string>{"11", "12"}));
    EXPECT_EQ(sent[0].param("express_id"), "3");
    EXPECT_EQ(sent[0].param("location_id"), "101");
    EXPECT_EQ(sent[0].param("delivery_sn"), "SF1001");
    EXPECT_EQ(sent[0].param("rel_deal_id"), "42");
    // memo is sent even though nothing was typed into it.
    EXPECT_TRUE(sent[0].has("memo"));
    ASSERT_EQ(shop.shipments().size(), 1u);
    EXPECT_EQ(shop.shipments()[0].order, ManageShop::kOrder);

    EXPECT_EQ(top<GoodsDetailController>(), list) << "the form has closed";
    EXPECT_EQ(takeAlert(), "发货成功");
    settle();
    // After the alert the list reloads from page 1, narrowed by data_id to the deal the form
    // returned.
    const auto reload = server.requestsFor("biz_goodso", "goodss").back();
    EXPECT_EQ(reload.param("data_id"), "42");
    EXPECT_EQ(reload.param("page"), "1");
    // The row is now the cell type that shows a receiver, with the ship button hidden.
    auto shipped = std::dynamic_pointer_cast<GoodsDetailCell1>(cellsOf(*list->tableView.lock()).at(0));
    ASSERT_TRUE(shipped) << "order 7 now shows its receiver";
    EXPECT_EQ(text(shipped->order_status), "已发货");
    EXPECT_TRUE(shipped->deliveryBtn.lock()->isHidden());
    savePicture("manage-order-shipped.png");
}

// Checks that ticks survive rows being reused during scrolling.
TEST_F(Shipping, PreTickedItemsStayTickedWhenAScrollShowsTheirRowsAgain) {
    launchOnTab();
    json items = json::array();
    // Even ids belong to deal 42, so items 2, 4, … 14 start ticked; only the first rows are in
    // view.
    for (int id = 1; id <= 14; ++id) items.push_back(item(id, id % 2 == 0 ? 42 : 43));
    auto form = openForm(formReply({{"doi_list", items}}));
    const std::vector<std::int64_t> even = {2, 4, 6};
    EXPECT_EQ(ticked(*form), even);
    for (int i = 0; i < 3; ++i) {
        // Three drags of 500 points down and back, 1.5 s apart, push rows out of view and bring
        // them back.
        ASSERT_TRUE(driver.drag(*form->tableView, {0, -500}));
        driver.advance(base::Millis{1500});
        ASSERT_TRUE(driver.drag(*form->tableView, {0, 500}));
        driver.advance(base::Millis{1500});
    }
    EXPECT_EQ(ticked(*form), even) << "rows shown again still show their items' state";
    // The selection holds all seven even items, including those whose rows are not in view.
    EXPECT_EQ(form->doi_idsDictionary, (std::set<std::int64_t>{2, 4, 6, 8, 10, 12, 14}));

    // A tap takes an item out, a second puts it back; the boxes follow the selection.
    ASSERT_TRUE(tapBox(*form, 2));
    ASSERT_TRUE(tapBox(*form, 3));
    EXPECT_EQ(ticked(*form), (std::vector<std::int64_t>{3, 4, 6}));
    ASSERT_NO_FATAL_FAILURE(typeWaybill(*form, "YT7"));
    ASSERT_TRUE(submit());
    settle();
    const auto sent = server.requestsFor("biz_goodso", "do_delivery");
    ASSERT_EQ(sent.size(), 1u);
    // The ids go in ascending order, 3 first, whatever order they were ticked in.
    EXPECT_EQ(sent[0].params("doi_ids[]"), (std::vector<std::string>{"3", "4", "6", "8", "10", "12", "14"}));
}

TEST_F(Shipping, SubmitSaysWhatIsMissingAndARefusedShipmentKeepsTheForm) {
    launchOnTab();
    struct Case {
        const char* what;
        json reply;
        std::function<void(DeliveryController&)> clerk;
        const char* alert;
    } cases[] = {
        {"nothing ticked", formReply({}),
         [this](DeliveryController& f) {
             ASSERT_TRUE(tapBox(f, 11));
             ASSERT_TRUE(tapBox(f, 12));
             typeWaybill(f, "SF1");
         },
         "请选择发货的商品"},
        {"no waybill number", formReply({}), [](DeliveryController&) {}, "请填写运单号"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = openForm(c.reply);
        c.clerk(*form);
        ASSERT_TRUE(submit());
        EXPECT_EQ(takeAlert(), c.alert);
        // A refused check sends nothing.
        EXPECT_TRUE(server.requestsFor("biz_goodso", "do_delivery").empty());
        tab().popViewControllerAnimated(false);
        settle();
    }

    // Refused: the info, and the form as it was; sent again without one item.
    auto form = openForm(formReply({}));
    server.replyOnce("biz_goodso", "do_delivery",
                     {{"ctl", "biz_goodso"},
                      {"act", "do_delivery"},
                      {"is_auth", 1},
                      {"status", 0},
                      {"info", "运单号有误"}});
    // Three spaces pass the waybill check, since the request below is sent.
    ASSERT_NO_FATAL_FAILURE(typeWaybill(*form, "   "));
    ASSERT_TRUE(submit());
    settle();
    EXPECT_EQ(takeAlert(), "运单号有误");
    // A status-0 reply shows its info and keeps the form open, with the same ticks and fields.
    EXPECT_EQ(top<DeliveryController>(), form);
    ASSERT_TRUE(tapBox(*form, 11));
    ASSERT_TRUE(submit());
    settle();
    const auto sent = server.requestsFor("biz_goodso", "do_delivery");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].params("doi_ids[]"), (std::vector<std::string>{"11", "12"}));
    // After unticking 11 only 12 goes; the first request shows both were sent before.
    EXPECT_EQ(sent[1].params("doi_ids[]"), std::vector<std::string>{"12"});
}

TEST_F(Shipping, AFormThatListsNoStoreShipsWithoutOne) {
    launchOnTab();
    const struct {
        const char* what;
        json stores;  // null: no location_list at all
    } cases[] = {{"an empty store list", json::array()}, {"no store list", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Either an empty list or no list gives a form with no store.
        auto form = openForm(formReply({{"location_list", c.stores}}));
        server.replyOnce("biz_goodso", "do_delivery",
                         {{"ctl", "biz_goodso"}, {"act", "do_delivery"}, {"is_auth", 1}, {"status", 1},
                          {"info", "发货成功"}, {"rel_deal_id", "42"}});
        ASSERT_NO_FATAL_FAILURE(typeWaybill(*form, "SF1"));
        ASSERT_TRUE(submit());
        // Waits for the request, then reads the latest one; clearRequests at the end keeps it this
        // case's own.
        ASSERT_TRUE(waitForRequests("biz_goodso", "do_delivery"));
        const auto sent = *server.last("biz_goodso", "do_delivery");
        // With no store the key is left out rather than sent empty.
        EXPECT_FALSE(sent.has("location_id"));
        EXPECT_EQ(sent.params("doi_ids[]"), (std::vector<std::string>{"11", "12"}));
        driver.advance(base::Millis{500});
        EXPECT_EQ(takeAlert(), "发货成功");
        EXPECT_FALSE(top<DeliveryController>()) << "shipped, the form is gone";
        server.clearRequests();
    }
}

TEST_F(Shipping, TheDealIdGoesBackExactlyAsItCame) {
    launchOnTab();
    // Each id is sent back untouched: "0042" keeps its zero, " 7x" its space, and the number
    // 9007199254740993 its exact digits.
    for (const json& id : {json("0042"), json("abc"), json(" 7x"), json(9007199254740993LL)}) {
        SCOPED_TRACE(id.dump());
        auto form = openForm(formReply({{"rel_deal_id", id}}));
        server.replyOnce("biz_goodso", "do_delivery",
                         {{"ctl", "biz_goodso"}, {"act", "do_delivery"}, {"is_auth", 1}, {"status", 0},
                          {"info", "运单号有误"}});
        ASSERT_NO_FATAL_FAILURE(typeWaybill(*form, "SF1"));
        // None of these ids matches deal 42 or 43 as written, so item 13 is ticked to avoid the
        // nothing-ticked alert.
        ASSERT_TRUE(tapBox(*form, 13));
        ASSERT_TRUE(submit());
        ASSERT_TRUE(waitForRequests("biz_goodso", "do_delivery"));
        EXPECT_EQ(server.last("biz_goodso", "do_delivery")->param("rel_deal_id"),
                  id.is_string() ? id.get<std::string>() : "9007199254740993");
        EXPECT_EQ(takeAlert(), "运单号有误");
        tab().popViewControllerAnimated(false);
        settle();
        server.clearRequests();
    }
}

// The express picker always begins with a built-in 其他 of id "0". Default company: the last company
// whose name matches express_name, else 其他. The store picker takes only rows that exist.
TEST_F(Shipping, ThePickersOfferTheBuiltInExpressAndTakeOnlyRowsThatExist) {
    launchOnTab();
    struct Case {
        const char* what;
        json reply;
        std::vector<std::string> express;
        std::vector<std::string> stores;
        const char* defaultExpress;
        const char* defaultExpressId;
    } cases[] = {
        {"a full form", formReply({}), {"其他", "顺丰", "圆通"}, {"总店", "人民路店"}, "顺丰", "3"},
        {"no company list, no stores",
         formReply({{"express_list", nullptr}, {"location_list", json::array()}}),
         {"其他"},
         {},
         "其他",
         "0"},
        {"the preferred name twice: the later one",
         formReply({{"express_list",
                     json::array({{{"id", "3"}, {"name", "顺丰"}}, {{"id", "9"}, {"name", "顺丰"}}})}}),
         {"其他", "顺丰", "顺丰"},
         {"总店", "人民路店"},
         "顺丰",
         "9"},
        {"no company of that name",
         formReply({{"express_name", "邮政"}}),
         {"其他", "顺丰", "圆通"},
         {"总店", "人民路店"},
         "其他",
         "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = openForm(c.reply);
        EXPECT_EQ(form->expressBtn.lock()->currentTitle(), c.defaultExpress);
        EXPECT_EQ(form->express_id, c.defaultExpressId);
        ASSERT_TRUE(driver.tap(*form->expressBtn.lock()));
        driver.advance(base::Millis{400});
        EXPECT_EQ(pickerRows(*form), c.express);
        ASSERT_TRUE(driver.tap("取消"));
        driver.advance(base::Millis{400});
        // Store row 1 is 人民路店 (id "102"); with no stores, 完成 is tapped without a turn.
        ASSERT_NO_FATAL_FAILURE(pick(*form, true, c.stores.empty() ? -1 : 1));
        EXPECT_EQ(pickerRows(*form), c.stores);
        EXPECT_EQ(form->location_id, c.stores.empty() ? std::nullopt : std::optional<std::string>("102"))
            << "Finish on an empty picker takes nothing";
        tab().popViewControllerAnimated(false);
        settle();
    }

    auto form = openForm(formReply({}));
    // Row 2 of 其他, 顺丰, 圆通 is 圆通, whose id "4" goes as express_id.
    ASSERT_NO_FATAL_FAILURE(pick(*form, false, 2));
    EXPECT_EQ(form->expressBtn.lock()->currentTitle(), "圆通");
    ASSERT_NO_FATAL_FAILURE(typeWaybill(*form, "YT1"));
    ASSERT_TRUE(submit());
    settle();
    EXPECT_EQ(server.requestsFor("biz_goodso", "do_delivery").at(0).param("express_id"), "4");
}

TEST_F(Shipping, ThePickersOpenOnTheChoiceTheFormShows) {
    launchOnTab();
    auto form = openForm(formReply({}));
    auto picker = form->PickerView.lock();
    // Opens the picker by its button; its wheel stands on `row`; 完成 without a turn.
    auto openAndFinish = [&](bool stores, int row) {
        SCOPED_TRACE(stores ? "stores" : "express companies");
        ASSERT_TRUE(driver.tap(stores ? *form->delivery_storesLabel.lock() : *form->expressBtn.lock()));
        driver.advance(base::Millis{400});
        EXPECT_EQ(picker->selectedRowInComponent(0), row);
        ASSERT_TRUE(driver.tap("完成"));
        driver.advance(base::Millis{400});
    };
    // The reply's 顺丰 is the second row, after the built-in 其他.
    ASSERT_NO_FATAL_FAILURE(openAndFinish(false, 1));
    EXPECT_EQ(form->expressBtn.lock()->currentTitle(), "顺丰");
    EXPECT_EQ(form->express_id, "3");
    // The store picker opens on row 0, so finishing picks 总店 and location_id becomes "101".
    ASSERT_NO_FATAL_FAILURE(openAndFinish(true, 0));
    EXPECT_EQ(form->location_id, "101");

    // After picking store row 1 and express row 2, both pickers must reopen on those rows.
    ASSERT_NO_FATAL_FAILURE(pick(*form, true, 1));
    ASSERT_NO_FATAL_FAILURE(pick(*form, false, 2));
    ASSERT_NO_FATAL_FAILURE(openAndFinish(true, 1));
    EXPECT_EQ(form->delivery_storesLabel.lock()->currentTitle(), "人民路店");
    EXPECT_EQ(form->location_id, "102");
    ASSERT_NO_FATAL_FAILURE(openAndFinish(false, 2));
    EXPECT_EQ(form->expressBtn.lock()->currentTitle(), "圆通");
    EXPECT_EQ(form->express_id, "4");
}

TEST_F(Shipping, TheWaybillFieldKeepsTheCaretAndTheLineInView) {
    launchOnTab();
    auto form = openForm(formReply({}));
    auto field = form->orderSn.lock();
    ASSERT_TRUE(field);
    const gfx::Rect bounds = field->bounds();
    auto inView = [&](const char* what) {
        SCOPED_TRACE(what);
        const gfx::Rect caret = field->caretRect();
        EXPECT_GE(caret.x(), bounds.x());
        EXPECT_LE(caret.maxX(), bounds.maxX());
        EXPECT_GE(caret.y(), bounds.y()) << "the line sits whole in the field";
        EXPECT_LE(caret.maxY(), bounds.maxY());
    };
    // 40 ASCII characters, which the check below confirms are wider than the field.
    const std::string waybill = "SF12345678901234567890123456789012345678";
    ASSERT_TRUE(manage_steps::reveal(driver, *form, *field));
    ASSERT_TRUE(driver.tap(*field));
    ASSERT_TRUE(driver.type(waybill));
    // The whole string lands in the field's one line; none of it is lost.
    EXPECT_EQ(field->text(), waybill) << "one line: nothing went onto a hidden line";
    inView("a waybill wider than the field");
    EXPECT_GT(gfx::measureText(waybill, field->font()).width, bounds.width());
    driver.advance(base::Millis{400});  // the keyboard's slide, the form lifted above it
    savePicture("manage-shipping-long-waybill.png");

    // The waybill is ASCII, so its byte count equals its character count and every character is
    // deleted.
    driver.deleteBackward(static_cast<int>(waybill.size()));
    ASSERT_TRUE(driver.type("YT1"));
    inView("a short one after it");
    // 完成 closes the keyboard before submitting; only the new short number is sent.
    ASSERT_TRUE(driver.tap("完成"));
    driver.advance(base::Millis{400});
    ASSERT_TRUE(submit());
    settle();
    EXPECT_EQ(server.requestsFor("biz_goodso", "do_delivery").at(0).param("delivery_sn"), "YT1");
}

TEST_F(Shipping, ThePickerPanelSlidesAndGoesWithTheForm) {
    launchOnTab();
    auto form = openForm(formReply({}));
    savePicture("manage-shipping-form-open.png");
    auto panel = form->PickerParentView;
    // The panel hangs on the tab's view rather than the form's, so it covers the whole form.
    EXPECT_EQ(panel->superview(), tab().view().get()) << "above everything of the form";
    EXPECT_TRUE(panel->isHidden());
    ASSERT_TRUE(driver.tap(*form->expressBtn.lock()));
    EXPECT_FALSE(panel->isHidden());
    driver.advance(base::Millis{400});
    savePicture("manage-shipping-picker.png");
    ASSERT_TRUE(driver.tap("取消"));
    // Cancel starts the slide down; 100 ms later the stores picker opens again mid-slide.
    driver.advance(base::Millis{100});
    form->delivery_storesAction(nullptr);  // the picker opened again while the panel slides down
    driver.advance(base::Millis{600});
    // 600 ms is past the slide's end, yet the panel shows the stores rows, so the hide queued by
    // cancel never fired.
    EXPECT_FALSE(panel->isHidden()) << "the slide down's delayed hide was cancelled";
    EXPECT_EQ(pickerRows(*form), (std::vector<std::string>{"总店", "人民路店"}));

    // Popping the form while the panel is open takes the panel off the tab's view and hides it.
    tab().popViewControllerAnimated(false);  // the back button, with the panel open
    settle();
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(Shipping, TheAddressAndItemTextsAndTheirColouredRanges) {
    launchOnTab();
    // Orange colours the runs checked below.
    const gfx::Color orange = gfx::Color::rgba(1, 0.5, 0, 1);
    struct Case {
        const char* what;
        json address;
        const char* text;
        // Runs are (start, length) pairs counted in characters.
        std::vector<std::pair<std::size_t, std::size_t>> runs;
    } cases[] = {
        {"the example",
         {{"consignee", "Li"}, {"mobile", "123"}, {"address", "Road 1"}},
         "收货地址: Li,123,Road 1",
         {{9, 3}}},
        {"numbers and nulls",
         {{"consignee", nullptr}, {"mobile", 13800000000}, {"address", json::array()}},
         "收货地址: ,13800000000,",
         {{7, 11}}},
        {"no address at all", nullptr, "收货地址: ,,", {}},
        {"not an object", "杭州", "收货地址: ,,", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A null address becomes a null field, which formReply drops from the reply.
        auto form = openForm(formReply({{"address_data", c.address.is_null() ? json() : c.address}}));
        const auto shown = form->info.lock()->attributedText();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->text, c.text);
        std::vector<std::pair<std::size_t, std::size_t>> runs;
        for (const auto& r : shown->runs) {
            runs.emplace_back(r.start, r.length);
            EXPECT_EQ(r.color, orange);
        }
        EXPECT_EQ(runs, c.runs);
        tab().popViewControllerAnimated(false);
        settle();
    }
    auto form = openForm(formReply({}));
    const auto proper = cellOf(*form, 11).proper.lock()->attributedText();
    ASSERT_TRUE(proper);
    // The count "2" is run (0, 1) and the price "30.00" run (4, 5), after "2件,共".
    EXPECT_EQ(proper->text, "2件,共30.00元");
    ASSERT_EQ(proper->runs.size(), 2u);
    EXPECT_EQ(std::make_pair(proper->runs[0].start, proper->runs[0].length),
              std::make_pair(std::size_t{0}, std::size_t{1}));
    EXPECT_EQ(std::make_pair(proper->runs[1].start, proper->runs[1].length),
              std::make_pair(std::size_t{4}, std::size_t{5}));
}

TEST_F(Shipping, OddFormRepliesFillWhatTheyCanAndNeverCrash) {
    launchOnTab();
    // Replies with wrong types, bad ids, an absent rel_deal_id, no ctl, and is_auth as the string
    // "0".
    const json cases[] = {
        formReply({{"doi_list", "x"}, {"express_list", {{"id", 1}}}, {"location_list", 5}}),
        formReply({{"doi_list", json::array({1, nullptr, {{"id", "abc"}, {"deal_id", 1e300}}})},
                   {"express_list", json::array({{{"id", 3}, {"name", 7}}})},
                   {"rel_deal_id", 42}}),
        formReply({{"rel_deal_id", nullptr}, {"doi_list", json::array({item(5, 0), item(6, 1)})}}),
        json{{"act", "delivery_form"}, {"is_auth", 1}},
        json{{"act", "delivery_form"}, {"is_auth", "0"}},
    };
    for (const auto& reply : cases) {
        SCOPED_TRACE(reply.dump());
        auto form = openForm(reply);
        // Lays out the rows, and each case also opens and closes the express picker, so bad data
        // reaches the cell and picker code.
        form->tableView->layoutIfNeeded();
        ASSERT_TRUE(driver.tap(*form->expressBtn.lock()));
        ASSERT_TRUE(driver.tap("完成"));
        driver.advance(base::Millis{400});
        tab().popViewControllerAnimated(false);
        settle();
        // 1.2 s lets the pop and any pending animation timers run out before the next case.
        driver.advance(base::Millis{1200});
    }
    // Without rel_deal_id the items of deal 0 are the ones pre-ticked, and the key stays out.
    auto form = openForm(cases[2]);
    EXPECT_EQ(ticked(*form), std::vector<std::int64_t>{5});
    ASSERT_NO_FATAL_FAILURE(typeWaybill(*form, "SF9"));
    ASSERT_TRUE(submit());
    settle();
    EXPECT_FALSE(server.requestsFor("biz_goodso", "do_delivery").at(0).has("rel_deal_id"));
}

}  // namespace
