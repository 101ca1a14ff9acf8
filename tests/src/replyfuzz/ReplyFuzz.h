#pragma once

// The reply-fuzz test of every screen. Each request a screen sends is a ReplyCase: how to
// get the application to the point where the clerk sends it, how the clerk sends it, a
// good reply, and what the screen shows once that reply has arrived. For every case the
// test answers the request with each mutation of the good reply (each key, nested ones
// too, missing, null, of every other type, huge; bodies that are empty, not JSON, not an
// object, not UTF-8, over the size limit; HTTP errors, a dropped connection, a reply that
// never comes), each on a freshly launched application, and requires that:
//   - nothing crashes (the sanitizers watch) and nothing hangs (a watchdog does);
//   - every value kept for later requests is plain text of a sane length;
//   - a reply the screen did not take as a success changes nothing stored (the settings
//     rows, the keyring, the account in memory), but for a session id the reply brings;
//   - the screen stays usable: with alerts and pop-ups closed (and a sign-in screen the
//     reply called up signed in through), the clerk sends the request again, the good
//     reply arrives and the screen shows what it should.
//
// A subsystem adds its screens' requests in a cases file of its own (tests/src/<area>/
// <Area>ReplyCases.cpp, listed in that folder's CMakeLists.txt with merchant_reply_cases):
//
//   namespace {
//   const ReplyCases cases({{
//       .name = "MoreTelephone",
//       .ctl = "biz_more",
//       .reply = {{"ctl", "biz_more"}, {"shop_tel", "0571-88886666"}},
//       .arrange = [](ReplyFuzzApp& app) { app.presetSignedIn(); app.launch(); },
//       .send = [](ReplyFuzzApp& app) { app.showTab(0); app.showTab(4); },
//       .succeeded = [](ReplyFuzzApp& app) { return app.driver.isShown("0571-88886666(点击拨打)"); },
//   }});
//   }  // namespace

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "AppTestFixture.h"
#include "ui/NavigationController.h"

class LoginController;
class MainController;

// The launched application as a case sees it: the fake server, the screen driver and the
// launch of AppTestFixture, and a few steps every screen's cases take.
class ReplyFuzzApp : public AppTestFixture {
public:
    using AppTestFixture::answerNoStores;
    using AppTestFixture::appDelegate;
    using AppTestFixture::driver;
    using AppTestFixture::launch;
    using AppTestFixture::log;
    using AppTestFixture::presetRows;
    using AppTestFixture::prepareData;
    using AppTestFixture::presetSignedIn;
    using AppTestFixture::server;
    using AppTestFixture::settle;
    using AppTestFixture::waitForRequests;

    std::shared_ptr<MainController> mainController() const;
    // Taps the dock item of the tab (0 verification, 1 reviews, 2 management, 3
    // withdrawals, 4 More) and lets what its appearance sends be answered.
    void showTab(int index);
    // The navigation of the tab (numbered as for showTab); none before the launch.
    ui::NavigationController* tab(int index) const;
    // The screen on top of the tab's navigation, when it is a T.
    template <class T>
    std::shared_ptr<T> top(int index) const {
        auto* nav = tab(index);
        return nav ? std::dynamic_pointer_cast<T>(nav->topViewController()) : nullptr;
    }
    // Signed in, launched, and what the launch sends answered.
    void launchSignedIn();
    // The sign-in screen on top of everything, if one is presented.
    std::shared_ptr<LoginController> signInScreen() const;
    // Fills the presented sign-in screen and taps its button; the reply is whatever the
    // server has scripted for "dologin". False when no sign-in screen is up.
    bool signInThroughScreen(const std::string& name = "demo", const std::string& password = "demo1234");

    // An object of the case's own (demo content answering the server, say) kept until
    // the test ends.
    template <class T, class... Args>
    T& keep(Args&&... args) {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        kept_.push_back(object);
        return *object;
    }

    ~ReplyFuzzApp() override;

private:
    std::vector<std::shared_ptr<void>> kept_;
};

struct ReplyCase {
    // Letters and digits only: the test names are made of it ("SignIn", "VerifyCheckCoupon").
    std::string name{};
    // The request whose reply is mutated ("" for a request without act).
    std::string ctl{};
    std::string act{};
    // A good reply to it, as the platform's server sends it.
    nlohmann::json reply{};
    // The application up to the point where the clerk sends the request: presets, the
    // launch, other requests answered, the screen shown.
    std::function<void(ReplyFuzzApp&)> arrange{};
    // What the clerk does that sends the request, from wherever the screen is; the test
    // then waits for the request and its answer.
    std::function<void(ReplyFuzzApp&)> send{};
    // What the screen shows after the good reply.
    std::function<bool(ReplyFuzzApp&)> succeeded{};
    // Optional: closes what a reply may have left open (a pop-up); alerts are closed by
    // the test itself, with their cancel button.
    std::function<void(ReplyFuzzApp&)> close{};
    // Optional, for requests the clerk cannot send again (the upgrade check at launch):
    // whether the application is still usable, in place of sending again.
    std::function<bool(ReplyFuzzApp&)> stillUsable{};
};

// The cases of one cases file, registered at static initialisation.
class ReplyCases {
public:
    explicit ReplyCases(std::vector<ReplyCase> cases);
    // Every registered case, in registration order.
    static const std::vector<ReplyCase>& all();
};
