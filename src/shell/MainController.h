#pragma once

#include <vector>
#include "base/Clock.h"

#include "gfx/Geometry.h"
#include "shell/DockController.h"
#include "shell/DockTab.h"
#include "ui/NavigationControllerDelegate.h"

class MyNaController;

// The application's root screen: its tabs (the application's five, see app/DockTabs.h),
// each a navigation controller, under a dock that slides away while a screen is pushed
// above a tab's root.
class MainController : public DockController, public ui::NavigationControllerWillShowViewController {
public:
    explicit MainController(std::vector<DockTab> tabs);
    ~MainController() override;

    void viewDidLoad() override;
    void addAllChildControllers();
    void addDockItems();
    void dockItemSelectedFromTo(Dock* dock, int from, int to) override;
    void navigationControllerWillShowViewController(ui::NavigationController* navigationController,
                                                    ui::ViewController* viewController,
                                                    bool animated) override;
    // Pops the top screen of the selected tab.
    void back();
    // Every tab back at its root, at once.
    void popEveryTabToRoot();
    // The notification "selectedIndex": selects the dock item of the index its object names.
    void selectedIndex(const std::string& object);

    static constexpr base::Millis kDockSlide{100};

private:
    // The dock and the navigation view as the tab's own stack wants them, without animation.
    void placeDockFor(ui::NavigationController& navigation);
    double extraHeight() const;
    // Where the dock and a tab's navigation view go while the tab shows a pushed screen or its root.
    gfx::Rect dockFrame(bool pushed);
    gfx::Rect navigationFrame(ui::NavigationController& navigation, bool pushed);

    std::vector<DockTab> tabs_;
};
