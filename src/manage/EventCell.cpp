/*
 * Registers EventCell's outlets under the names the layout file uses and fills a row from an
 * Event: four texts go through MyTool::showText and the picture is downloaded from the icon
 * address into the image view.
 */
#include "manage/EventCell.h"

#include "core/MyTool.h"
#include "manage/Event.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

// These names must match the outlets of the layout file "EventCell".
void EventCell::registerClass() {
    ui::ClassRegistrar<EventCell>("TableViewCell")
        .outlet("name", &EventCell::name)
        .outlet("total_count", &EventCell::total_count)
        .outlet("submit_count", &EventCell::submit_count)
        .outlet("f_event_end_time", &EventCell::f_event_end_time)
        .outlet("icon", &EventCell::icon);
}

void EventCell::setCellContent(const Event& event) {
    MyTool::showText(name, event.name);
    MyTool::showText(total_count, event.total_count);
    MyTool::showText(submit_count, event.submit_count);
    MyTool::showText(f_event_end_time, event.f_event_end_time);
    MyTool::downloadImage(event.icon, nullptr, icon.lock());
}
