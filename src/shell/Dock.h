#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

class DockItem;

// The row of dock items along the bottom of the root screen. It keeps the selection and
// tells its delegate when a touch moves it.
class Dock : public ui::View {
public:
    using ui::View::View;

    // Adds an item (selecting it when it is the first) and lays all items out again in
    // equal widths.
    void addItemWithIcon(const std::string& icon, const std::string& selectedIcon, const std::string& title);
    // The selection step: tells the delegate (when it answers), then moves the selection.
    void itemClick(DockItem* item);

    std::shared_ptr<ui::Object> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<ui::Object> delegate) { _delegate = std::move(delegate); }
    int selectedIndex() const { return _selectedIndex; }
    void setSelectedIndex(int index) { _selectedIndex = index; }
    DockItem* selectedItem() const { return _selectedItem.get(); }
    // The item with that tag, or null.
    DockItem* itemAt(int index) const;

    static constexpr double kHeight = 50;

private:
    std::weak_ptr<ui::Object> _delegate;
    std::shared_ptr<DockItem> _selectedItem;
    int _selectedIndex = 0;
};
