#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/TargetAction.h"

namespace ui {
class Button;
class View;
}  // namespace ui

// The drop-down menu under a list screen's right bar button: rows of an icon and a title
// in a thin orange frame with orange dividers, each row covered by a button.
class MenuList {
public:
    struct Row {
        std::string icon;
        std::string title;
    };

    MenuList() = delete;

    // Draws the rows into `menu` (a white view of the menu's final frame), `rowHeight` points
    // each, the icon and the title `inset` points below a row's top. The row buttons get
    // the tags 1, 2, ... and send `action` on touch-up-inside; they are returned in order.
    static std::vector<std::shared_ptr<ui::Button>> addRows(ui::View& menu, const std::vector<Row>& rows,
                                                            double rowHeight, double inset,
                                                            const ui::TargetAction& action);
};
