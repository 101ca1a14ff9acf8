#pragma once

#include <memory>
#include <string>

#include "TabFixture.h"
#include "WithdrawShop.h"
#include "kit/ProgressHUD.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "withdraw/AddBankController.h"
#include "withdraw/SmsCountdown.h"
#include "withdraw/WthdrawalController.h"

// The application launched signed in against the fake server's withdrawal shop, with the
// withdrawal tab shown.
class WithdrawFixture : public TabFixture<3> {
protected:
    // The two ways of confirming: the mode's sms_on, the request key that carries the
    // confirmation, the key that must stay out, and what the shop accepts.
    struct Confirmation {
        const char* smsOn;
        const char* key;
        const char* otherKey;
        const char* accepted;
    };
    static constexpr Confirmation kConfirmations[] = {
        {"1", "sms_verify", "pwd_verify", WithdrawShop::kCode},
        {"0", "pwd_verify", "sms_verify", WithdrawShop::kPassword},
    };

    void SetUp() override {
        TabFixture::SetUp();
        shop.install(server);
    }

    // The withdrawal form as the balance screen hands it over, shown.
    std::shared_ptr<WthdrawalController> openWithdrawalForm(const std::string& smsOn = "1",
                                                            const std::string& money = "1234") {
        auto form = std::make_shared<WthdrawalController>();
        form->setName(WithdrawShop::kName);
        form->setMoney(money);
        form->setSms_on(smsOn);
        form->setMobile(WithdrawShop::kMobile);
        tab().pushViewController(form, false);
        settle();
        return form;
    }

    // The binding form, shown, with its form data arrived.
    std::shared_ptr<AddBankController> openBindForm() {
        tab().pushViewController(std::make_shared<AddBankController>(), false);
        settle();
        return top<AddBankController>();
    }

    // Taps a text field, types into it and ends editing with the keyboard's "完成".
    void fill(const std::weak_ptr<ui::TextField>& field, const std::string& text) {
        auto f = field.lock();
        ASSERT_TRUE(f);
        ASSERT_TRUE(driver.tap(*f)) << driver.describe();
        ASSERT_TRUE(driver.type(text));
        ASSERT_TRUE(driver.tap("完成"));
        driver.advance(base::Millis{300});
    }

    // The binding form's bank, card number and holder typed in.
    void fillCard(const AddBankController& form, const std::string& number = "6222000011112222") {
        fill(form.bank_name, "中国工商银行");
        fill(form.bank_num, number);
        fill(form.bank_user, "王小明");
    }

    WithdrawShop shop;
};
