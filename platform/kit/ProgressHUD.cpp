/*
 * Draws a translucent dark rounded square behind a centred activity indicator, sized to its parent
 * view, and ignores touches. show and hide fade the alpha and toggle the hidden state. Both bump a
 * generation counter, so a late hide completion can tell that a later show took over and leaves
 * the overlay visible.
 */
#include "kit/ProgressHUD.h"

#include "gfx/Canvas.h"
#include "ui/ActivityIndicatorView.h"

namespace kit {

namespace {
constexpr double kSquare = 76;
constexpr double kRadius = 10;
}  // namespace

std::shared_ptr<ProgressHUD> ProgressHUD::showOn(ui::View& view) {
    auto hud = std::make_shared<ProgressHUD>(view.bounds());
    view.addSubview(hud);
    view.bringSubviewToFront(hud.get());
    return hud;
}

ProgressHUD::ProgressHUD(const gfx::Rect& frame) : ui::View(frame) {
    setUserInteractionEnabled(false);
    setBackgroundColor(gfx::Color::clear());
    setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    // Starts hidden and transparent, so a new overlay is invisible until show is called.
    setHidden(true);
    setAlpha(0);
    indicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
    indicator_->setHidesWhenStopped(false);
    addSubview(indicator_);
}

void ProgressHUD::layoutSubviews() {
    const gfx::Size size = indicator_->sizeThatFits({});
    indicator_->setFrame({bounds().midX() - size.width / 2, bounds().midY() - size.height / 2, size.width,
                          size.height});
}

void ProgressHUD::draw(gfx::Canvas& canvas) {
    const gfx::Rect square{bounds().midX() - kSquare / 2, bounds().midY() - kSquare / 2, kSquare, kSquare};
    canvas.fillRoundedRect(square, kRadius, gfx::Color::white(0, 0.8));
}

void ProgressHUD::show(bool animated) {
    ++generation_;
    showing_ = true;
    setHidden(false);
    setNeedsLayout();
    indicator_->startAnimating();
    if (animated) {
        ui::View::animateWithDuration(kFade, [this] { setAlpha(1); });
    } else {
        setAlpha(1);
    }
}

void ProgressHUD::hide(bool animated) {
    // Hiding twice does nothing; only the first hide after a show fades out.
    if (!showing_) return;
    showing_ = false;
    const unsigned generation = ++generation_;
    std::weak_ptr<ProgressHUD> weak = sharedAs<ProgressHUD>();
    // Example: hide takes generation 3, then show runs before the fade ends and makes it 4, so the
    // completion sees 4 and leaves the overlay shown and spinning.
    auto finish = [weak, generation](bool) {
        auto self = weak.lock();
        if (!self || self->generation_ != generation) return;
        self->setHidden(true);
        self->indicator_->stopAnimating();
    };
    if (animated) {
        ui::View::animateWithDuration(kFade, [this] { setAlpha(0); }, finish);
    } else {
        setAlpha(0);
        // Without animation the completion runs at once, while its generation is still current.
        finish(true);
    }
}

}  // namespace kit
