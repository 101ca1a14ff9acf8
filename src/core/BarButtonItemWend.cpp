/*
 * Wraps a custom-type button showing a bundle image in a bar button item, sized to that image and
 * firing the given action on touch-up inside.
 */
#include "core/BarButtonItemWend.h"

#include "gfx/Image.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"

std::shared_ptr<ui::BarButtonItem> BarButtonItemWend::itemWithIcon(const std::string& icon,
                                                                   const std::string& highlighted,
                                                                   ui::TargetAction action) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    auto normal = gfx::Image::named(icon);
    button->setBackgroundImage(normal, ui::ControlState::Normal);
    if (!highlighted.empty()) {
        button->setBackgroundImage(gfx::Image::named(highlighted), ui::ControlState::Highlighted);
    }
    // A missing normal image gives a zero size, so the button still exists but with empty bounds;
    // the highlighted image never affects the size.
    const gfx::Size size = normal ? normal->size() : gfx::Size{};
    button->setBounds({0, 0, size.width, size.height});
    button->addTarget(action, ui::ControlEvent::TouchUpInside);
    return std::make_shared<ui::BarButtonItem>(button);
}
