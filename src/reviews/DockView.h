#pragma once

#include <cstdint>
#include <memory>

#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui
class DockDelegate;

// The switch of the review detail screen: all reviews or bad reviews only, with a marker
// that slides under the chosen button. Made from the layout file "DockView".
class DockView : public ui::View {
public:
    // The marker's centre sits this far left of the chosen button's centre.
    static constexpr double kHintOffset = 18;

    // The layout file's first top-level object; a bare switch made in code when the file
    // cannot be loaded.
    static std::shared_ptr<DockView> header();

    void awakeFromNib() override;
    void btnClick(ui::Button* button);
    std::int32_t currentBtnType() const { return _currentBtnType; }

    std::weak_ptr<ui::Button> allCommentBtn;
    std::weak_ptr<ui::Button> badCommentBtn;
    std::weak_ptr<ui::ImageView> hint;
    std::weak_ptr<DockDelegate> delegate;

    static void registerClass();

private:
    std::shared_ptr<ui::Button> _selectedBtn;
    std::int32_t _currentBtnType = 0;
};
