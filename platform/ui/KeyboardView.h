#pragma once

#include <memory>

#include "ui/View.h"

namespace ui {

// The window's software-keyboard area: a simple key panel for the system keyboard, or the
// first responder's own input view. Typing comes from the host (Window::insertText).
class KeyboardView : public View {
public:
    KeyboardView();
    // Shows `inputView` (null: the system key panel).
    void setInputView(std::shared_ptr<View> inputView);
    const std::shared_ptr<View>& inputView() const { return inputView_; }
    void draw(gfx::Canvas& canvas) override;
    void layoutSubviews() override;

private:
    std::shared_ptr<View> inputView_;
};

}  // namespace ui
