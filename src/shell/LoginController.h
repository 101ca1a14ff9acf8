#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "core/HttpDelegate.h"
#include "core/PendingRequests.h"
#include "shell/ScreenController.h"
#include "ui/TextFieldDelegate.h"

namespace ui {
class TextField;
}
class GlobalVariables;
class NetHttpManager;

// The merchant sign-in screen, presented modally over whatever screen asked for it. It
// stores the signed-in account and sends the dock back to the first tab.
//
// "登录" ends editing, so the keyboard goes down and the progress overlay is seen; while a
// sign-in is under way it sends nothing more and the fields take no typing. Return in the
// account field goes on to the password field, in the password field it ends editing. Each
// field takes at most kMaxFieldLength characters.
class LoginController : public ScreenController,
                        public HttpDelegate,
                        public HttpSessionFilter,
                        public ui::TextFieldShouldBeginEditing,
                        public ui::TextFieldShouldChangeCharacters,
                        public ui::TextFieldShouldReturn {
public:
    static constexpr std::size_t kMaxFieldLength = 64;

    void viewDidLoad() override;
    void loginAction(ui::Object* sender);
    void lodeNet();
    void requestDone(const nlohmann::json* reply, const HttpError* error) override;
    // A sign-in reply that says yes but carries no usable account keeps nothing, its
    // session included.
    bool replyMayRenewSession(const nlohmann::json& reply) override;

    // The account of a successful sign-in reply ("account_info" with a text name and
    // credential, and any session it brings), or none when any of them is missing, not
    // text, empty or not storable (GlobalVariables::isStorableUserName, isStorableSecret).
    struct SignedInAccount {
        std::string name;
        std::string credential;
    };
    static std::optional<SignedInAccount> accountOf(const nlohmann::json& reply);

    bool textFieldShouldBeginEditing(ui::TextField* textField) override;
    bool textFieldShouldChangeCharactersInRange(ui::TextField* textField, ui::Range range,
                                                const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField* textField) override;

    // True while a sign-in has been sent and not yet answered.
    bool isSigningIn() const { return _pending.isPending(kSignInAct); }

    std::shared_ptr<ui::TextField> userFiled() const { return _userFiled.lock(); }
    std::shared_ptr<ui::TextField> pwdFiled() const { return _pwdFiled.lock(); }

    std::weak_ptr<ui::TextField> _userFiled;
    std::weak_ptr<ui::TextField> _pwdFiled;

    static void registerClass();

private:
    static constexpr const char* kSignInAct = "dologin";

    std::shared_ptr<GlobalVariables> _velnorapp;
    std::shared_ptr<NetHttpManager> _netHttp;
    PendingRequests _pending;
};
