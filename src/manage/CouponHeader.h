#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace ui {
class Label;
}

// The header of the store and redemption lists of a discount coupon or, in deal mode, of
// a group-buy deal: the item's name, its count and its end date.
struct CouponHeader {
    // The mode of the two screens: "tuangou" is the deal mode, anything else the coupon mode.
    static bool isDealMode(const std::string& typeName) { return typeName == "tuangou"; }
    // An id of a row as the next screen is given it: none when the row had none, so that
    // the next request leaves its key out.
    static std::optional<std::string> handedOver(const std::string& id) {
        return id.empty() ? std::nullopt : std::optional<std::string>(id);
    }

    // Fills the labels from the reply's header object: `deal_info` (its `buy_count` as the
    // count) in deal mode, `youhui` (its `use_count`) in coupon mode. A reply without the
    // object empties them; a value that is no text shows as its decimal text or nothing.
    static void show(const nlohmann::json& reply, bool dealMode, const std::weak_ptr<ui::Label>& name,
                     const std::weak_ptr<ui::Label>& count, const std::weak_ptr<ui::Label>& endTime);

    // The count's caption for the mode: what was sold of a deal, what was used of a coupon.
    static void showCaption(bool dealMode, const std::weak_ptr<ui::Label>& caption);
};
