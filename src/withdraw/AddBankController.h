#pragma once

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
class View;
}  // namespace ui
class SmsCountdown;

// The bank-card binding form: the merchant enters the bank, the card number and the card
// holder, and confirms with a text-message code sent to the shop's phone or with the
// account's login password; which of the two the server says when the form opens
// ("bindbank"). A bound card returns to the balance screen.
//
// The card number shows in groups of four digits; editing works on the digits, so a
// backspace over a space deletes the digit before it and a paste is grouped. The phone
// field is read-only: a code goes only to the shop's phone. The bind key and the code key
// send nothing while their request is in flight. When the form data fails to come, the
// bind key (once the card is typed) and the form's next appearance ask for it again.
class AddBankController : public ScreenController,
                          public HttpDelegate,
                          public ui::TextFieldShouldChangeCharacters {
public:
    AddBankController();
    ~AddBankController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void loadNate();
    void bankAction(ui::Button* sender);
    void loadBandingNate();
    void sendMessageAction(ui::Button* sender);
    void requestDone(const nlohmann::json* reply, const HttpError* error) override;
    void handleTimer();
    bool textFieldShouldChangeCharactersInRange(ui::TextField* textField, ui::Range range,
                                                const std::string& replacement) override;

    // The card number's digits in groups of four separated by single spaces.
    static std::string groupedCardNumber(const std::string& digits);
    // The digits of a text, in order.
    static std::string digitsOf(const std::string& text);

    // The mode the bindbank reply gave, as received ("" before it): "1" is the code mode,
    // anything else the password mode.
    const std::string& sms_on() const { return sms_on_; }
    bool isCodeMode() const { return sms_on_ == "1"; }
    const std::shared_ptr<SmsCountdown>& countdown() const { return countdown_; }

    std::weak_ptr<ui::View> titleView;
    std::weak_ptr<ui::View> bandingView;
    std::weak_ptr<ui::TextField> bank_name;
    std::weak_ptr<ui::TextField> bank_num;
    std::weak_ptr<ui::TextField> bank_user;
    std::weak_ptr<ui::Label> phoneStrLabel;
    std::weak_ptr<ui::TextField> mobile;
    std::weak_ptr<ui::Button> sendyzm;
    std::weak_ptr<ui::TextField> sms_verify;
    std::weak_ptr<ui::TextField> admin;

    static void registerClass();

private:
    void send(RequestParams& params, const std::string& act);
    void formDataReply(const nlohmann::json& reply);

    std::string sms_on_;
    // Whether a reply to the form data request has come.
    bool formDataArrived_ = false;
    std::shared_ptr<NetHttpManager> _netHttp;
    std::shared_ptr<SmsCountdown> countdown_;
    PendingRequests pending_;
};
