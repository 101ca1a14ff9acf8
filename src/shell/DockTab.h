#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// One tab of the dock: how its root screen is made, and the dock item's two images.
struct DockTab {
    std::function<std::shared_ptr<ui::ViewController>()> makeRoot;
    std::string icon;
    std::string selectedIcon;
};
