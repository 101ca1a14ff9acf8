#pragma once

#include <memory>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class Tuangou;

// A row of the deal list, from the layout file "TuangousCell". The deal's figures go into
// crossed labels: the `refund_count` label shows the confirmed count and the
// `confirm_count` label the refunded count (the captions beside them say so).
class TuangousCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "IndexCellIdentifier";

    void setCellContent(const Tuangou& deal);

    std::weak_ptr<ui::Label> sub_name;
    std::weak_ptr<ui::Label> f_create_time;
    std::weak_ptr<ui::Label> buy_count;
    std::weak_ptr<ui::Label> refund_count;
    std::weak_ptr<ui::Label> confirm_count;
    std::weak_ptr<ui::ImageView> icon;

    static void registerClass();
};
