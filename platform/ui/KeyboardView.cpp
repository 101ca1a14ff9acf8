#include "ui/KeyboardView.h"

#include "gfx/Canvas.h"

namespace ui {

KeyboardView::KeyboardView() { setBackgroundColor(gfx::Color::rgb255(209, 213, 219)); }

void KeyboardView::setInputView(std::shared_ptr<View> inputView) {
    if (inputView_ == inputView) return;
    if (inputView_ && inputView_->superview() == this) inputView_->removeFromSuperview();
    inputView_ = std::move(inputView);
    if (inputView_) {
        addSubview(inputView_);
        inputView_->setFrame(bounds());
    }
}

void KeyboardView::layoutSubviews() {
    if (inputView_) inputView_->setFrame(bounds());
}

void KeyboardView::draw(gfx::Canvas& canvas) {
    if (inputView_) return;
    // Three rows of ten, nine and seven keys and a space bar, drawn as plain caps.
    const gfx::Rect b = bounds();
    const double gap = 6, rows = 4;
    const double keyH = (b.height() - gap * (rows + 1)) / rows;
    const int counts[] = {10, 9, 7};
    for (int r = 0; r < 3; ++r) {
        const int n = counts[r];
        const double keyW = (b.width() - gap * 11) / 10;
        const double rowW = n * keyW + (n - 1) * gap;
        double x = b.x() + (b.width() - rowW) / 2;
        const double y = b.y() + gap + r * (keyH + gap);
        for (int k = 0; k < n; ++k, x += keyW + gap) {
            canvas.fillRoundedRect({x, y, keyW, keyH}, 5, gfx::Color::whiteColor());
        }
    }
    const double y = b.y() + gap + 3 * (keyH + gap);
    canvas.fillRoundedRect({b.x() + b.width() * 0.25, y, b.width() * 0.5, keyH}, 5, gfx::Color::whiteColor());
}

}  // namespace ui
