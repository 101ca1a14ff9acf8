/*
 * Carries the conventions every screen shares: the bar style, the progress overlay, the sign-in
 * gate, the on-top test and the list table. The overlay and the request it waits for are joined by
 * hudRequest_: showHUD and hideHUD reset it to 0, showHUDFor sets it after showing, and
 * hideHUDFor, called in requestDone, compares it with the request the client is answering.
 */
#include "shell/ScreenController.h"

#include "kit/ProgressHUD.h"
#include "shell/DockController.h"
#include "shell/LoginController.h"
#include "shell/MyNaController.h"
#include "ui/Device.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

// True when a sign-in screen is on screen or on its way there in the window.
bool signInScreenPresented(ui::ViewController& from) {
    // Climbs to the outermost parent, then to the screen presenting all others, so the presented
    // screens are walked from the root whichever screen asks.
    ui::ViewController* root = &from;
    while (root->parentViewController()) root = root->parentViewController();
    while (root->presentingViewController()) root = root->presentingViewController().get();
    for (auto shown = root->presentedViewController(); shown; shown = shown->presentedViewController()) {
        // A navigation controller counts when a sign-in screen is anywhere in its stack, not only
        // on top.
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shown)) {
            for (const auto& c : nav->viewControllers()) {
                if (std::dynamic_pointer_cast<LoginController>(c)) return true;
            }
        }
        if (std::dynamic_pointer_cast<LoginController>(shown)) return true;
    }
    return false;
}

}  // namespace

void ScreenController::applyStandardBarStyle() {
    if (ui::Device::current().systemVersionNumber() < 7.0) return;
    setEdgesForExtendedLayout(ui::RectEdge::None);
    setExtendedLayoutIncludesOpaqueBars(false);
    setModalPresentationCapturesStatusBarAppearance(false);
    auto nav = navigationController();
    if (!nav) return;
    auto bar = nav->navigationBar();
    bar->setTranslucent(false);
    ui::TextAttributes title;
    title.textColor = gfx::Color::whiteColor();
    title.shadowColor = gfx::Color::whiteColor();
    title.font = gfx::Font::named("HelveticaNeue-Bold", 18);
    bar->setTitleTextAttributes(title);
}

void ScreenController::showHUD() {
    if (!_progressHUD) _progressHUD = kit::ProgressHUD::showOn(*view());
    _progressHUD->show(true);
    // A plain show waits for no request in particular, so the next hideHUDFor hides it whatever it
    // answers.
    hudRequest_ = 0;
}

void ScreenController::hideHUD() {
    if (_progressHUD) _progressHUD->hide(true);
    hudRequest_ = 0;
}

void ScreenController::showHUDFor(NetHttpManager::RequestNumber request) {
    showHUD();
    // Set after showHUD, which clears it: after showHUDFor(5), a reply to request 4 keeps the
    // overlay up and the reply to 5 hides it.
    hudRequest_ = request;
}

void ScreenController::hideHUDFor(const NetHttpManager& client) {
    if (hudRequest_ == 0 || client.replyingTo() == hudRequest_) hideHUD();
}

bool ScreenController::isShownOnTop() const {
    auto nav = navigationController();
    if (nav && nav->topViewController().get() != this) return false;
    const ui::ViewController* root = nav ? static_cast<const ui::ViewController*>(nav.get()) : this;
    while (root->parentViewController()) {
        const ui::ViewController* parent = root->parentViewController();
        // Only a dock checks which child it shows; other containers are passed through on the way
        // up.
        if (const auto* dock = dynamic_cast<const DockController*>(parent)) {
            if (dock->selectedController().get() != root) return false;
        }
        root = parent;
    }
    return !root->presentedViewController();
}

void ScreenController::presentLoginScreen() {
    if (signInScreenPresented(*this)) return;
    auto login = std::make_shared<LoginController>();
    presentViewController(std::make_shared<MyNaController>(login), false);
}

std::shared_ptr<ui::TableView> ScreenController::setUpListTable(std::weak_ptr<ui::TableView>& outlet) {
    auto table = outlet.lock();
    if (!table) {
        table = std::make_shared<ui::TableView>(view()->bounds());
        view()->addSubview(table);
        // Kept in the outlet, so a later call reuses this table instead of adding another one.
        outlet = table;
    }
    table->setDelegate(sharedAs<ui::Object>());
    table->setDataSource(sharedAs<ui::Object>());
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setBackgroundColor(gfx::Color::rgb255(240, 240, 240));
    const gfx::Rect app = ui::Screen::mainScreen().applicationFrame();
    // The frame starts at y 0, whatever the application frame's y: an application frame 320 wide
    // and 460 high gives 320 by 416.
    const gfx::Rect frame{app.x(), 0, app.width(), app.height() - 44};
    view()->setFrame(frame);
    table->setFrame(frame);
    return table;
}
