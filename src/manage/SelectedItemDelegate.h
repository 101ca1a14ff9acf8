#pragma once

#include <cstdint>

// What a shipping-form item cell tells the form when its check box is tapped: the item's
// id and the box's new state.
class SelectedItemDelegate {
public:
    virtual ~SelectedItemDelegate() = default;
    virtual void SelectedClick(std::int64_t itemId, bool isSelected) = 0;
};
