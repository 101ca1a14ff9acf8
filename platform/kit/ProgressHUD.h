#pragma once

#include <memory>

#include "ui/View.h"

namespace ui {
class ActivityIndicatorView;
}

namespace kit {

// A progress overlay without text: a dark rounded square with a spinning indicator in the
// middle of the view it covers. It takes no touches, so the screen beneath stays usable.
// Shown and hidden with a short fade; after hiding it stays in its view for the next show.
class ProgressHUD : public ui::View {
public:
    // A new overlay as large as `view`, added to it and brought to the front.
    static std::shared_ptr<ProgressHUD> showOn(ui::View& view);

    explicit ProgressHUD(const gfx::Rect& frame);

    void show(bool animated);
    void hide(bool animated);
    bool isShowing() const { return showing_; }

    void layoutSubviews() override;
    void draw(gfx::Canvas& canvas) override;

    static constexpr base::Millis kFade{300};

private:
    std::shared_ptr<ui::ActivityIndicatorView> indicator_;
    bool showing_ = false;
    unsigned generation_ = 0;  // a hide that a later show overtook does not finish
};

}  // namespace kit
