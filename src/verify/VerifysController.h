#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/HttpDelegate.h"
#include "core/NetHttpManager.h"
#include "core/PendingRequests.h"
#include "shell/ScreenController.h"
#include "ui/AlertViewDelegate.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/TextFieldDelegate.h"
#include "verify/Stores.h"

namespace ui {
class AlertView;
class Button;
class ImageView;
class Label;
class TableView;
class TextField;
class TextView;
class View;
}  // namespace ui
class GlobalVariables;

// The code-verification tab. The clerk chooses what is verified (the mode: group-buy
// coupon, discount coupon or event sign-up) and the store, enters the customer's code on
// the screen's own number pad or has it scanned, and the verify key starts the exchange
// with the server: a check, then, once the clerk confirms (use-count pop-up for group-buy
// coupons, a confirmation alert otherwise), a use.
//
// One verification runs at a time: while a check or a use is in flight the verify key and
// the pop-up's use key send nothing. What a check was sent with (mode, store, code) is
// kept, and the use sends exactly that; a check reply opens the pop-up or the confirmation
// only when it answers the check that is pending.
class VerifysController : public ScreenController,
                          public HttpDelegate,
                          public ui::AlertViewDelegate,
                          public ui::TableViewDataSource,
                          public ui::TableViewNumberOfSections,
                          public ui::TableViewHeightForRow,
                          public ui::TableViewDidSelectRow,
                          public ui::TextFieldShouldChangeCharacters {
public:
    // What a check was sent with; the use that follows it sends the same.
    struct VerifyCheck {
        std::int32_t mode = 0;
        std::string location_id;
        std::string code;  // the field's text without its spaces
    };

    static constexpr const char* kNoStoreTitle = "== 选择门店 ==";
    // The alert for a scanned code of a known kind that the code field cannot hold as it is.
    static constexpr const char* kBadScannedCode = "二维码中的验证密码格式不正确";
    static constexpr int kVerifyKeyTag = 11;

    // --- Building the screen
    void viewDidLoad() override;
    void initUI();
    void setFrameUI();
    void addVerifyMenuListView();
    void layoutBarButton();

    // --- Appearance: sign-in gate, reset after a sign-in, scanned-code hand-over.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- Bar buttons and the mode menu
    void zbar();
    void verifyClick();
    void click(ui::Button* sender);

    // --- Store picker
    void selectStoreAction();
    void UIViewMove();
    void UIViewHide();
    int numberOfSectionsInTableView(ui::TableView* tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView* tableView, int section) override;
    double tableViewHeightForRowAtIndexPath(ui::TableView* tableView,
                                            const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(
        ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

    // --- Number pad and code entry. Every way into the code field (the pad, typing, a paste,
    // a scan) keeps to the rules of CodeEntry: digits only, at most twelve, in groups of four.
    void btnClick(ui::Button* sender);
    void delClick();
    bool textFieldShouldChangeCharactersInRange(ui::TextField* textField, ui::Range range,
                                                const std::string& replacement) override;

    // --- The nine requests
    void loadTuanGouNetData();
    void loadYouhuiNetData();
    void loadActivityNetData();
    void loadVerifyTuanGouNetData();
    void loadVerifyYouhuiNetData();
    void loadVerifyActivityNetData();
    void loadUseTuanGouNetData();
    void loadUseYouhuiNetData();
    void loadUseActivityNetData();

    // --- Replies, the confirmation alert and the use-count pop-up
    void requestDone(const nlohmann::json* reply, const HttpError* error) override;
    void alertViewClickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;
    void popWindows();
    void hidePop();
    void addBtnAction(ui::Button* sender);
    void minusBtnAction(ui::Button* sender);
    void cancelBtnAction(ui::Button* sender);
    void useBtnAction(ui::Button* sender);

    // --- State, for the screen's tests
    std::int32_t currentVerify() const { return _currentVerify; }
    const std::string& location_id() const { return _location_id; }
    // True while a check or a use has been sent and not yet answered.
    bool isExchangeInFlight() const;
    const std::optional<VerifyCheck>& checkedCode() const { return _checked; }
    std::shared_ptr<ui::View> dimmingView() const { return _view; }

    static void registerClass();

    // Views built in code.
    std::shared_ptr<ui::Label> _storesLabel;
    std::shared_ptr<ui::Button> _storesbtn;
    std::shared_ptr<ui::View> _cover_storeSelectedTableView;
    std::shared_ptr<ui::TableView> _storeSelectedTable;
    std::shared_ptr<ui::View> _verifyMenuListView;
    std::shared_ptr<ui::Button> tugouBtn;
    std::shared_ptr<ui::Button> youhuiBtn;
    std::shared_ptr<ui::Button> activityBtn;
    std::shared_ptr<ui::ImageView> _textBg;
    std::shared_ptr<ui::TextField> _textFiled;
    std::shared_ptr<ui::Button> _delBtn;
    std::shared_ptr<ui::View> _numberBg;

    // The pop-up panel of the layout file.
    std::weak_ptr<ui::View> popView;
    std::weak_ptr<ui::TextView> infoText;
    std::weak_ptr<ui::Label> maxNumLabel;
    std::weak_ptr<ui::Label> selectNumLabel;
    std::weak_ptr<ui::Button> addBtn;
    std::weak_ptr<ui::Button> minusBtn;

    // The current mode's stores in reply order.
    std::vector<Stores> dealList;

    // `info` of the check that opened the pop-up, its largest use count and the chosen one.
    std::string infostring;
    std::int32_t number = 0;
    std::int32_t selectNumber = 0;
    std::shared_ptr<ui::AlertView> useSecuritiesAlertView;

private:
    // The store-list, check and use requests of a mode.
    void loadStoreList(std::int32_t mode);
    void loadVerify(std::int32_t mode);
    void loadUse(std::int32_t mode);
    // Sends the action's request under the progress overlay.
    void send(const std::string& action, RequestParams& params);

    // Whether an action's answer is read further: not a failure, nor a reply that ends the
    // sign-in (which brings up the sign-in screen).
    bool route(const nlohmann::json* reply);
    void checkReply(std::int32_t mode, const std::string& act, const nlohmann::json& reply);
    void useReply(std::int32_t mode, const std::string& act, const nlohmann::json& reply);
    void storeListReply(std::int32_t mode, const nlohmann::json& reply);
    void showConfirmation(const std::string& info);

    void chooseStore(const Stores& store);
    // No store chosen: the button asks for one and no request carries a store id.
    void forgetChosenStore();
    // The list and the choice go; used when a list is refused, on a mode switch and on a
    // new sign-in.
    void forgetStores();
    // A new account: group-buy mode, no store, no check kept, the pop-up closed.
    void resetForNewAccount();
    void applyScannedCode(const std::string& payload);
    void showSelectNumber();
    ui::Button* menuButton(std::int32_t mode) const;
    std::string codeInField() const;

    std::shared_ptr<GlobalVariables> _velnorapp;
    std::shared_ptr<NetHttpManager> _netHttp;
    std::int32_t _currentVerify = 0;
    std::string _location_id;
    // The store chosen before a mode switch: chosen again when the new mode's list has it.
    std::string _preferredLocation_id;
    bool _isLayoutSelected = true;
    bool _isStoreSelected = false;
    // The dimming view behind the pop-up: one per screen, made on first use.
    std::shared_ptr<ui::View> _view;

    std::optional<VerifyCheck> _pendingCheck;  // sent, not answered
    std::optional<VerifyCheck> _checked;       // answered, awaiting the clerk's confirmation
    std::optional<VerifyCheck> _pendingUse;    // sent, not answered
    // The requests in flight: checks and uses by their act, store lists by their module.
    PendingRequests _pending;
};
