#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "core/HttpDelegate.h"
#include "core/NetHttpManager.h"
#include "core/PendingRequests.h"
#include "manage/DeliveryGoods.h"
#include "manage/Express.h"
#include "manage/LocationList.h"
#include "manage/SelectedItemDelegate.h"
#include "shell/ScreenController.h"
#include "ui/PickerViewDelegate.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"

namespace ui {
class Button;
class Label;
class PickerView;
class ScrollView;
class TableView;
class TextField;
class TextView;
class View;
}  // namespace ui
class ParentIDDelegate;

// The shipping form of one goods order: the order's items with check boxes, the express
// company and the store chosen on a picker that slides up from the bottom, the delivery
// address, a waybill number and a memo. Submit ships the ticked items; after a shipment
// the form tells its delegate which goods were shipped and closes.
//
// The selection is the form's own: the items of the order's deal (`rel_deal_id`) are
// selected once when the form data arrives, a tap on a box adds or removes its item, and a
// cell only shows whether its item is selected, however often it is filled again. One
// shipment is in flight at a time; the picker panel lives only while the form shows. A
// form whose data lists no store ships without one.
class DeliveryController : public ScreenController,
                           public HttpDelegate,
                           public SelectedItemDelegate,
                           public ui::TableViewDataSource,
                           public ui::TableViewHeightForRow,
                           public ui::PickerViewDataSource,
                           public ui::PickerViewTitleForRow {
public:
    static constexpr const char* kBuiltInExpressName = "其他";
    static constexpr const char* kBuiltInExpressId = "0";
    static constexpr double kSlideDistance = 480;
    static constexpr base::Millis kSlideDuration{300};

    ~DeliveryController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- Requests and replies
    void loadNetData();
    void loadSubmiteNetData();
    void requestDone(const nlohmann::json* reply, const HttpError* error) override;

    // --- Actions of the layout file
    void onSelectLocation(ui::Object* sender);
    void delivery_storesAction(ui::Object* sender);
    void onPickerCancel(ui::Object* sender);
    void onPickerFinish(ui::Object* sender);
    void submitAction(ui::Object* sender);

    // --- The check boxes
    void SelectedClick(std::int64_t itemId, bool isSelected) override;

    // --- The table and the picker
    int tableViewNumberOfRowsInSection(ui::TableView* tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(
        ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView* tableView,
                                            const ui::IndexPath& indexPath) override;
    int numberOfComponentsInPickerView(ui::PickerView* pickerView) override;
    int pickerViewNumberOfRowsInComponent(ui::PickerView* pickerView, int component) override;
    std::string pickerViewTitleForRowForComponent(ui::PickerView* pickerView, int row,
                                                  int component) override;

    // Set before the push: the order to ship, and who hears of a shipment.
    std::int64_t data_id = 0;
    std::weak_ptr<ParentIDDelegate> delegate;

    // --- Outlets
    std::shared_ptr<ui::ScrollView> scrollview;
    std::weak_ptr<ui::Label> instructionsLabel;
    std::weak_ptr<ui::View> contentView;
    std::weak_ptr<ui::Button> expressBtn;
    std::weak_ptr<ui::Button> delivery_storesLabel;
    std::weak_ptr<ui::Label> express_name;
    std::weak_ptr<ui::Label> info;
    std::weak_ptr<ui::TextField> orderSn;
    std::weak_ptr<ui::TextView> message;
    std::shared_ptr<ui::View> PickerParentView;
    std::weak_ptr<ui::PickerView> PickerView;

    // --- The form's state
    std::shared_ptr<ui::TableView> tableView;
    // The form reply's rel_deal_id as text; none when the reply had none.
    std::optional<std::string> rel_deal_id;
    std::string express_id = kBuiltInExpressId;
    std::optional<std::string> location_id;
    // What the picker shows: 1 the stores, 2 the express companies (0 before it first opens).
    std::int64_t selecttype = 0;
    std::int64_t selectedGender = 0;
    // The rows of the express company and the store the form shows, where the picker opens.
    std::size_t expressRow_ = 0;
    std::size_t storeRow_ = 0;
    std::vector<DeliveryGoods> dealsList;
    std::vector<Express> expressArray;
    std::vector<std::string> expressNameArray;
    std::vector<LocationList> locationArray;
    std::vector<std::string> locationNameArray;
    std::vector<std::string> genderArray;
    // The selection: the ids of the ticked items.
    std::set<std::int64_t> doi_idsDictionary;

    bool isShipping() const { return pending_.isPending("do_delivery"); }

    static void registerClass();

private:
    void fillForm(const nlohmann::json& reply);
    void shipmentDone(const nlohmann::json& reply);
    void openPicker(std::int64_t type, const std::vector<std::string>& names);
    void topMoveAnimation(ui::View& panel);
    void bottomMoveAnimation(ui::View& panel);
    void hidePickerParentView();
    void cancelPickerHide();

    std::shared_ptr<NetHttpManager> _netHttp;
    PendingRequests pending_;
    base::RunLoop::TaskId pickerHide_ = 0;
};
