/*
 * Builds the root tab screen: one MyNaController per DockTab as a child, one dock item per tab,
 * and a selectedIndex observer. It is the delegate of every tab's navigation controller. On each
 * push or pop in the shown tab, it slides the shared dock below the screen or back and resizes
 * that tab's view. Switching tabs places the dock without animation. Children and dock items are
 * both added in tabs_ order, which back and selectedIndex rely on when they index one by the
 * other.
 */
#include "shell/MainController.h"

#include <any>

#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "core/BarButtonItemWend.h"
#include "gfx/Image.h"
#include "shell/Dock.h"
#include "shell/DockItem.h"
#include "shell/MyNaController.h"
#include "ui/Device.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"

namespace {

// True only on system 6.x, where extraHeight is 50 instead of 30.
bool isIOS6() {
    const double v = ui::Device::current().systemVersionNumber();
    return v >= 6.0 && v < 7.0;
}

}  // namespace

MainController::MainController(std::vector<DockTab> tabs) : tabs_(std::move(tabs)) {}

MainController::~MainController() {
    // Removes every observation this object holds, since the selectedIndex closure captures this.
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void MainController::viewDidLoad() {
    DockController::viewDidLoad();
    addAllChildControllers();
    addDockItems();
    auto& center = base::NotificationCenter::defaultCenter();
    // Removing first keeps a repeated viewDidLoad from registering the closure twice.
    center.removeObserver(this, "selectedIndex");
    center.addObserver(this, "selectedIndex", [this](const base::Notification& note) {
        // A notice whose object is not a string is passed on as an empty string.
        const auto* text = std::any_cast<std::string>(&note.object);
        selectedIndex(text ? *text : std::string());
    });
}

void MainController::addAllChildControllers() {
    for (const auto& tab : tabs_) {
        auto navigation = std::make_shared<MyNaController>(tab.makeRoot());
        // Every tab's navigation controller reports its coming screens to this controller.
        navigation->setDelegate(sharedAs<ui::Object>());
        addChildViewController(navigation);
    }
}

void MainController::addDockItems() {
    _dock->setBackgroundColor(gfx::Color::patternImage(gfx::Image::named("tarbar_bg.png")));
    for (const auto& tab : tabs_) _dock->addItemWithIcon(tab.icon, tab.selectedIcon, "");
}

void MainController::dockItemSelectedFromTo(Dock* dock, int from, int to) {
    DockController::dockItemSelectedFromTo(dock, from, to);
    // Only a navigation-controller child moves the dock, placed at once for the stack it already
    // has.
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(_selectedController)) {
        placeDockFor(*navigation);
    }
}

double MainController::extraHeight() const {
    return isIOS6() ? 50 : 30;
}

gfx::Rect MainController::dockFrame(bool pushed) {
    if (pushed) {
        // Below the screen's bottom edge, keeping the dock's size.
        const gfx::Rect current = _dock->frame();
        const double appHeight = ui::Screen::mainScreen().applicationFrame().height();
        // y is the application height plus the dock height, e.g. 460 + 50 = 510, which is fully
        // off screen.
        return {0, appHeight + current.height(), current.width(), current.height()};
    }
    const gfx::Rect own = view()->frame();
    return {0, own.height() - Dock::kHeight, own.width(), Dock::kHeight};
}

gfx::Rect MainController::navigationFrame(ui::NavigationController& navigation, bool pushed) {
    gfx::Rect frame = navigation.view()->frame();
    const double appHeight = ui::Screen::mainScreen().applicationFrame().height();
    // Pushed, the view grows by extraHeight over where the dock was; at the root it shrinks by it.
    // With a 460 application height on 7 or later, that gives 490 or 430.
    frame.size.height = pushed ? appHeight + extraHeight() : appHeight - extraHeight();
    return frame;
}

void MainController::placeDockFor(ui::NavigationController& navigation) {
    const auto& stack = navigation.viewControllers();
    // A top screen that hides the bottom bar leaves the dock and view as they are.
    if (stack.empty() || stack.back()->hidesBottomBarWhenPushed()) return;
    // Any stack deeper than its root counts as pushed.
    const bool pushed = stack.back() != stack.front();
    _dock->setFrame(dockFrame(pushed));
    navigation.view()->setFrame(navigationFrame(navigation, pushed));
}

void MainController::navigationControllerWillShowViewController(
    ui::NavigationController* navigationController, ui::ViewController* viewController, bool /*animated*/) {
    if (!navigationController || !viewController || viewController->hidesBottomBarWhenPushed()) return;
    const auto& stack = navigationController->viewControllers();
    // Showing the root is the only not-pushed case; an empty stack counts as pushed.
    const bool pushed = stack.empty() || stack.front().get() != viewController;
    if (pushed) {
        auto item = viewController->navigationItem();
        // A pushed screen gets the icon back button unless it hides its back button. That button
        // calls back, which pops the selected tab.
        if (!item->hidesBackButton()) {
            item->setLeftBarButtonItem(BarButtonItemWend::itemWithIcon(
                "ico_back.png", "", ui::TargetAction::member(this, &MainController::back)));
        }
    }
    // The dock is shared: only the tab it shows moves it. A hidden tab's stack is placed
    // when its tab is chosen.
    if (_selectedController.get() != navigationController) return;
    // The closures capture shared pointers, which keep the dock and the view alive for the
    // animation.
    auto dock = _dock;
    const gfx::Rect dockTarget = dockFrame(pushed);
    auto navView = navigationController->view();
    const gfx::Rect navTarget = navigationFrame(*navigationController, pushed);
    if (pushed) {
        ui::View::animateWithDuration(kDockSlide, [dock, dockTarget, navView, navTarget] {
            dock->setFrame(dockTarget);
            navView->setFrame(navTarget);
        });
    } else {
        // Back at the root the tab's view takes its height at once; the dock slides in.
        navView->setFrame(navTarget);
        ui::View::animateWithDuration(kDockSlide, [dock, dockTarget] { dock->setFrame(dockTarget); });
    }
}

void MainController::back() {
    const auto& children = childViewControllers();
    const int index = _dock->selectedIndex();
    // A selection outside the children does nothing.
    if (index < 0 || index >= static_cast<int>(children.size())) return;
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(children[index])) {
        navigation->popViewControllerAnimated(true);
    }
}

void MainController::popEveryTabToRoot() {
    for (const auto& child : childViewControllers()) {
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(child);
        // Only stacks above their root are popped, and without animation.
        if (navigation && navigation->viewControllers().size() > 1) navigation->popToRootViewControllerAnimated(false);
    }
    // The dock is then placed once, without animation, for the tab that is shown.
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(_selectedController)) {
        placeDockFor(*navigation);
    }
}

// base::intValue turns the text into the tag that itemAt looks up. Selecting goes through
// itemClick, so the delegate hears of it as on a touch.
void MainController::selectedIndex(const std::string& object) {
    // Nothing in the application posts an index without a dock item; such a notice is ignored.
    if (DockItem* item = _dock->itemAt(base::intValue(object))) _dock->itemClick(item);
}
