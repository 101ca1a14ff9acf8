/*
 * A button that shows a centred 12-point title under its image. The image fills the content area
 * raised 3 points, and the title sits in a strip a tenth of the height near the bottom.
 */
#include "shell/DockItem.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

DockItem::DockItem() : DockItem(gfx::Rect{}) {}

DockItem::DockItem(const gfx::Rect& frame) : ui::Button(frame) {
    setUp();
}

void DockItem::setUp() {
    titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    titleLabel()->setFont(gfx::Font::systemFont(12));
    imageView()->setContentMode(ui::ContentMode::Center);
}

// The empty override means a touch never changes the button's look.
void DockItem::setHighlighted(bool /*highlighted*/) {}

gfx::Rect DockItem::imageRectForContentRect(const gfx::Rect& contentRect) const {
    return {0, -3, contentRect.width(), contentRect.height()};
}

gfx::Rect DockItem::titleRectForContentRect(const gfx::Rect& contentRect) const {
    const double h = contentRect.height();
    // For a 50-high content rect, the title is 5 high at y 42.
    return {0, h - 0.1 * h - 3, contentRect.width(), 0.1 * h};
}
