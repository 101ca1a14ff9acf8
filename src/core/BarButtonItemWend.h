#pragma once

#include <memory>
#include <string>

#include "ui/TargetAction.h"

namespace ui {
class BarButtonItem;
}

// Bar button items made of an image button.
class BarButtonItemWend {
public:
    BarButtonItemWend() = delete;
    // A custom-type button as the item's view: background `icon` (normal) and `highlighted`
    // (when named), the normal image's size, `action` on touch-up inside.
    static std::shared_ptr<ui::BarButtonItem> itemWithIcon(const std::string& icon, const std::string& highlighted,
                                                           ui::TargetAction action);
};
