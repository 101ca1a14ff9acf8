#include "verify/VerifysController.h"

#include "base/JsonRead.h"
#include "base/Log.h"
#include "base/Text.h"
#include "core/BarButtonItemWend.h"
#include "core/GlobalVariables.h"
#include "core/MenuList.h"
#include "core/MyTool.h"
#include "core/NetHttpManager.h"
#include "core/VelnorMessage.h"
#include "gfx/Image.h"
#include "kit/KeyboardManager.h"
#include "kit/ModelConverter.h"
#include "shell/CellLoader.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Device.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Transition.h"
#include "ui/Window.h"
#include "verify/CodeEntry.h"
#include "verify/MyZBarController.h"
#include "verify/StoresCell.h"

namespace {

// What differs between the three modes: titles, the server module with its actions and
// code key, the menu icon and the prefix of a scanned payload.
struct Mode {
    const char* title;
    const char* ctl;
    const char* checkAct;
    const char* useAct;
    const char* codeKey;
    const char* icon;
    const char* prefix;
};

constexpr Mode kModes[] = {
    {"团购劵验证", "biz_dealv", "check_coupon", "use_coupon", "coupon_pwd", "iconfont_tuangou.png", "tuan"},
    {"优惠劵验证", "biz_youhuiv", "check_youhui", "use_youhui", "youhui_sn", "iconfont_youhuijuan.png",
     "youhui"},
    {"活动报名验证", "biz_eventv", "check_event", "use_event", "event_sn", "iconfont_huodong.png", "event"},
};
constexpr std::int32_t kModeCount = 3;

std::int32_t modeIndex(std::int32_t mode) {
    return mode >= 0 && mode < kModeCount ? mode : 0;
}

const Mode& modeAt(std::int32_t mode) {
    return kModes[modeIndex(mode)];
}

}  // namespace

void VerifysController::registerClass() {
    ui::ClassRegistrar<VerifysController>("ViewController")
        .outlet("popView", &VerifysController::popView)
        .outlet("infoText", &VerifysController::infoText)
        .outlet("maxNumLabel", &VerifysController::maxNumLabel)
        .outlet("selectNumLabel", &VerifysController::selectNumLabel)
        .outlet("addBtn", &VerifysController::addBtn)
        .outlet("minusBtn", &VerifysController::minusBtn)
        .action("addBtnAction", &VerifysController::addBtnAction)
        .action("minusBtnAction", &VerifysController::minusBtnAction)
        .action("cancelBtnAction", &VerifysController::cancelBtnAction)
        .action("useBtnAction", &VerifysController::useBtnAction);
}

// --- Building the screen

void VerifysController::viewDidLoad() {
    ScreenController::viewDidLoad();
    applyStandardBarStyle();
    setTitle(kModes[0].title);
    _velnorapp = GlobalVariables::sharedInstance();
    _netHttp = std::make_shared<NetHttpManager>();
    _netHttp->setDelegate(sharedAs<VerifysController>());
    initUI();
    setFrameUI();
    dealList.clear();
    _location_id.clear();
    _isLayoutSelected = true;
    _isStoreSelected = false;
    addVerifyMenuListView();
    _currentVerify = 0;
}

void VerifysController::initUI() {
    if (auto pop = popView.lock()) {
        pop->layer().setCornerRadius(13);
        pop->setClipsToBounds(true);
    }
    layoutBarButton();
    auto root = view();

    _textBg = std::make_shared<ui::ImageView>();
    _textBg->setUserInteractionEnabled(true);
    root->addSubview(_textBg);

    _textFiled = std::make_shared<ui::TextField>();
    _textFiled->setPlaceholder("请输入验证密码");
    _textFiled->setTextAlignment(ui::TextAlignment::Left);
    _textFiled->setFont(gfx::Font::systemFont(26));
    // Whatever comes in (pad, typing, a paste) goes through the entry rules of the delegate.
    _textFiled->setDelegate(sharedAs<ui::Object>());
    // The pad is the only keyboard: an empty input view keeps the system keyboard away, and
    // recognizers without actions take the taps and long presses that would move the caret
    // or open the edit menu.
    _textFiled->setInputView(std::make_shared<ui::View>(gfx::Rect(0, 0, 0, 0)));
    _textFiled->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>());
    _textFiled->addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>());
    _textBg->addSubview(_textFiled);
    _textFiled->becomeFirstResponder();

    _delBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    _delBtn->setBackgroundImage(gfx::Image::named("del"), ui::ControlState::Normal);
    _delBtn->setBackgroundImage(gfx::Image::named("del_pressed"), ui::ControlState::Highlighted);
    _delBtn->addTarget(this, &VerifysController::delClick, ui::ControlEvent::TouchUpInside);
    _textBg->addSubview(_delBtn);

    _numberBg = std::make_shared<ui::View>();
    _numberBg->setBackgroundColor(MyTool::colorWithHexString("94867c"));
    _numberBg->setMultipleTouchEnabled(false);
    root->addSubview(_numberBg);
    for (int tag = 0; tag <= 9; ++tag) {
        auto key = ui::Button::buttonWithType(ui::ButtonType::Custom);
        key->setTag(tag);
        key->setTitle(std::to_string((tag + 1) % 10), ui::ControlState::Normal);
        key->titleLabel()->setFont(gfx::Font::systemFont(46));
        key->setTitleColor(gfx::Color::black(), ui::ControlState::Normal);
        key->setTitleColor(MyTool::colorWithHexString("ff7800"), ui::ControlState::Highlighted);
        key->setBackgroundImage(gfx::Image::named("number_bg_normal"), ui::ControlState::Normal);
        key->setBackgroundImage(gfx::Image::named("number_bg_highted"), ui::ControlState::Highlighted);
        key->addTarget(this, &VerifysController::btnClick, ui::ControlEvent::TouchUpInside);
        _numberBg->addSubview(key);
    }
    auto verifyKey = ui::Button::buttonWithType(ui::ButtonType::Custom);
    verifyKey->setTag(kVerifyKeyTag);
    verifyKey->setTitle("验证", ui::ControlState::Normal);
    verifyKey->titleLabel()->setFont(gfx::Font::systemFont(36));
    verifyKey->setTitleColor(gfx::Color::whiteColor(), ui::ControlState::Normal);
    verifyKey->setTitleColor(gfx::Color::black(), ui::ControlState::Highlighted);
    verifyKey->setBackgroundImage(gfx::Image::named("verify_btn_normal"), ui::ControlState::Normal);
    verifyKey->setBackgroundImage(gfx::Image::named("verify_btn_highlight"), ui::ControlState::Highlighted);
    verifyKey->addTarget(this, &VerifysController::btnClick, ui::ControlEvent::TouchUpInside);
    _numberBg->addSubview(verifyKey);

    _cover_storeSelectedTableView = std::make_shared<ui::View>();
    _cover_storeSelectedTableView->setBackgroundColor(gfx::Color::whiteColor());
    root->addSubview(_cover_storeSelectedTableView);

    // Below the cover, so that the list slides out from beneath the store button.
    _storeSelectedTable = std::make_shared<ui::TableView>();
    _storeSelectedTable->setDataSource(sharedAs<ui::Object>());
    _storeSelectedTable->setDelegate(sharedAs<ui::Object>());
    _storeSelectedTable->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    _storeSelectedTable->setHidden(true);
    root->insertSubviewBelow(_storeSelectedTable, _cover_storeSelectedTableView.get());

    _storesLabel = std::make_shared<ui::Label>();
    _storesLabel->setText("选择门店:");
    _storesLabel->setFont(gfx::Font::systemFont(14));
    root->addSubview(_storesLabel);

    _storesbtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    _storesbtn->setTitle(kNoStoreTitle, ui::ControlState::Normal);
    _storesbtn->setTitleColor(gfx::Color::black(), ui::ControlState::Normal);
    _storesbtn->titleLabel()->setFont(gfx::Font::systemFont(14));
    _storesbtn->setBackgroundImage(gfx::Image::named("storesSelected.png"), ui::ControlState::Normal);
    _storesbtn->setBackgroundImage(gfx::Image::named("storesSelected.png"), ui::ControlState::Highlighted);
    _storesbtn->setContentEdgeInsets({0, -10, 0, 0});
    _storesbtn->addTarget(this, &VerifysController::selectStoreAction, ui::ControlEvent::TouchUpInside);
    root->addSubview(_storesbtn);

    _verifyMenuListView = std::make_shared<ui::View>();
    _verifyMenuListView->setBackgroundColor(gfx::Color::whiteColor());
    _verifyMenuListView->setHidden(true);
    root->addSubview(_verifyMenuListView);
}

void VerifysController::layoutBarButton() {
    auto item = navigationItem();
    item->setLeftBarButtonItem(BarButtonItemWend::itemWithIcon(
        "zBar_btn", "", ui::TargetAction::member(this, &VerifysController::zbar)));
    item->setRightBarButtonItem(BarButtonItemWend::itemWithIcon(
        "iconfont_liebiao", "", ui::TargetAction::member(this, &VerifysController::verifyClick)));
}

void VerifysController::setFrameUI() {
    const double W = ui::Screen::mainScreen().bounds().width();
    const double Ha = ui::Screen::mainScreen().applicationFrame().height();
    _textBg->setFrame({0, 70, W, 60});
    _textFiled->setFrame({40, ui::Device::current().isIOS7OrLater() ? 5.0 : 15.0, 220, 50});
    _delBtn->setFrame({W - 80, 15, 40, 30});
    _numberBg->setFrame({0, 120, W, Ha - 44 - 49 - 130 + 10});
    _storeSelectedTable->setFrame({40, 76, W - 80, 0});
    _cover_storeSelectedTableView->setFrame({0, 0, W, 71});
    _storesLabel->setFrame({10, 10, 142, 21});
    _storesbtn->setFrame({40, 36, W - 80, 35});
    _verifyMenuListView->setFrame({W - 137, 5, 127, 75});

    // Four rows of three keys with five-point gutters; 0 opens the fourth row and the
    // verify key takes the rest of it.
    const double Hn = _numberBg->frame().height();
    const double kw = (W - 20) / 3;
    const double kh = (Hn - 25) / 4;
    for (const auto& key : _numberBg->subviews()) {
        const int t = key->tag();
        if (t == kVerifyKeyTag) {
            key->setFrame({kw + 10, 3 * (kh + 5) + 5, W - kw - 15, kh});
        } else {
            const int column = t % 3;
            const int row = t / 3;
            key->setFrame({5 + column * (kw + 5), 5 + row * (kh + 5), kw, kh});
        }
    }
}

void VerifysController::addVerifyMenuListView() {
    std::vector<MenuList::Row> rows;
    for (const auto& mode : kModes) rows.push_back({mode.icon, mode.title});
    const auto buttons = MenuList::addRows(*_verifyMenuListView, rows, 25, 3,
                                           ui::TargetAction::member(this, &VerifysController::click));
    tugouBtn = buttons[0];
    youhuiBtn = buttons[1];
    activityBtn = buttons[2];
}

// --- Appearance

void VerifysController::viewWillAppear(bool animated) {
    ScreenController::viewWillAppear(animated);
    kit::KeyboardManager::shared().disableToolbarForClass("VerifysController");
    if (_velnorapp->isLoginClean()) {
        _currentVerify = 0;
        _velnorapp->setIsLoginClean(false);
        resetForNewAccount();
    }
    if (!_velnorapp->is_login()) {
        presentLoginScreen();
        return;
    }
    // A scan is applied once: the slot is emptied as soon as it has been read.
    const std::string scanned = _velnorapp->velnorPwdbyZbar();
    if (!scanned.empty()) {
        _velnorapp->setVelnorPwdbyZbar("");
        applyScannedCode(scanned);
    } else if (_currentVerify == 0) {
        click(tugouBtn.get());
        _textFiled->setText("");
    }
    _textFiled->becomeFirstResponder();
}

void VerifysController::viewWillDisappear(bool animated) {
    // A confirmation left open would otherwise wait for a screen that is no longer there.
    hidePop();
    _checked.reset();
    ScreenController::viewWillDisappear(animated);
}

void VerifysController::resetForNewAccount() {
    forgetStores();
    _preferredLocation_id.clear();
    _pendingCheck.reset();
    _checked.reset();
    _pendingUse.reset();
    _pending.clear();
    hidePop();
}

void VerifysController::applyScannedCode(const std::string& payload) {
    for (std::int32_t m = 0; m < kModeCount; ++m) {
        if (!base::startsWith(payload, kModes[m].prefix)) continue;
        const std::string code = payload.substr(std::string(kModes[m].prefix).size());
        // A code the field could not hold as it is is refused whole: cut or filtered, it
        // could be another customer's valid code.
        if (!CodeEntry::keepsToTheRules(code)) {
            VelnorMessage::alert(kBadScannedCode);
            _textFiled->setText("");
            return;
        }
        click(menuButton(m));
        _textFiled->setText(CodeEntry::enter("", code));
        setTitle(kModes[m].title);
        return;
    }
    VelnorMessage::alert("暂不支持我们系统订单外的二维码");
    _textFiled->setText("");
}

// --- Bar buttons and the mode menu

void VerifysController::zbar() {
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<MyZBarController>(), false);
}

void VerifysController::verifyClick() {
    _verifyMenuListView->setHidden(!_isLayoutSelected);
    _isLayoutSelected = !_isLayoutSelected;
}

ui::Button* VerifysController::menuButton(std::int32_t mode) const {
    const std::shared_ptr<ui::Button>* buttons[] = {&tugouBtn, &youhuiBtn, &activityBtn};
    return buttons[mode >= 0 && mode < kModeCount ? mode : 0]->get();
}

void VerifysController::click(ui::Button* sender) {
    const int tag = sender ? sender->tag() : 0;
    if (tag >= 1 && tag <= kModeCount) {
        setTitle(kModes[tag - 1].title);
        loadStoreList(tag - 1);
    }
    _verifyMenuListView->setHidden(true);
    _isLayoutSelected = true;
}

// --- Store picker

void VerifysController::selectStoreAction() {
    if (_isStoreSelected) {
        UIViewMove();
    } else {
        UIViewHide();
    }
    _isStoreSelected = !_isStoreSelected;
}

void VerifysController::UIViewMove() {
    _storeSelectedTable->setHidden(false);
    _storeSelectedTable->setBackgroundColor(gfx::Color::rgba(240 / 255.0, 240 / 255.0, 240 / 255.0, 1));
    const double n = static_cast<double>(dealList.size());
    const gfx::Rect frame = _storeSelectedTable->frame();
    const double restY = frame.y();
    // Room for five rows at most; further rows scroll.
    const double height = n >= 3 ? 200 : 40 * n;
    const double startY = n >= 3 ? -200 : -80 * n;
    _storeSelectedTable->setFrame({frame.x(), startY, frame.width(), height});
    auto table = _storeSelectedTable;
    ui::View::animateWithDuration(base::Millis{350}, base::Millis{0}, ui::AnimationCurve::EaseOut, [&] {
        table->setFrame({frame.x(), restY, frame.width(), height});
    });
}

void VerifysController::UIViewHide() {
    _storeSelectedTable->setHidden(true);
    auto fade = ui::Transition::animation();
    fade->setType(ui::Transition::Type::Fade);
    fade->setDuration(base::Millis{500});
    fade->setTimingFunction(ui::AnimationCurve::EaseInOut);
    _storeSelectedTable->layer().addAnimation(fade, "");
}

int VerifysController::numberOfSectionsInTableView(ui::TableView* /*tableView*/) {
    return 1;
}

int VerifysController::tableViewNumberOfRowsInSection(ui::TableView* /*tableView*/, int /*section*/) {
    return static_cast<int>(dealList.size());
}

double VerifysController::tableViewHeightForRowAtIndexPath(ui::TableView* /*tableView*/,
                                                           const ui::IndexPath& /*indexPath*/) {
    return 40.0;
}

std::shared_ptr<ui::TableViewCell> VerifysController::tableViewCellForRowAtIndexPath(
    ui::TableView* tableView, const ui::IndexPath& indexPath) {
    auto cell = dequeueCell<StoresCell>(*tableView, StoresCell::kReuseIdentifier);
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < dealList.size()) {
        cell->setCellContent(dealList[static_cast<std::size_t>(indexPath.row)]);
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

void VerifysController::tableViewDidSelectRowAtIndexPath(ui::TableView* /*tableView*/,
                                                         const ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dealList.size()) return;
    chooseStore(dealList[static_cast<std::size_t>(indexPath.row)]);
    UIViewHide();
    _isStoreSelected = true;
}

void VerifysController::chooseStore(const Stores& store) {
    _storesbtn->setTitle(MyTool::shownText(store.name), ui::ControlState::Normal);
    _location_id = std::to_string(store.id);
}

void VerifysController::forgetChosenStore() {
    _storesbtn->setTitle(kNoStoreTitle, ui::ControlState::Normal);
    _location_id.clear();
}

void VerifysController::forgetStores() {
    dealList.clear();
    _storeSelectedTable->reloadData();
    forgetChosenStore();
}

// --- Number pad and code entry

void VerifysController::btnClick(ui::Button* sender) {
    if (!sender) return;
    const int tag = sender->tag();
    if (tag >= 0 && tag <= 9) {
        _textFiled->insertText(sender->titleForState(ui::ControlState::Normal));
        return;
    }
    if (tag != kVerifyKeyTag) return;
    // One verification at a time: a second tap while the first is under way sends nothing.
    if (isExchangeInFlight()) return;
    if (_location_id.empty()) {
        VelnorMessage::alert("请选择门店");
        return;
    }
    const std::size_t length = base::utf16Length(_textFiled->text());
    if (length == 0) {
        VelnorMessage::alert("请输入验证密码");
        _textFiled->becomeFirstResponder();
        return;
    }
    if (length > 3) {
        loadVerify(_currentVerify);
        return;
    }
    VelnorMessage::alert("您输入的验证密码位数不正确，请检查您的验证密码！");
    _textFiled->becomeFirstResponder();
}

bool VerifysController::textFieldShouldChangeCharactersInRange(ui::TextField* textField, ui::Range /*range*/,
                                                               const std::string& replacement) {
    if (textField != _textFiled.get()) return true;
    // A deletion takes the last character, as the delete key does; anything typed, pasted
    // or tapped on the pad is entered by the rules. The field is set here, the change
    // itself refused.
    if (replacement.empty()) {
        delClick();
    } else {
        const std::string entered = CodeEntry::enter(_textFiled->text(), replacement);
        if (entered != _textFiled->text()) _textFiled->setText(entered);
    }
    return false;
}

void VerifysController::delClick() {
    // One press takes one digit, wherever the caret stands: a group space goes with the
    // digit before it, so no press seems to do nothing.
    if (!_textFiled->text().empty()) _textFiled->setText(CodeEntry::withoutLastDigit(_textFiled->text()));
}

std::string VerifysController::codeInField() const {
    return base::replaceAll(_textFiled->text(), " ", "");
}

// --- The nine requests

void VerifysController::loadTuanGouNetData() {
    loadStoreList(0);
}
void VerifysController::loadYouhuiNetData() {
    loadStoreList(1);
}
void VerifysController::loadActivityNetData() {
    loadStoreList(2);
}
void VerifysController::loadVerifyTuanGouNetData() {
    loadVerify(0);
}
void VerifysController::loadVerifyYouhuiNetData() {
    loadVerify(1);
}
void VerifysController::loadVerifyActivityNetData() {
    loadVerify(2);
}
void VerifysController::loadUseTuanGouNetData() {
    loadUse(0);
}
void VerifysController::loadUseYouhuiNetData() {
    loadUse(1);
}
void VerifysController::loadUseActivityNetData() {
    loadUse(2);
}

void VerifysController::send(const std::string& action, RequestParams& params) {
    showHUDFor(_pending.send(action, params, *_netHttp));
}

bool VerifysController::isExchangeInFlight() const {
    for (const auto& m : kModes) {
        if (_pending.isPending(m.checkAct) || _pending.isPending(m.useAct)) return true;
    }
    return false;
}

void VerifysController::loadStoreList(std::int32_t mode) {
    // Until the new mode's list arrives no store is chosen, so no request carries a store
    // of another mode; the store chosen here is chosen again when that list has it.
    if (mode != _currentVerify) {
        if (!_location_id.empty()) _preferredLocation_id = _location_id;
        forgetStores();
    }
    _currentVerify = mode;
    // One list request per mode (known by the mode's module): the one under way answers
    // this choice as well.
    const std::string action = modeAt(mode).ctl;
    if (_pending.isPending(action)) return;
    RequestParams params{{"ctl", action}};
    send(action, params);
}

void VerifysController::loadVerify(std::int32_t mode) {
    const Mode& m = modeAt(mode);
    VerifyCheck check{mode, _location_id, codeInField()};
    RequestParams params{{"ctl", std::string(m.ctl)},
                         {"act", std::string(m.checkAct)},
                         {"location_id", check.location_id},
                         {m.codeKey, check.code}};
    _currentVerify = mode;
    _checked.reset();
    _pendingCheck = check;
    send(m.checkAct, params);
}

void VerifysController::loadUse(std::int32_t mode) {
    // The use is the one of the check the clerk confirmed, sent with what that check was
    // sent with, and only once.
    if (isExchangeInFlight() || !_checked || _checked->mode != mode) return;
    const VerifyCheck check = *_checked;
    _checked.reset();
    const Mode& m = modeAt(mode);
    RequestParams params{{"ctl", std::string(m.ctl)},
                         {"act", std::string(m.useAct)},
                         {"location_id", check.location_id},
                         {m.codeKey, check.code}};
    if (mode == 0) params["coupon_use_count"] = std::to_string(selectNumber);
    // The use belongs to the kept check; the screen's mode stays what the clerk chose.
    _pendingUse = check;
    send(m.useAct, params);
}

// --- Replies

void VerifysController::requestDone(const nlohmann::json* reply, const HttpError* /*error*/) {
    hideHUDFor(*_netHttp);
    // Each reply answers the request it was asked by, whatever it echoes; one this screen
    // no longer waits for (asked for the former account) answers nothing.
    const std::optional<std::string> action = _pending.answered(reply, *_netHttp);
    if (!action) return;
    for (std::int32_t mode = 0; mode < kModeCount; ++mode) {
        const Mode& m = kModes[mode];
        if (*action == m.checkAct) {
            if (!route(reply)) {
                _pendingCheck.reset();
            } else {
                checkReply(mode, *action, *reply);
            }
        } else if (*action == m.useAct) {
            if (!route(reply)) {
                _pendingUse.reset();
            } else {
                useReply(mode, *action, *reply);
            }
        } else if (*action == m.ctl) {
            if (route(reply)) storeListReply(mode, *reply);
        }
    }
}

bool VerifysController::route(const nlohmann::json* reply) {
    // A failure: the client has said so, and the action's key is free again.
    if (!reply) return false;
    // This screen also takes a reply without the key as the end of the sign-in.
    if (base::json::int32(*reply, "biz_user_status") == 0) {
        presentLoginScreen();
        return false;
    }
    return true;
}

void VerifysController::checkReply(std::int32_t mode, const std::string& act, const nlohmann::json& reply) {
    if (!_pendingCheck || _pendingCheck->mode != mode) {
        base::logWarning("verification: a [" + act + "] reply that answers no pending check is ignored");
        return;
    }
    const VerifyCheck check = *_pendingCheck;
    _pendingCheck.reset();
    const std::string info = MyTool::shownText(base::json::text(reply, "info"));
    if (base::json::int32(reply, "status") == 0) {
        VelnorMessage::alert(info);
        return;
    }
    // A screen that has gone meanwhile opens nothing; the clerk checks again on return.
    const auto state = appearanceState();
    if (state == AppearanceState::Disappeared || state == AppearanceState::Disappearing) return;
    if (mode != 0) {
        _checked = check;
        showConfirmation(info);
        return;
    }
    const nlohmann::json* data = base::json::object(reply, "data");
    const std::int32_t count = data ? base::json::int32(*data, "count") : 0;
    if (count < 1) {
        // Nothing left to use: the server's text says why.
        VelnorMessage::alert(info);
        return;
    }
    infostring = info;
    number = count;
    _checked = check;
    popWindows();
}

void VerifysController::useReply(std::int32_t mode, const std::string& act, const nlohmann::json& reply) {
    const bool answersPending = _pendingUse && _pendingUse->mode == mode;
    // The field is emptied only while it still shows the code that was used.
    if (mode == 0 && (!answersPending || codeInField() == _pendingUse->code)) _textFiled->setText("");
    if (answersPending) {
        _pendingUse.reset();
    } else {
        base::logWarning("verification: a [" + act + "] reply that answers no pending use");
    }
    VelnorMessage::alert(base::json::text(reply, "info"));
}

void VerifysController::storeListReply(std::int32_t mode, const nlohmann::json& reply) {
    // A list of a mode the clerk has left would choose a store of another mode.
    if (mode != _currentVerify) return;
    const std::int32_t auth = base::json::int32(reply, "is_auth");
    if (auth == 0) MyTool::showNoPermission(*this);
    if (auth != 1) {
        forgetStores();
        return;
    }
    dealList.clear();
    if (const nlohmann::json* list = base::json::array(reply, "location_list")) {
        dealList = kit::modelsFromArray<Stores>(*list);
        _isStoreSelected = true;
    }
    _storeSelectedTable->reloadData();

    // The current choice stays while the new list has it; else the one chosen before a mode
    // switch; else the first store.
    const Stores* chosen = nullptr;
    for (const std::string* wanted : {&_location_id, &_preferredLocation_id}) {
        for (const auto& store : dealList) {
            if (!chosen && !wanted->empty() && std::to_string(store.id) == *wanted) chosen = &store;
        }
    }
    if (!chosen && !dealList.empty()) chosen = &dealList.front();
    if (chosen) {
        chooseStore(*chosen);
        _preferredLocation_id.clear();
    } else {
        forgetChosenStore();
    }
}

// --- Confirmation alert

void VerifysController::showConfirmation(const std::string& info) {
    // One confirmation at a time: an older one still up goes.
    if (useSecuritiesAlertView) useSecuritiesAlertView->dismissWithClickedButtonIndex(0, false);
    useSecuritiesAlertView = std::make_shared<ui::AlertView>("确认使用", info, sharedAs<ui::Object>(), "取消",
                                                             std::vector<std::string>{"确定"});
    useSecuritiesAlertView->show();
}

void VerifysController::alertViewClickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) {
    if (alertView != useSecuritiesAlertView.get()) return;
    if (buttonIndex == 1 && _checked) loadUse(_checked->mode);
}

// --- Use-count pop-up

void VerifysController::popWindows() {
    auto pop = popView.lock();
    auto window = view()->window();
    if (!pop || !window) return;
    pop->setHidden(false);
    // One dimming view, reused: over the whole window, bars and dock included, it takes the
    // touches meant for everything beneath the pop-up.
    if (!_view) {
        _view = std::make_shared<ui::View>();
        _view->setBackgroundColor(gfx::Color::white(0.4, 0.4));
        _view->setUserInteractionEnabled(true);
    }
    window->presentPopup(pop, _view);

    if (auto text = infoText.lock()) text->setText(infostring);
    if (auto label = maxNumLabel.lock()) label->setText(std::to_string(number));
    selectNumber = 1;
    showSelectNumber();
}

void VerifysController::showSelectNumber() {
    if (auto label = selectNumLabel.lock()) label->setText(std::to_string(selectNumber));
    if (auto minus = minusBtn.lock()) minus->setEnabled(selectNumber > 1);
    if (auto add = addBtn.lock()) add->setEnabled(selectNumber < number);
}

void VerifysController::hidePop() {
    auto pop = popView.lock();
    if (!pop) return;
    if (ui::Window* window = pop->window()) window->dismissPopup(*pop);
    if (_view) _view->removeFromSuperview();
    pop->setHidden(true);
}

void VerifysController::addBtnAction(ui::Button* /*sender*/) {
    if (selectNumber < number) ++selectNumber;
    showSelectNumber();
}

void VerifysController::minusBtnAction(ui::Button* /*sender*/) {
    if (selectNumber > 1) --selectNumber;
    showSelectNumber();
}

void VerifysController::cancelBtnAction(ui::Button* /*sender*/) {
    hidePop();
    _checked.reset();
}

void VerifysController::useBtnAction(ui::Button* /*sender*/) {
    if (isExchangeInFlight()) return;
    hidePop();
    loadUseTuanGouNetData();
}
