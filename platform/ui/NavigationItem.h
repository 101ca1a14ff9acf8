#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/Object.h"

namespace ui {

class BarButtonItem;
class View;

// What a navigation bar shows for one screen: the title (or a title view) and the items on
// the left and right. An empty title shows the screen's own title.
class NavigationItem : public Object {
public:
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; changed(); }
    std::shared_ptr<View> titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view) { titleView_ = std::move(view); changed(); }
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return left_; }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool /*animated*/ = false) {
        left_ = std::move(item);
        changed();
    }
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return right_; }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool /*animated*/ = false) {
        right_ = std::move(item);
        changed();
    }
    // The item that stands for this screen on the back button of the next one.
    std::shared_ptr<BarButtonItem> backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) { back_ = std::move(item); }
    bool hidesBackButton() const { return hidesBack_; }
    void setHidesBackButton(bool on, bool /*animated*/ = false) {
        hidesBack_ = on;
        changed();
    }

    // The bar showing this item refreshes itself through this (set by the bar).
    void setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }

private:
    void changed() {
        if (onChange_) onChange_();
    }

    std::function<void()> onChange_;
    std::string title_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<BarButtonItem> left_, right_, back_;
    bool hidesBack_ = false;
};

}  // namespace ui
