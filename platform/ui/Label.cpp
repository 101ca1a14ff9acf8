/*
 * Holds a label's plain or attributed text and lays it out for sizing, line listing and drawing,
 * from a style of font, colour, alignment, line break and line count. Both text setters bump
 * revision_, and draw rebuilds its kept layouts only when revision, style, width or shadow differ
 * from the last draw.
 */
#include "ui/Label.h"

#include <algorithm>
#include <cmath>

#include "gfx/Canvas.h"
#include "gfx/TextSizeCache.h"

namespace ui {

Label::Label() { setUserInteractionEnabled(false); }

Label::Label(const gfx::Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(const std::string& text) {
    // An attributed label always takes new plain text, dropping its attributes.
    if (!attributed_ && text == text_) return;  // a refill with the same text keeps the layout
    text_ = text;
    attributed_.reset();
    ++revision_;
}

void Label::setAttributedText(const gfx::AttributedText& text) {
    attributed_ = text;
    text_ = text.text;
    ++revision_;
}

bool Label::LayoutKey::matches(const LayoutKey& other) const {
    return revision == other.revision && width == other.width && shadow == other.shadow &&
           style.font == other.style.font && style.color == other.style.color &&
           style.alignment == other.style.alignment && style.lineBreak == other.style.lineBreak &&
           style.maxLines == other.style.maxLines;
}

gfx::TextStyle Label::style(int maxLines) const {
    gfx::TextStyle s;
    s.font = font_;
    // The highlighted colour applies only while highlighted and when set.
    s.color = (highlighted_ && highlightedTextColor_) ? *highlightedTextColor_ : textColor_;
    s.alignment = alignment_;
    s.lineBreak = lineBreak_;
    s.maxLines = maxLines;
    return s;
}

int Label::linesThatFit() const {
    const double lineHeight = std::max(1.0, font_.lineHeight());
    // Lines the bounds hold, at least one, with half a point of slack: 44 high at a 14-point line
    // height gives floor(44.5 / 14) = 3; a line count of 0 imposes no further limit.
    const int fit = std::max(1, static_cast<int>(std::floor((bounds().height() + 0.5) / lineHeight)));
    return lines_ == 0 ? fit : std::min(lines_, fit);
}

gfx::Size Label::sizeThatFits(gfx::Size size) const {
    if (text_.empty()) return {0, 0};
    std::optional<double> width;
    // A single-line label measures unwrapped; otherwise a positive width wraps the text.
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
            // A 200-wide text in a 150-wide label at 16 points drops to 16 * 150 / 200 = 12; at 50
            // wide it stops at 8.
            s.font = font_.withSize(std::max(font_.pointSize() / 2, font_.pointSize() * bounds().width() / natural));
        }
    }
    const double width = bounds().width();
    LayoutKey key{revision_, s, width, std::nullopt};
    // A clear shadow colour counts as none, so no shadow layout is built.
    if (shadowColor_ && !shadowColor_->isClear()) key.shadow = shadowColor_;
    const auto make = [&](const gfx::TextStyle& style) {
        return attributed_ ? std::make_unique<gfx::TextLayout>(*attributed_, style, width)
                           : std::make_unique<gfx::TextLayout>(text_, style, width);
    };
    // matches compares revision, width, shadow and each style field, so any change there rebuilds
    // both layouts.
    if (!kept_ || !kept_->key.matches(key)) {
        auto kept = std::make_unique<KeptLayout>();
        kept->text = make(s);
        if (key.shadow) {
            gfx::TextStyle shadow = s;
            shadow.color = *key.shadow;
            kept->shadow = make(shadow);
        }
        kept->key = std::move(key);
        kept_ = std::move(kept);
    }
    const gfx::Size size = kept_->text->size();
    // Text is centered vertically, with the shadow drawn first one point higher so the text covers
    // it.
    const double y = bounds().y() + (bounds().height() - size.height) / 2;
    if (kept_->shadow) kept_->shadow->draw(canvas, {bounds().x(), y - 1});
    kept_->text->draw(canvas, {bounds().x(), y});
}

}  // namespace ui
