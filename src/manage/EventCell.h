#pragma once

#include <memory>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class Event;

// A row of the event list, from the layout file "EventCell": the event's name, its places
// and sign-ups, its end time and its picture.
class EventCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "IndexCellIdentifier";

    void setCellContent(const Event& event);

    std::weak_ptr<ui::Label> name;
    std::weak_ptr<ui::Label> total_count;
    std::weak_ptr<ui::Label> submit_count;
    std::weak_ptr<ui::Label> f_event_end_time;
    std::weak_ptr<ui::ImageView> icon;

    static void registerClass();
};
