#pragma once

#include <memory>
#include <string>

#include "core/HttpDelegate.h"
#include "core/NetHttpManager.h"
#include "core/PendingRequests.h"
#include "shell/ScreenController.h"
#include "ui/AlertViewDelegate.h"

namespace ui {
class AlertView;
class Button;
class Label;
}  // namespace ui
class GlobalVariables;

// The fifth tab: the shop telephone (dialled on a tap), the signed-in account, the
// version, and sign-out after a confirmation. While a sign-out is under way the sign-out
// key asks nothing and sends nothing more. A sign-out leaves nothing of the former
// account: no request in flight answers, and no screen pushed on any tab stays.
class MoreSettingController : public ScreenController, public HttpDelegate, public ui::AlertViewDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void lodeNet();
    void innitUI();
    void phoneAction(ui::Object* sender);
    void exitLoginAction(ui::Object* sender);
    void alertViewClickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;
    void lodeOutNet();
    void requestDone(const nlohmann::json* reply, const HttpError* error) override;
    // The sign-out's own answer says `biz_user_status` 0 as a matter of course: the session
    // it ended. It goes through the sign-out's rules, not the gate; every other reply of this
    // screen that ends the sign-in brings up the sign-in screen.
    void signInNeeded() override;

    std::weak_ptr<ui::Button> _phone;
    std::weak_ptr<ui::Label> _userName;
    std::weak_ptr<ui::Label> _phoneLabel;
    std::weak_ptr<ui::Button> _loginBtn;
    std::weak_ptr<ui::Label> _versions;

    const std::string& numberPhone() const { return _numberPhone; }

    static void registerClass();

private:
    std::shared_ptr<GlobalVariables> _velnorApp;
    std::shared_ptr<NetHttpManager> _netHttp;
    std::string _numberPhone;
    std::shared_ptr<ui::AlertView> _alert2;
    // The account's fields cleared, every request in flight dropped, every tab back at its
    // root, and the sign-in screen over the first tab.
    void signedOut();

    PendingRequests _pending;
};
