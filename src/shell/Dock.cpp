/*
 * Lays out dock items as equal columns and keeps one selected. Each added item gets grey and
 * orange titles and its icons, fires itemClick on touch-down, and all items are then re-tagged by
 * position and re-framed. itemClick tells the delegate the old and new tags before switching the
 * selection, and itemAt finds an item by tag.
 */
#include "shell/Dock.h"

#include "gfx/Image.h"
#include "shell/DockDelegate.h"
#include "shell/DockItem.h"

void Dock::addItemWithIcon(const std::string& icon, const std::string& selectedIcon,
                           const std::string& title) {
    auto item = std::make_shared<DockItem>();
    item->setTitle(title, ui::ControlState::Normal);
    item->setTitleColor(gfx::Color::rgba(252 / 255.0, 111 / 255.0, 7 / 255.0, 1), ui::ControlState::Selected);
    item->setTitleColor(gfx::Color::rgba(0.4, 0.4, 0.4, 1), ui::ControlState::Normal);
    item->setImage(gfx::Image::named(selectedIcon), ui::ControlState::Selected);
    item->setImage(gfx::Image::named(icon), ui::ControlState::Normal);
    item->addTarget(this, &Dock::itemClick, ui::ControlEvent::TouchDown);
    addSubview(item);
    // The item is chosen on adding only when it is the dock's only subview.
    if (subviews().size() == 1) itemClick(item.get());

    const auto& items = subviews();
    // Every add splits the width again: a 320-wide dock with four items gives columns 80 wide,
    // each 3 points down.
    const double w = frame().width() / static_cast<double>(items.size());
    const double h = frame().height();
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i]->setTag(static_cast<int>(i));
        items[i]->setFrame({static_cast<double>(i) * w, 3, w, h});
    }
}

void Dock::itemClick(DockItem* item) {
    if (!item) return;
    // The delegate is told only when it is a DockItemSelectedDelegate.
    if (auto d = std::dynamic_pointer_cast<DockItemSelectedDelegate>(_delegate.lock())) {
        // With no item chosen yet, the old index is reported as 0.
        d->dockItemSelectedFromTo(this, _selectedItem ? _selectedItem->tag() : 0, item->tag());
    }
    if (_selectedItem) _selectedItem->setSelected(false);
    item->setSelected(true);
    _selectedItem = std::static_pointer_cast<DockItem>(item->sharedView());
    _selectedIndex = item->tag();
}

DockItem* Dock::itemAt(int index) const {
    // Returns the first subview with that tag that is a DockItem, or null.
    for (const auto& v : subviews()) {
        if (v->tag() == index) {
            if (auto* item = dynamic_cast<DockItem*>(v.get())) return item;
        }
    }
    return nullptr;
}
