#include "app/DockTabs.h"

#include "manage/MangeController.h"
#include "reviews/CommentController.h"
#include "shell/MoreSettingController.h"
#include "verify/VerifysController.h"
#include "withdraw/MinesController.h"

// Lists the dock's five tabs in display order, each with normal and selected image names.
std::vector<DockTab> dockTabs() {
    // Each entry holds a factory, so a controller is built only when its factory runs.
    return {
        {[] { return std::make_shared<VerifysController>(); }, "tabbar1.png", "tabbar1_selected.png"},
        {[] { return std::make_shared<CommentController>(); }, "tabbar2.png", "tabbar2_selected.png"},
        {[] { return std::make_shared<MangeController>(); }, "tabbar5.png", "tabbar5_selected.png"},
        {[] { return std::make_shared<MinesController>(); }, "tabbar3.png", "tabbar3_selected.png"},
        {[] { return std::make_shared<MoreSettingController>(); }, "tabbar4.png", "tabbar4_selected.png"},
    };
}
