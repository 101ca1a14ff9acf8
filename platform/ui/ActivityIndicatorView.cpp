/*
 * Draws and switches the twelve-spoke busy indicator. Start and stop flip animating_ and the
 * view's visibility. draw works out the lit spoke from the main loop's clock on each call, so the
 * spin moves forward only as the view is redrawn.
 */
#include "ui/ActivityIndicatorView.h"

#include <cmath>
#include <numbers>

#include "base/RunLoop.h"
#include "gfx/Canvas.h"

namespace ui {

// The indicator starts at its style's natural size (37 or 20 points square) and hidden, because it
// begins stopped.
ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style) : style_(style) {
    setUserInteractionEnabled(false);
    const gfx::Size s = sizeThatFits({});
    setFrame({0, 0, s.width, s.height});
    setHidden(true);
}

void ActivityIndicatorView::setStyle(ActivityIndicatorViewStyle style) { style_ = style; }

void ActivityIndicatorView::setHidesWhenStopped(bool on) {
    hidesWhenStopped_ = on;
    // Visibility follows this flag only while the indicator is stopped; a running indicator stays
    // shown.
    if (!animating_) setHidden(on);
}

void ActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

gfx::Size ActivityIndicatorView::sizeThatFits(gfx::Size /*size*/) const {
    return style_ == ActivityIndicatorViewStyle::WhiteLarge ? gfx::Size{37, 37} : gfx::Size{20, 20};
}

void ActivityIndicatorView::draw(gfx::Canvas& canvas) {
    const gfx::Rect b = bounds();
    const double radius = std::min(b.width(), b.height()) / 2;
    const gfx::Color base = color_ ? *color_
                                   : (style_ == ActivityIndicatorViewStyle::Gray ? gfx::Color::white(0.5)
                                                                                 : gfx::Color::whiteColor());
    // The brightest spoke turns once a second.
    const long long ms = animating_ ? base::RunLoop::main().now().count() : 0;
    // The position within the current second picks the lead spoke: at 1250 ms, 250*12/1000 gives
    // spoke 3. When stopped, ms is 0, so spoke 0 (at the top) leads.
    const int lead = static_cast<int>((ms % 1000) * 12 / 1000);
    const double width = std::max(2.0, radius / 4);
    for (int i = 0; i < 12; ++i) {
        const double angle = i * std::numbers::pi / 6 - std::numbers::pi / 2;
        // Spokes fade with their distance behind the lead: age 0 keeps full alpha and age 11 keeps
        // 3/14 of it.
        const int age = (lead - i + 12) % 12;
        const gfx::Color c = base.withAlpha(base.alpha * (1.0 - age / 14.0));
        const gfx::Point from{b.midX() + std::cos(angle) * radius * 0.45, b.midY() + std::sin(angle) * radius * 0.45};
        const gfx::Point to{b.midX() + std::cos(angle) * (radius - width / 2),
                            b.midY() + std::sin(angle) * (radius - width / 2)};
        canvas.strokeLine(from, to, width, c);
    }
}

}  // namespace ui
