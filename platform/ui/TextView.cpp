/*
 * Implements a multi-line text view on top of a scroll view. The content size follows the text's
 * height, wrapped at the bounds width minus the insets, and is recomputed whenever the text, font,
 * inset or bounds size changes. Editing only appends at the end or removes the last character.
 * Both go through changeText, which lets the delegate veto, splices the string, resizes the
 * content and then tells the delegate.
 */
#include "ui/TextView.h"

#include <cmath>

#include "base/Text.h"
#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"
#include "ui/TextViewDelegate.h"

namespace ui {

TextView::TextView() {
    setBackgroundColor(gfx::Color::whiteColor());
    setAlwaysBounceVertical(false);
}

TextView::TextView(const gfx::Rect& frame) : ScrollView(frame) {
    setBackgroundColor(gfx::Color::whiteColor());
}

void TextView::setText(const std::string& text) {
    text_ = text;
    updateContentSize();
}

void TextView::setFont(const gfx::Font& font) {
    font_ = font;
    updateContentSize();
}

// Returns 0 for empty text or a width of zero or less; otherwise it returns the laid-out height at
// that width.
double TextView::textHeight(double width) const {
    if (text_.empty() || width <= 0) return 0;
    gfx::TextStyle style;
    style.font = font_;
    return gfx::TextLayout(text_, style, width).size().height;
}

void TextView::updateContentSize() {
    // The content width stays the bounds width, so only vertical scrolling is possible. A text
    // height of 41.2 with top and bottom insets of 8 gives ceil(57.2) = 58.
    const double width = bounds().width() - textInset_.left - textInset_.right;
    setContentSize({bounds().width(), std::ceil(textHeight(width) + textInset_.top + textInset_.bottom)});
}

void TextView::boundsSizeChanged(gfx::Size /*oldSize*/) { updateContentSize(); }

gfx::Size TextView::sizeThatFits(gfx::Size size) const {
    // A requested width of zero or less means the current width; the height is worked out as in
    // updateContentSize.
    const double width = (size.width > 0 ? size.width : bounds().width());
    return {width, std::ceil(textHeight(width - textInset_.left - textInset_.right) + textInset_.top + textInset_.bottom)};
}

// The range is in UTF-16 units and becomes UTF-8 byte offsets for the splice. The delegate is told
// of the change only after the content size is updated.
void TextView::changeText(Range range, const std::string& replacement) {
    if (auto held = delegate(); auto* d = dynamic_cast<TextViewShouldChangeText*>(held.get())) {
        if (!d->textViewShouldChangeTextInRange(this, range, replacement)) return;
    }
    const std::size_t from = base::utf8OffsetOfUtf16(text_, range.location);
    const std::size_t to = base::utf8OffsetOfUtf16(text_, range.location + range.length);
    text_ = text_.substr(0, from) + replacement + text_.substr(to);
    updateContentSize();
    if (auto held = delegate(); auto* d = dynamic_cast<TextViewDidChange*>(held.get())) d->textViewDidChange(this);
}

void TextView::insertText(const std::string& text) {
    if (!editable_) return;
    // Typed text always goes at the end; a non-editable view ignores it.
    changeText({base::utf16Length(text_), 0}, text);
}

void TextView::deleteBackward() {
    if (!editable_ || text_.empty()) return;
    // The range spans from the shortened text's UTF-16 length to the full length, so a surrogate
    // pair is removed as one unit pair.
    const std::string shorter = base::dropLastCharacter(text_);
    const std::size_t length = base::utf16Length(text_);
    const std::size_t kept = base::utf16Length(shorter);
    changeText({kept, length - kept}, "");
}

void TextView::touchesEnded(const TouchSet& touches) {
    // An editable view takes focus on any touch end, and the touch goes no further; otherwise the
    // scroll view handles it.
    if (editable_) {
        becomeFirstResponder();
        return;
    }
    ScrollView::touchesEnded(touches);
}

void TextView::draw(gfx::Canvas& canvas) {
    if (text_.empty()) return;
    const double width = bounds().width() - textInset_.left - textInset_.right;
    if (width <= 0) return;
    gfx::TextStyle style;
    style.font = font_;
    style.color = textColor_;
    style.alignment = alignment_;
    // Wrapped at the same width used for the content size and drawn at the inset corner.
    gfx::TextLayout(text_, style, width).draw(canvas, {textInset_.left, textInset_.top});
}

}  // namespace ui
