/*
 * Fills the item header of the store and redemption screens from a reply, and sets the count
 * caption by mode.
 */
#include "manage/CouponHeader.h"

#include <nlohmann/json.hpp>

#include "base/JsonRead.h"
#include "core/DictionaryUtil.h"
#include "core/MyTool.h"
#include "ui/Label.h"

void CouponHeader::show(const nlohmann::json& reply, bool dealMode, const std::weak_ptr<ui::Label>& name,
                        const std::weak_ptr<ui::Label>& count, const std::weak_ptr<ui::Label>& endTime) {
    const nlohmann::json* header = base::json::object(reply, dealMode ? "deal_info" : "youhui");
    // A missing header object is read as this empty one, which lives for the whole call, so `h`
    // stays valid.
    const nlohmann::json none = nlohmann::json::object();
    const nlohmann::json& h = header ? *header : none;
    MyTool::showText(name, toString(h, "name"));
    MyTool::showText(count, toString(h, dealMode ? "buy_count" : "use_count"));
    MyTool::showText(endTime, toString(h, "f_end_time"));
}

void CouponHeader::showCaption(bool dealMode, const std::weak_ptr<ui::Label>& caption) {
    // Nothing is set when the caption label is gone.
    if (auto label = caption.lock()) label->setText(dealMode ? "已售:" : "已使用:");
}
