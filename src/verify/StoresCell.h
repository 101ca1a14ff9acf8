#pragma once

#include <memory>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}
class Stores;

// A row of the verification screen's store list, made from the layout file "StoresCell".
class StoresCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "IndexCellIdentifier";

    // Shows the store's name.
    void setCellContent(const Stores& store);

    std::weak_ptr<ui::Label> storesLable;

    static void registerClass();
};
