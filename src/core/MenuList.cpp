/*
 * Draws a bordered menu of equal-height rows into an existing view: border and separator lines
 * first, then a label and an icon for each row, then one full-row custom button per row. The
 * buttons are added last, so each one lies over its row's label and icon. The buttons are returned
 * in row order.
 */
#include "core/MenuList.h"

#include "core/MyTool.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

std::vector<std::shared_ptr<ui::Button>> MenuList::addRows(ui::View& menu, const std::vector<Row>& rows,
                                                           double rowHeight, double inset,
                                                           const ui::TargetAction& action) {
    const gfx::Rect frame = menu.frame();
    const double w = frame.width();
    const double h = frame.height();
    // The lines take their colour from a solid image of the menu's size.
    const auto linePattern = gfx::Color::patternImage(
        MyTool::imageWithColor(gfx::Color::rgba(0.988, 0.435, 0.0275, 1), frame.size));
    std::vector<gfx::Rect> lines = {{0, 0, 0.6, h}, {w, 0, 0.6, h}, {0, 0, w, 0.6}, {0, h, w, 0.6}};
    for (std::size_t i = 1; i < rows.size(); ++i)
        lines.push_back({0, rowHeight * static_cast<double>(i), w, 0.6});
    for (const auto& lineFrame : lines) {
        auto line = std::make_shared<ui::View>(lineFrame);
        line->setBackgroundColor(linePattern);
        menu.addSubview(line);
    }
    const auto top = [&](std::size_t i) { return rowHeight * static_cast<double>(i); };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Label and icon sit inset below the row's top; the label starts at x 35, past the 20-wide
        // icon at x 8.
        auto label = std::make_shared<ui::Label>(gfx::Rect(35, top(i) + inset, 100, 21));
        label->setText(rows[i].title);
        label->setFont(gfx::Font::systemFont(14));
        label->setTextColor(gfx::Color::rgb255(250, 114, 10));
        menu.addSubview(label);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto icon = std::make_shared<ui::ImageView>(gfx::Image::named(rows[i].icon));
        icon->setFrame({8, top(i) + inset, 20, 20});
        menu.addSubview(icon);
    }
    std::vector<std::shared_ptr<ui::Button>> buttons;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        // Tags count from 1, so row i gets tag i + 1 and a handler can map tag t back to rows[t -
        // 1].
        button->setTag(static_cast<int>(i) + 1);
        button->setFrame({0, top(i), w, rowHeight});
        button->addTarget(action, ui::ControlEvent::TouchUpInside);
        menu.addSubview(button);
        buttons.push_back(button);
    }
    return buttons;
}
