/*
 * Runs the shipping form of one goods order. viewDidLoad builds the item table inside the scroll
 * view and requests the form. requestDone sends each answer, by the request it answers, to
 * fillForm or shipmentDone. fillForm appends the reply's items, express companies and stores to
 * model and name lists kept in step, and picks the shown choices. The picker reuses one name list,
 * genderArray, for either choice, with selecttype saying which; onPickerFinish maps the chosen row
 * back to the model at that index. Ticked item ids live in doi_idsDictionary: the cells change it
 * through SelectedClick, and it is read when cells are filled and on submit.
 */
#include "manage/DeliveryController.h"

#include <nlohmann/json.hpp>

#include "base/JsonRead.h"
#include "base/Text.h"
#include "core/DictionaryUtil.h"
#include "core/MyTool.h"
#include "core/VelnorMessage.h"
#include "gfx/TextLayout.h"
#include "kit/ModelConverter.h"
#include "manage/DeliveryGoodsCell.h"
#include "manage/ParentIDDelegate.h"
#include "shell/CellLoader.h"
#include "ui/BasicAnimation.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PickerView.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace {

constexpr const char* kModule = "biz_goodso";
constexpr const char* kFormAct = "delivery_form";
constexpr const char* kShipAct = "do_delivery";
// The values selecttype takes: which list the picker panel is showing.
constexpr std::int64_t kStores = 1;
constexpr std::int64_t kExpress = 2;

// Titles the button for its normal state with the text as MyTool::shownText renders it; a button
// that is gone is skipped.
void setButtonTitle(const std::weak_ptr<ui::Button>& button, const std::string& title) {
    if (auto b = button.lock()) b->setTitle(MyTool::shownText(title), ui::ControlState::Normal);
}

}  // namespace

void DeliveryController::registerClass() {
    // Binds the layout file's outlet and action names to the members below, so these names must
    // match those in the layout file.
    ui::ClassRegistrar<DeliveryController>("ViewController")
        .outlet("scrollview", &DeliveryController::scrollview)
        .outlet("instructionsLabel", &DeliveryController::instructionsLabel)
        .outlet("contentView", &DeliveryController::contentView)
        .outlet("expressBtn", &DeliveryController::expressBtn)
        .outlet("delivery_storesLabel", &DeliveryController::delivery_storesLabel)
        .outlet("express_name", &DeliveryController::express_name)
        .outlet("info", &DeliveryController::info)
        .outlet("orderSn", &DeliveryController::orderSn)
        .outlet("message", &DeliveryController::message)
        .outlet("PickerParentView", &DeliveryController::PickerParentView)
        .outlet("PickerView", &DeliveryController::PickerView)
        .action("onSelectLocation", &DeliveryController::onSelectLocation)
        .action("delivery_storesAction", &DeliveryController::delivery_storesAction)
        .action("onPickerCancel", &DeliveryController::onPickerCancel)
        .action("onPickerFinish", &DeliveryController::onPickerFinish)
        .action("submitAction", &DeliveryController::submitAction);
}

DeliveryController::~DeliveryController() {
    // A slide-down whose hide task is still queued has that task dropped along with the form.
    cancelPickerHide();
}

void DeliveryController::viewDidLoad() {
    ScreenController::viewDidLoad();
    // A scroll view of the view's bounds is made here only when the layout file supplied none.
    if (!scrollview) {
        scrollview = std::make_shared<ui::ScrollView>(view()->bounds());
        view()->addSubview(scrollview);
    }
    scrollview->setContentSize(view()->bounds().size);
    scrollview->setAlwaysBounceVertical(true);
    scrollview->setScrollEnabled(true);
    scrollview->setBackgroundColor(gfx::Color::rgb255(240, 240, 240));

    applyStandardBarStyle();
    setTitle("商品发货");
    // The one HTTP manager that both the form request and the shipment go through; requestDone
    // reads its answers.
    _netHttp = std::make_shared<NetHttpManager>();

    tableView = std::make_shared<ui::TableView>();
    scrollview->addSubview(tableView);
    // The controller feeds the table itself: one DeliveryGoodsCell per entry of dealsList.
    tableView->setDelegate(sharedAs<ui::Object>());
    tableView->setDataSource(sharedAs<ui::Object>());
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->setBackgroundColor(gfx::Color::rgb255(240, 240, 240));

    // The form request goes out before the lists below are set up; fillForm appends to whatever
    // expressArray holds when the answer is handled.
    loadNetData();

    // The item list fills the form below the instructions; the part of the form below the
    // items is the list's footer, so it follows the last row and one scroll moves both.
    const gfx::Rect app = ui::Screen::mainScreen().applicationFrame();
    auto instructions = instructionsLabel.lock();
    // Without an instructions label the table starts at the top of the scroll view.
    const double top = instructions ? instructions->frame().maxY() : 0;
    // Example: a scroll view 600 high under a label ending at 80 gives a table 520 high.
    tableView->setFrame({app.x(), top, app.width(), scrollview->bounds().height() - top});
    tableView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);

    if (PickerParentView) {
        const double height = PickerParentView->frame().height();
        // The panel keeps its layout height and is placed from the application frame's height; it
        // starts hidden until a picker opens.
        PickerParentView->setFrame({app.x(), app.height() - 44 - height + 64, app.width(), height});
        PickerParentView->setBackgroundColor(gfx::Color::whiteColor());
        PickerParentView->setHidden(true);
    }
    if (auto picker = PickerView.lock()) {
        // The picker's row count and titles come from genderArray, through the methods at the end
        // of this file.
        picker->setDelegate(sharedAs<ui::Object>());
        picker->setDataSource(sharedAs<ui::Object>());
    }
    // Gives the waybill field and the memo view a border of width 1 in half-white grey; either may
    // be absent.
    for (const std::shared_ptr<ui::View>& field : {std::shared_ptr<ui::View>(orderSn.lock()),
                                                   std::shared_ptr<ui::View>(message.lock())}) {
        if (!field) continue;
        field->layer().setBorderWidth(1);
        field->layer().setBorderColor(gfx::Color::white(0.5));
    }

    // The built-in company is the list's first entry. fillForm only appends the reply's companies,
    // and falls back to expressArray.front() when none matches the reply's express_name.
    expressArray.push_back(Express{kBuiltInExpressId, kBuiltInExpressName});
    expressNameArray = {kBuiltInExpressName};
    // Until a reply is handled, a shipment would go with the built-in company's id.
    express_id = expressArray.front().id;

    if (auto content = contentView.lock()) {
        gfx::Rect frame = content->frame();
        // The footer keeps its layout height but is stretched to the screen's width before the
        // table takes it.
        frame.size.width = ui::Screen::mainScreen().bounds().width();
        content->setFrame(frame);
        tableView->setTableFooterView(content);
    }
}

void DeliveryController::viewWillAppear(bool animated) {
    ScreenController::viewWillAppear(animated);
    // The panel lies above everything of the form, in the navigation controller's view.
    auto nav = navigationController();
    // The panel moves into the navigation controller's view only when it is not already there;
    // viewWillDisappear takes it out, so this runs on each appearance.
    if (PickerParentView && nav && PickerParentView->superview() != nav->view().get()) {
        PickerParentView->setHidden(true);
        nav->view()->addSubview(PickerParentView);
    }
}

void DeliveryController::viewWillDisappear(bool animated) {
    // The panel goes with the form: no working picker is left over the screen below.
    cancelPickerHide();
    if (PickerParentView) {
        PickerParentView->setHidden(true);
        PickerParentView->removeFromSuperview();
    }
    ScreenController::viewWillDisappear(animated);
}

// --- Requests and replies

void DeliveryController::loadNetData() {
    RequestParams params;
    params["ctl"] = std::string(kModule);
    params["act"] = std::string(kFormAct);
    // data_id is set by whoever pushes the form, and it goes as a decimal string.
    params["data_id"] = std::to_string(data_id);
    _netHttp->setDelegate(sharedAs<HttpDelegate>());
    // pending_ records the request under kFormAct, and the HUD stays up until requestDone hears
    // back.
    showHUDFor(pending_.send(kFormAct, params, *_netHttp));
}

void DeliveryController::loadSubmiteNetData() {
    std::vector<std::string> doi_idsArray;
    // The ticked ids go as decimal strings in ascending order, which is the std::set's order.
    for (std::int64_t item : doi_idsDictionary) doi_idsArray.push_back(std::to_string(item));
    RequestParams params;
    params["ctl"] = std::string(kModule);
    params["act"] = std::string(kShipAct);
    // rel_deal_id and location_id are sent only when set; memo and delivery_sn are empty strings
    // when their outlets are gone.
    if (rel_deal_id) params["rel_deal_id"] = *rel_deal_id;
    params["memo"] = message.lock() ? message.lock()->text() : std::string();
    params["delivery_sn"] = orderSn.lock() ? orderSn.lock()->text() : std::string();
    params["express_id"] = express_id;
    if (location_id) params["location_id"] = *location_id;
    params["doi_ids"] = doi_idsArray;
    _netHttp->setDelegate(sharedAs<HttpDelegate>());
    // While this request is pending, isShipping is true and submitAction ignores further taps.
    showHUDFor(pending_.send(kShipAct, params, *_netHttp));
}

void DeliveryController::requestDone(const nlohmann::json* reply, const HttpError*) {
    // A reply is known by the request it answers, whatever act it echoes.
    const std::optional<std::string> action = pending_.answered(reply, *_netHttp);
    // The HUD is hidden for every answer, including failed ones, before anything is checked.
    hideHUDFor(*_netHttp);
    if (!reply || !action) return;
    // An is_auth of 0 stops here with the no-permission notice; neither the form nor the shipment
    // is handled.
    if (base::json::int32(*reply, "is_auth") == 0) {
        MyTool::showNoPermission(*this);
        return;
    }
    // Any answered request other than the form request is taken as the shipment's answer.
    if (*action == kFormAct) {
        fillForm(*reply);
    } else {
        shipmentDone(*reply);
    }
}

void DeliveryController::fillForm(const nlohmann::json& reply) {
    // Sent back with the shipment exactly as it came; left out when the reply had none.
    rel_deal_id = handedBack(reply, "rel_deal_id");
    if (const auto* items = base::json::array(reply, "doi_list")) {
        auto models = kit::modelsFromArray<DeliveryGoods>(*items);
        // The items of the order's deal start in the selection, once.
        const std::int64_t deal = base::json::int64(reply, "rel_deal_id");
        for (const auto& item : models) {
            if (item.deal_id == deal) doi_idsDictionary.insert(item.id);
        }
        // Items are appended rather than replaced, and the table reloads to show them with their
        // boxes.
        dealsList.insert(dealsList.end(), models.begin(), models.end());
        tableView->reloadData();
    }
    if (const auto* companies = base::json::array(reply, "express_list")) {
        auto models = kit::modelsFromArray<Express>(*companies);
        expressArray.insert(expressArray.end(), models.begin(), models.end());
    }
    // The name list is rebuilt from the whole expressArray, built-in entry included, so picker row
    // i is expressArray[i].
    expressNameArray.clear();
    for (const auto& e : expressArray) expressNameArray.push_back(MyTool::shownText(e.name));
    if (const auto* stores = base::json::array(reply, "location_list")) {
        auto models = kit::modelsFromArray<LocationList>(*stores);
        // Names and models are appended in the same order, so picker row i is locationArray[i].
        for (const auto& s : models) locationNameArray.push_back(MyTool::shownText(s.name));
        locationArray.insert(locationArray.end(), models.begin(), models.end());
    }

    // The express company: the built-in one, unless one is named as the reply's (the last
    // of those that are).
    const std::string preferred = base::json::text(reply, "express_name");
    // The loop has no break, so the last match wins. Example: names 其他, A, B with preferred B give
    // B's title, B's id and expressRow_ 2. A preferred C matches nothing, and row 0 stays chosen.
    setButtonTitle(expressBtn, expressArray.front().name);
    express_id = expressArray.front().id;
    expressRow_ = 0;
    for (std::size_t i = 0; i < expressArray.size(); ++i) {
        if (expressArray[i].name != preferred) continue;
        setButtonTitle(expressBtn, expressArray[i].name);
        express_id = expressArray[i].id;
        expressRow_ = i;
    }
    // The first store, when the reply names any.
    if (!locationArray.empty()) {
        // The first store is shown and chosen, and the store picker will open on row 0.
        setButtonTitle(delivery_storesLabel, locationArray.front().name);
        location_id = locationArray.front().id;
        storeRow_ = 0;
    }

    // Without address_data the three fields are read from this empty object, so each gets what
    // base::json::text returns for a missing key.
    const nlohmann::json none = nlohmann::json::object();
    const nlohmann::json* address = base::json::object(reply, "address_data");
    const std::string consignee = MyTool::shownText(base::json::text(address ? *address : none, "consignee"));
    const std::string mobile = MyTool::shownText(base::json::text(address ? *address : none, "mobile"));
    const std::string street = MyTool::shownText(base::json::text(address ? *address : none, "address"));
    // The express_name label shows the reply's express_name as given, whether or not it matched a
    // company.
    MyTool::showText(express_name, preferred);
    // Example: a consignee of 2 characters puts the mobile at UTF-16 offset 9, after the six-unit
    // prefix and the comma. An 11-digit mobile then colours offsets 9 through 19 orange.
    if (auto label = info.lock()) {
        // "收货地址: " and the comma stand before the mobile number.
        label->setAttributedText(MyTool::colouredText(
            "收货地址: " + consignee + "," + mobile + "," + street,
            {{base::utf16Length(consignee) + 7, base::utf16Length(mobile), gfx::Color::rgba(1, 0.5, 0, 1)}}));
    }
}

void DeliveryController::shipmentDone(const nlohmann::json& reply) {
    // Only status 1 tells the delegate and closes the form; the server's info message is shown in
    // every case.
    if (base::json::int32(reply, "status") == 1) {
        if (auto d = delegate.lock()) d->ParentID(handedBack(reply, "rel_deal_id"));
        auto nav = navigationController();
        // The form pops only while it is the top screen, so a late answer does not close some
        // other screen.
        if (nav && nav->topViewController().get() == this) nav->popViewControllerAnimated(true);
    }
    VelnorMessage::alert(base::json::text(reply, "info"));
}

// --- Actions

void DeliveryController::onSelectLocation(ui::Object*) {
    openPicker(kExpress, expressNameArray);
}

void DeliveryController::delivery_storesAction(ui::Object*) {
    openPicker(kStores, locationNameArray);
}

void DeliveryController::openPicker(std::int64_t type, const std::vector<std::string>& names) {
    // Without a panel nothing opens, and selecttype keeps its old value.
    if (!PickerParentView) return;
    topMoveAnimation(*PickerParentView);
    // selecttype and genderArray are set before the reload, because the picker's row count and
    // titles read them.
    selecttype = type;
    genderArray = names;
    if (auto picker = PickerView.lock()) {
        picker->reloadAllComponents();
        // The wheel opens on the choice the form shows, so 完成 without a turn keeps it.
        picker->selectRow(static_cast<int>(type == kStores ? storeRow_ : expressRow_), 0, false);
    }
}

void DeliveryController::onPickerCancel(ui::Object*) {
    if (PickerParentView) bottomMoveAnimation(*PickerParentView);
}

void DeliveryController::onPickerFinish(ui::Object*) {
    // The panel slides away on every finish, even when no row can be taken below.
    if (PickerParentView) bottomMoveAnimation(*PickerParentView);
    auto picker = PickerView.lock();
    const int row = picker ? picker->selectedRowInComponent(0) : -1;
    // An empty picker has no row to take.
    if (row < 0 || static_cast<std::size_t>(row) >= genderArray.size()) return;
    // selectedGender keeps the last row taken, from either list.
    selectedGender = row;
    const auto index = static_cast<std::size_t>(row);
    if (selecttype == kStores) {
        // genderArray is a copy of the name list matching selecttype, so the row also indexes the
        // model list; this bound check covers the lookup.
        if (index >= locationArray.size()) return;
        setButtonTitle(delivery_storesLabel, genderArray[index]);
        location_id = locationArray[index].id;
        storeRow_ = index;
    } else {
        if (index >= expressArray.size()) return;
        setButtonTitle(expressBtn, genderArray[index]);
        express_id = expressArray[index].id;
        expressRow_ = index;
    }
}

void DeliveryController::submitAction(ui::Object*) {
    if (isShipping()) return;  // one shipment at a time
    // Checks run in this order and stop at the first failure: nothing ticked, no waybill number,
    // then stores listed but none chosen. Each failure shows an alert and sends nothing.
    if (doi_idsDictionary.empty()) {
        VelnorMessage::alert("请选择发货的商品");
        return;
    }
    auto waybill = orderSn.lock();
    if (!waybill || waybill->text().empty()) {
        VelnorMessage::alert("请填写运单号");
        return;
    }
    // A form that lists no store ships without one; one that lists stores needs one chosen.
    if (!location_id && !locationArray.empty()) {
        VelnorMessage::alert("请选择发货门店");
        return;
    }
    loadSubmiteNetData();
}

// --- The picker panel

void DeliveryController::topMoveAnimation(ui::View& panel) {
    cancelPickerHide();  // a slide down still under way does not hide the panel now
    panel.setHidden(false);
    // The slide-down's animation is kept by its forwards fill, so it is removed here to stop it
    // holding the panel down.
    panel.layer().removeAnimationForKey("bottomMove");
    auto slide = ui::BasicAnimation::animationWithKeyPath("transform.translation.y");
    // The panel moves from kSlideDistance (480) below into place over kSlideDuration (300 ms). The
    // forwards fill, together with keeping the animation after it ends, holds the panel at 0.
    slide->setFromValue(kSlideDistance);
    slide->setToValue(0.0);
    slide->setDuration(kSlideDuration);
    slide->setAutoreverses(false);
    slide->setRepeatCount(0);
    slide->setFillMode(ui::Animation::FillMode::Forwards);
    slide->setRemovedOnCompletion(false);
    panel.layer().addAnimation(slide, "topMove");
}

void DeliveryController::bottomMoveAnimation(ui::View& panel) {
    cancelPickerHide();
    std::weak_ptr<DeliveryController> weak = sharedAs<DeliveryController>();
    // The panel is hidden once the slide ends. The task holds only a weak pointer, so a destroyed
    // form is not touched. It clears pickerHide_ first, so a later cancelPickerHide does not
    // cancel a finished task.
    pickerHide_ = base::RunLoop::main().postDelayed(kSlideDuration, [weak] {
        if (auto self = weak.lock()) {
            self->pickerHide_ = 0;
            self->hidePickerParentView();
        }
    });
    // The slide-up is removed so that its held end state does not keep the panel up.
    panel.layer().removeAnimationForKey("topMove");
    auto slide = ui::BasicAnimation::animationWithKeyPath("transform.translation.y");
    slide->setFromValue(0.0);
    slide->setToValue(kSlideDistance);
    slide->setDuration(kSlideDuration);
    slide->setFillMode(ui::Animation::FillMode::Forwards);
    slide->setRemovedOnCompletion(false);
    panel.layer().addAnimation(slide, "bottomMove");
}

void DeliveryController::hidePickerParentView() {
    if (PickerParentView) PickerParentView->setHidden(true);
}

void DeliveryController::cancelPickerHide() {
    // A pickerHide_ of 0 means no hide task is queued.
    if (pickerHide_) base::RunLoop::main().cancel(pickerHide_);
    pickerHide_ = 0;
}

// --- The check boxes

void DeliveryController::SelectedClick(std::int64_t itemId, bool isSelected) {
    if (isSelected) {
        // Inserting or erasing twice changes nothing. The table is not reloaded, because the
        // tapped cell has already flipped its own box.
        doi_idsDictionary.insert(itemId);
    } else {
        doi_idsDictionary.erase(itemId);
    }
}

// --- The table and the picker

int DeliveryController::tableViewNumberOfRowsInSection(ui::TableView*, int) {
    // A single section, with one row per item in dealsList.
    return static_cast<int>(dealsList.size());
}

std::shared_ptr<ui::TableViewCell> DeliveryController::tableViewCellForRowAtIndexPath(
    ui::TableView* table, const ui::IndexPath& indexPath) {
    // Cells are reused, so each fill sets the delegate and sets the box from doi_idsDictionary
    // rather than from the cell's previous item.
    auto cell = dequeueCell<DeliveryGoodsCell>(*table, DeliveryGoodsCell::kReuseIdentifier);
    cell->delegate = sharedAs<SelectedItemDelegate>();
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row past the end of dealsList keeps whatever the reused cell last showed.
    if (row < dealsList.size()) {
        const DeliveryGoods& item = dealsList[row];
        cell->setCellContent(item, doi_idsDictionary.count(item.id) > 0);
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

double DeliveryController::tableViewHeightForRowAtIndexPath(ui::TableView*, const ui::IndexPath&) {
    // Every row has the cell's fixed height of 76.
    return DeliveryGoodsCell::kHeight;
}

int DeliveryController::numberOfComponentsInPickerView(ui::PickerView*) {
    return 1;
}

int DeliveryController::pickerViewNumberOfRowsInComponent(ui::PickerView*, int) {
    // The rows are the list openPicker last copied into genderArray; it is empty before the first
    // opening.
    return static_cast<int>(genderArray.size());
}

std::string DeliveryController::pickerViewTitleForRowForComponent(ui::PickerView*, int row, int) {
    // A row outside genderArray gets an empty title.
    return row >= 0 && static_cast<std::size_t>(row) < genderArray.size()
               ? genderArray[static_cast<std::size_t>(row)]
               : std::string();
}
