#pragma once

#include "DemoModule.h"
#include "SignInGuard.h"

namespace demo {

// The shell's calls: the upgrade check ("biz_version"), sign-in and sign-out
// ("biz_user" dologin / loginout) and the shop telephone ("biz_more"). Keeps the
// sessions that sign-in hands out (AccountStore); a name signed in wrongly too often is
// refused for a while (SignInGuard).
class AccountModule : public DemoModule {
public:
    std::string_view name() const override { return "account"; }
    std::vector<std::string_view> schemaSteps() const override;
    void addRoutes(DemoRouter& router) override;

private:
    void signIn(DemoContext& context, nlohmann::json& reply);

    SignInGuard guard_;
};

}  // namespace demo
