#pragma once

#include <cstdint>
#include <memory>

#include "gfx/Geometry.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
class Object;
}  // namespace ui
class EnventDetail;
class cellDelegate;

// A row of an event's sign-up list, from the layout file "EnventDetailCell": the customer,
// the sign-up time and the decision. An undecided sign-up has an approve and a refuse
// button, which tell the delegate; an approved one shows the tick, a refused one "已拒绝".
class EnventDetailCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "IndexCellIdentifier";
    static constexpr double kHeight = 70;

    // Makes the tick, centred in the right third of a row as wide as the screen.
    void awakeFromNib() override;
    // Every control follows the sign-up alone, so a reused cell shows nothing of an
    // earlier row. A decision other than the three known ones shows neither buttons, the
    // tick nor a status: the row offers nothing to decide.
    void setCellContent(const EnventDetail& signUp);
    void throughAction(ui::Object* sender);
    void refuseAction(ui::Object* sender);

    // The tick's frame on a screen `screenWidth` points wide.
    static gfx::Rect tickFrame(double screenWidth);

    std::weak_ptr<ui::Label> user_name;
    std::weak_ptr<ui::Label> f_create_time;
    std::weak_ptr<ui::Label> status;
    std::weak_ptr<ui::Button> through;
    std::weak_ptr<ui::Button> refuse;
    std::shared_ptr<ui::ImageView> tickImage;

    std::int64_t id = 0;
    std::weak_ptr<cellDelegate> delegate;

    static void registerClass();
};
