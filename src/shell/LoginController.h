#pragma once

#include <memory>

#include "core/HttpDelegate.h"
#include "shell/ScreenController.h"

namespace ui {
class TextField;
}
class GlobalVariables;
class NetHttpManager;

// The merchant sign-in screen, presented modally over whatever screen asked for it. It
// stores the signed-in account and sends the dock back to the first tab.
class LoginController : public ScreenController, public HttpDelegate {
public:
    void viewDidLoad() override;
    void loginAction(ui::Object* sender);
    void lodeNet();
    void requestDone(const nlohmann::json* reply, const HttpError* error) override;

    std::shared_ptr<ui::TextField> userFiled() const { return _userFiled.lock(); }
    std::shared_ptr<ui::TextField> pwdFiled() const { return _pwdFiled.lock(); }

    std::weak_ptr<ui::TextField> _userFiled;
    std::weak_ptr<ui::TextField> _pwdFiled;

    static void registerClass();

private:
    std::shared_ptr<GlobalVariables> _velnorapp;
    std::shared_ptr<NetHttpManager> _netHttp;
};
