#pragma once

#include <memory>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}
class Mine;

// A row of the withdrawal history, made from the layout file "MineCell": when, how much,
// and the withdrawal's state.
class MineCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "IndexCellIdentifier";

    void setCellContent(const Mine& mine);

    std::weak_ptr<ui::Label> f_create_time;
    std::weak_ptr<ui::Label> money;
    std::weak_ptr<ui::Label> status;

    static void registerClass();
};
