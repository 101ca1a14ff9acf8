#include "ui/Label.h"

#include <algorithm>
#include <cmath>

#include "gfx/Canvas.h"
#include "gfx/TextSizeCache.h"

namespace ui {

Label::Label() { setUserInteractionEnabled(false); }

Label::Label(const gfx::Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(const std::string& text) {
    text_ = text;
    attributed_.reset();
}

void Label::setAttributedText(const gfx::AttributedText& text) {
    attributed_ = text;
    text_ = text.text;
}

gfx::TextStyle Label::style(int maxLines) const {
    gfx::TextStyle s;
    s.font = font_;
    s.color = (highlighted_ && highlightedTextColor_) ? *highlightedTextColor_ : textColor_;
    s.alignment = alignment_;
    s.lineBreak = lineBreak_;
    s.maxLines = maxLines;
    return s;
}

int Label::linesThatFit() const {
    const double lineHeight = std::max(1.0, font_.lineHeight());
    const int fit = std::max(1, static_cast<int>(std::floor((bounds().height() + 0.5) / lineHeight)));
    return lines_ == 0 ? fit : std::min(lines_, fit);
}

gfx::Size Label::sizeThatFits(gfx::Size size) const {
    if (text_.empty()) return {0, 0};
    std::optional<double> width;
    if (lines_ != 1 && size.width > 0) width = size.width;
    const gfx::TextStyle s = style(lines_);
    if (!attributed_) return gfx::TextSizeCache::shared().size(text_, s, width);
    return gfx::TextLayout(*attributed_, s, width).size();
}

std::vector<std::string> Label::visibleLines() const {
    if (text_.empty()) return {};
    const gfx::TextStyle s = style(linesThatFit());
    const std::optional<double> width = bounds().width() > 0 ? std::optional<double>(bounds().width()) : std::nullopt;
    const gfx::TextLayout layout = attributed_ ? gfx::TextLayout(*attributed_, s, width) : gfx::TextLayout(text_, s, width);
    return layout.lines();
}

void Label::draw(gfx::Canvas& canvas) {
    if (text_.empty() || bounds().width() <= 0) return;
    gfx::TextStyle s = style(linesThatFit());
    if (adjustsFont_ && lines_ == 1) {
        // Shrink to fit the width, down to half the size.
        const double natural = gfx::measureText(text_, font_).width;
        if (natural > bounds().width() && natural > 0) {
            s.font = font_.withSize(std::max(font_.pointSize() / 2, font_.pointSize() * bounds().width() / natural));
        }
    }
    const double width = bounds().width();
    const gfx::TextLayout layout = attributed_ ? gfx::TextLayout(*attributed_, s, width) : gfx::TextLayout(text_, s, width);
    const gfx::Size size = layout.size();
    const double y = bounds().y() + (bounds().height() - size.height) / 2;
    if (shadowColor_ && !shadowColor_->isClear()) {
        gfx::TextStyle shadow = s;
        shadow.color = *shadowColor_;
        const gfx::TextLayout shade =
            attributed_ ? gfx::TextLayout(*attributed_, shadow, width) : gfx::TextLayout(text_, shadow, width);
        shade.draw(canvas, {bounds().x(), y - 1});
    }
    layout.draw(canvas, {bounds().x(), y});
}

}  // namespace ui
