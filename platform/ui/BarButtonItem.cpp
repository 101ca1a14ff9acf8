/*
 * Backs a bar item with either a caller's custom view or a lazily built title button, and forwards
 * taps to the stored action. Title, enabled state and text attributes are stored on the item, and
 * each setter re-styles the title button once it exists. Attributes fall back from the item to the
 * shared appearance and then to built-in defaults.
 */
#include "ui/BarButtonItem.h"

#include <cmath>

#include "gfx/TextLayout.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace ui {

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : customView_(std::move(customView)) {}

BarButtonItem::BarButtonItem(const std::string& title, BarButtonItemStyle style) : title_(title), style_(style) {}

BarButtonItem::Appearance& BarButtonItem::appearance() {
    static Appearance appearance;
    return appearance;
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) { customView_ = std::move(view); }

void BarButtonItem::setTitle(const std::string& title) {
    title_ = title;
    updateTitleButton();
}

void BarButtonItem::setEnabled(bool on) {
    enabled_ = on;
    // A custom view that is a Control follows the item's enabled state; other custom views are
    // left as they are.
    if (auto* control = dynamic_cast<Control*>(customView_.get())) control->setEnabled(on);
    updateTitleButton();
}

void BarButtonItem::setAction(std::function<void(BarButtonItem&)> action) {
    BarButtonItem* self = this;
    // The stored function captures the raw item pointer and passes the item itself to the caller's
    // action.
    action_ = TargetAction::function([self, action = std::move(action)](Object*) {
        if (action) action(*self);
    });
}

void BarButtonItem::sendAction() {
    if (!enabled_) return;
    // Holds the item alive while the action runs, when a shared_ptr owns it.
    std::shared_ptr<Object> keep = weak_from_this().lock();
    action_.invoke(this);
}

void BarButtonItem::setTitleTextAttributes(const TextAttributes& attributes, ControlState state) {
    attributes_[static_cast<unsigned>(state)] = attributes;
    updateTitleButton();
}

TextAttributes BarButtonItem::titleTextAttributesForState(ControlState state) const {
    const unsigned key = static_cast<unsigned>(state);
    using Map = std::map<unsigned, TextAttributes>;
    // Lookup order: the item's own entry for the state, the item's entry under key 0, then the
    // shared appearance's state entry and key 0, and finally empty attributes.
    for (const Map* map : {&attributes_, static_cast<const Map*>(&appearance().titleTextAttributes)}) {
        if (auto it = map->find(key); it != map->end()) return it->second;
        if (auto it = map->find(0); it != map->end()) return it->second;
    }
    return {};
}

std::shared_ptr<View> BarButtonItem::barView() {
    if (customView_) return customView_;
    if (!titleButton_) {
        auto button = std::make_shared<Button>();
        // The bar may hold the button longer than anyone holds the item.
        std::weak_ptr<Object> weakSelf = weak_from_this();
        BarButtonItem* self = this;
        // When the item was shared as the button was built, a tap after the item is gone does
        // nothing. An item never owned by a shared_ptr has an expired weak pointer from the start,
        // so its taps always reach the raw pointer.
        const bool shared = !weakSelf.expired();
        button->addAction(
            [weakSelf, self, shared](Control&) {
                auto alive = weakSelf.lock();
                if (shared && !alive) return;
                self->sendAction();
            },
            ControlEvent::TouchUpInside);
        titleButton_ = button;
        updateTitleButton();
    }
    return titleButton_;
}

void BarButtonItem::updateTitleButton() {
    auto* button = dynamic_cast<Button*>(titleButton_.get());
    // Does nothing until barView has built the button; custom views are never styled.
    if (!button) return;
    button->setTitle(title_, ControlState::Normal);
    for (ControlState state : {ControlState::Normal, ControlState::Highlighted, ControlState::Disabled}) {
        const TextAttributes a = titleTextAttributesForState(state);
        gfx::Color color = a.textColor ? *a.textColor : gfx::Color::rgb255(0, 122, 255);
        // Without an explicit colour the default dims to alpha 0.3 when highlighted and 0.35 when
        // disabled.
        if (state == ControlState::Highlighted && !a.textColor) color = color.withAlpha(0.3);
        if (state == ControlState::Disabled && !a.textColor) color = color.withAlpha(0.35);
        button->setTitleColor(color, state);
        if (state == ControlState::Normal) {
            // Only the Normal attributes set the font; the default is 17 points, bold for Done.
            button->titleLabel()->setFont(a.font ? *a.font
                                                 : (style_ == BarButtonItemStyle::Done ? gfx::Font::boldSystemFont(17)
                                                                                       : gfx::Font::systemFont(17)));
        }
    }
    button->setEnabled(enabled_);
    const gfx::Size text = gfx::measureText(title_, button->titleLabel()->font());
    // Width is the rounded-up title width plus 16; for example, a 41.2 wide title gives 58 by 30.
    button->setFrame({0, 0, std::ceil(text.width) + 16, 30});
}

}  // namespace ui
