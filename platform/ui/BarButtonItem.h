#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/ControlEvent.h"
#include "ui/Object.h"
#include "ui/TargetAction.h"
#include "ui/TextAttributes.h"

namespace ui {

class View;

enum class BarButtonItemStyle { Plain, Bordered, Done };

// An item of a navigation bar: a custom view (which handles its own touches), or a title
// that the bar shows as a button sending the item's action.
class BarButtonItem : public Object {
public:
    explicit BarButtonItem(std::shared_ptr<View> customView);
    explicit BarButtonItem(const std::string& title, BarButtonItemStyle style = BarButtonItemStyle::Plain);

    std::shared_ptr<View> customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    BarButtonItemStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // The action of a title item (the sender is the item).
    template <class Target, class Arg>
    void setTarget(Target* target, void (Target::*action)(Arg)) {
        action_ = TargetAction::member(target, action);
    }
    template <class Target>
    void setTarget(Target* target, void (Target::*action)()) {
        action_ = TargetAction::member(target, action);
    }
    void setAction(std::function<void(BarButtonItem&)> action);
    void sendAction();

    void setTitleTextAttributes(const TextAttributes& attributes, ControlState state);
    // The item's own attributes for the state, else the appearance's (normal state fallback).
    TextAttributes titleTextAttributesForState(ControlState state) const;

    // The view a bar shows for this item: the custom view, or a title button made on first use.
    std::shared_ptr<View> barView();

    // Settings every bar button item takes unless it has its own.
    struct Appearance {
        std::map<unsigned, TextAttributes> titleTextAttributes;
        void setTitleTextAttributes(const TextAttributes& attributes, ControlState state) {
            titleTextAttributes[static_cast<unsigned>(state)] = attributes;
        }
    };
    static Appearance& appearance();

private:
    void updateTitleButton();

    std::shared_ptr<View> customView_;
    std::shared_ptr<View> titleButton_;
    std::string title_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    bool enabled_ = true;
    int tag_ = 0;
    TargetAction action_;
    std::map<unsigned, TextAttributes> attributes_;
};

}  // namespace ui
