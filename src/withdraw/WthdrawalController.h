#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/HttpDelegate.h"
#include "core/NetHttpManager.h"
#include "core/PendingRequests.h"
#include "shell/ScreenController.h"
#include "ui/TextFieldDelegate.h"

namespace ui {
class Button;
class Label;
class TextField;
}  // namespace ui
class SmsCountdown;

// The withdrawal form: the merchant types the amount to withdraw from the shop's balance
// to the bound bank card and confirms it with the account's login password or with a
// text-message code sent to the shop's phone. The balance screen hands over the shop's
// name (the title), the balance, the confirmation mode ("0" password, anything else code)
// and the phone number before pushing it. A granted withdrawal returns to the balance
// screen.
//
// The withdraw key and the code key send nothing while their request is in flight.
class WthdrawalController : public ScreenController,
                            public HttpDelegate,
                            public ui::TextFieldShouldChangeCharacters {
public:
    WthdrawalController();
    ~WthdrawalController() override;

    // --- Handed over before the form is shown.
    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& money() const { return money_; }
    void setMoney(const std::string& money) { money_ = money; }
    // The balance as the balance screen shows it (with its cents); the form shows this one,
    // or `money` when none was handed over.
    const std::string& moneyShown() const { return moneyShown_; }
    void setMoneyShown(const std::string& money) { moneyShown_ = money; }
    const std::string& sms_on() const { return sms_on_; }
    void setSms_on(const std::string& sms_on) { sms_on_ = sms_on; }
    const std::string& mobile() const { return mobile_; }
    void setMobile(const std::string& mobile) { mobile_ = mobile; }

    void viewDidLoad() override;
    void wthdrawalAction(ui::Button* sender);
    void loadNetData();
    void sendMessageAction(ui::Button* sender);
    void requestDone(const nlohmann::json* reply, const HttpError* error) override;
    void handleTimer();
    // The amount field takes what an amount holds: digits and one decimal point with at
    // most two decimals, whether typed or pasted (other characters of a paste are dropped).
    bool textFieldShouldChangeCharactersInRange(ui::TextField* textField, ui::Range range,
                                                const std::string& replacement) override;
    static bool isAmountInTheMaking(const std::string& text);

    // True in the password mode, false in the code mode.
    bool isPasswordMode() const { return sms_on_ == "0"; }
    const std::shared_ptr<SmsCountdown>& countdown() const { return countdown_; }

    std::weak_ptr<ui::Label> moneyLable;
    std::weak_ptr<ui::TextField> moneylb;
    std::weak_ptr<ui::TextField> admine;
    std::weak_ptr<ui::Label> admineText;
    std::weak_ptr<ui::Button> sendyzm;

    static void registerClass();

private:
    void send(RequestParams& params, const std::string& act);

    std::string name_;
    std::string money_;
    std::string moneyShown_;
    std::string sms_on_;
    std::string mobile_;
    std::shared_ptr<NetHttpManager> _netHttp;
    std::shared_ptr<SmsCountdown> countdown_;
    PendingRequests pending_;
};
