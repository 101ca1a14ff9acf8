/*
 * Implements a single-line editable text control. Typing goes through insertText and
 * deleteBackward, which clamp the selection, let the weakly held delegate veto through small
 * optional interfaces, and then call replace. replace splices the UTF-8 string at UTF-16 offsets,
 * moves the caret, sends EditingChanged and posts a notification. Focus is requested through
 * becomeFirstResponder and resignFirstResponder, while the window's calls to
 * didBecomeFirstResponder and didResignFirstResponder fire the begin and end events. Drawing and
 * caretRect both use line(), which works out the text area, the shown string, the sideways scroll
 * and the caret in one pass.
 */
#include "ui/TextField.h"

#include <algorithm>
#include <cmath>

#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"
#include "ui/TextFieldDelegate.h"
#include "ui/Window.h"

namespace ui {

namespace {

// Locks the weak delegate into `hold`, so the returned pointer stays valid as long as the caller
// keeps `hold` alive; it returns null when the delegate is gone or does not implement Interface.
template <class Interface>
Interface* answering(const std::weak_ptr<Object>& delegate, std::shared_ptr<Object>& hold) {
    hold = delegate.lock();
    return dynamic_cast<Interface*>(hold.get());
}

}  // namespace

// Both constructors centre the content vertically by default.
TextField::TextField() { setContentVerticalAlignment(ContentVerticalAlignment::Center); }

TextField::TextField(const gfx::Rect& frame) : Control(frame) {
    setContentVerticalAlignment(ContentVerticalAlignment::Center);
}

// Sends nothing and asks no delegate. The caret goes to the end in UTF-16 units, so "héllo" gives
// {5,0}.
void TextField::setText(const std::string& text) {
    text_ = text;
    selection_ = {base::utf16Length(text_), 0};
}

// The keyboard is refreshed only while this field is first responder and has a window.
void TextField::setInputView(std::shared_ptr<View> view) {
    inputView_ = std::move(view);
    if (isFirstResponder()) {
        if (Window* w = window()) w->updateKeyboard();
    }
}

// Clamps the location to the text length, then the length to what remains. With 5 units, {7,3}
// becomes {5,0} and {3,9} becomes {3,2}, so `length - location` cannot underflow.
void TextField::setSelectedRange(Range range) {
    const std::size_t length = base::utf16Length(text_);
    range.location = std::min(range.location, length);
    range.length = std::min(range.length, length - range.location);
    selection_ = range;
}

// Clamps as setSelectedRange does, then turns the UTF-16 bounds into UTF-8 byte offsets to splice
// the string. The caret lands after the replacement: replacing {1,2} of "abcd" with "xyz" gives
// "axyzd" and caret {4,0}. It returns true in every case.
bool TextField::replace(Range range, const std::string& replacement) {
    const std::size_t length = base::utf16Length(text_);
    range.location = std::min(range.location, length);
    range.length = std::min(range.length, length - range.location);
    const std::size_t from = base::utf8OffsetOfUtf16(text_, range.location);
    const std::size_t to = base::utf8OffsetOfUtf16(text_, range.location + range.length);
    text_ = text_.substr(0, from) + replacement + text_.substr(to);
    selection_ = {range.location + base::utf16Length(replacement), 0};
    // A strong reference keeps the field alive while action targets and observers run, even if one
    // of them removes it from its superview.
    std::shared_ptr<View> keep = sharedView();
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    base::NotificationCenter::defaultCenter().post("UITextFieldTextDidChangeNotification", this);
    return true;
}

void TextField::insertText(const std::string& text) {
    if (text == "\n") {
        // The return key: the delegate hears of it and the field sends EditingDidEndOnExit
        // (ending editing when something listens to that), nothing is typed.
        std::shared_ptr<View> keep = sharedView();
        std::shared_ptr<Object> hold;
        bool allowed = true;
        // With no delegate answering this interface, return is allowed.
        if (auto* d = answering<TextFieldShouldReturn>(delegate_, hold)) allowed = d->textFieldShouldReturn(this);
        // Return ends editing only when some target listens for EditingDidEndOnExit; otherwise it
        // only asks the delegate.
        if (allowed && hasActionsFor(ControlEvent::EditingDidEndOnExit)) {
            sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
            resignFirstResponder();
        }
        return;
    }
    // The selection is clamped before the delegate sees it, so the range it is given lies inside
    // the text.
    setSelectedRange(selection_);
    std::shared_ptr<Object> hold;
    if (auto* d = answering<TextFieldShouldChangeCharacters>(delegate_, hold)) {
        if (!d->textFieldShouldChangeCharactersInRange(this, selection_, text)) return;
        // The delegate may have called setText or setSelectedRange, so the text goes in at the
        // selection as it stands now (clamped again), not at the range the delegate was shown.
        setSelectedRange(selection_);
    }
    replace(selection_, text);
}

// A selection is deleted whole. A bare caret deletes one UTF-16 unit before it, or two when they
// form a surrogate pair. At offset 0 nothing happens.
void TextField::deleteBackward() {
    setSelectedRange(selection_);
    auto rangeToDelete = [this]() -> std::optional<Range> {
        if (selection_.length > 0) return selection_;
        if (selection_.location == 0) return std::nullopt;
        const std::u16string units = base::toUtf16(text_);
        std::size_t n = 1;
        const std::size_t at = selection_.location;
        // A low surrogate preceded by a high surrogate is one character. With "a" plus an emoji
        // and the caret at 3, units 2 and 1 match and the range is {1,2}.
        if (at >= 2 && units[at - 1] >= 0xDC00 && units[at - 1] <= 0xDFFF && units[at - 2] >= 0xD800 &&
            units[at - 2] <= 0xDBFF) {
            n = 2;
        }
        return Range{at - n, n};
    };
    std::optional<Range> range = rangeToDelete();
    if (!range) return;
    std::shared_ptr<Object> hold;
    // The delegate sees the range with an empty replacement. Once it approves, the range is
    // recomputed from the possibly changed text and selection, and may come out empty.
    if (auto* d = answering<TextFieldShouldChangeCharacters>(delegate_, hold)) {
        if (!d->textFieldShouldChangeCharactersInRange(this, *range, "")) return;
        setSelectedRange(selection_);
        range = rangeToDelete();
        if (!range) return;
    }
    replace(*range, "");
}

bool TextField::canBecomeFirstResponder() const { return isEnabled(); }

// An existing first responder returns true without asking again. Otherwise the field must be
// enabled and in a window, and the delegate must agree before the window moves focus.
bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !window()) return false;
    std::shared_ptr<Object> hold;
    if (auto* d = answering<TextFieldShouldBeginEditing>(delegate_, hold)) {
        if (!d->textFieldShouldBeginEditing(this)) return false;
    }
    return View::becomeFirstResponder();
}

// A delegate answering false keeps the focus. The const_cast is needed because the delegate call
// takes a non-const field.
bool TextField::canResignFirstResponder() const {
    std::shared_ptr<Object> hold;
    if (auto* d = answering<TextFieldShouldEndEditing>(delegate_, hold)) {
        return d->textFieldShouldEndEditing(const_cast<TextField*>(this));
    }
    return true;
}

// The delegate's veto reaches this path through canResignFirstResponder, which
// View::resignFirstResponder checks.
bool TextField::resignFirstResponder() { return View::resignFirstResponder(); }

// Runs in this order: optional clear, caret to the end, EditingDidBegin to targets, the delegate,
// then the notification. Clearing through setText here sends no EditingChanged.
void TextField::didBecomeFirstResponder() {
    std::shared_ptr<View> keep = sharedView();
    if (clearsOnBegin_) setText("");
    selection_ = {base::utf16Length(text_), 0};
    sendActionsForControlEvents(ControlEvent::EditingDidBegin);
    std::shared_ptr<Object> hold;
    if (auto* d = answering<TextFieldDidBeginEditing>(delegate_, hold)) d->textFieldDidBeginEditing(this);
    base::NotificationCenter::defaultCenter().post("UITextFieldTextDidBeginEditingNotification", this);
}

// Text and selection are left as they are. Targets hear EditingDidEnd before the delegate and the
// notification.
void TextField::didResignFirstResponder() {
    std::shared_ptr<View> keep = sharedView();
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    std::shared_ptr<Object> hold;
    if (auto* d = answering<TextFieldDidEndEditing>(delegate_, hold)) d->textFieldDidEndEditing(this);
    base::NotificationCenter::defaultCenter().post("UITextFieldTextDidEndEditingNotification", this);
}

void TextField::touchesEnded(const TouchSet& touches) {
    // Measured before Control::touchesEnded runs targets that might move the field. Focus is taken
    // only for a touch that ended inside the tracking area.
    const bool inside = !touches.empty() && insideForTracking(touches.front()->locationInView(this));
    std::shared_ptr<View> keep = sharedView();
    Control::touchesEnded(touches);
    if (inside) becomeFirstResponder();
}

// Secure entry shows one bullet per UTF-16 unit, so the caret offset maps straight into the dotted
// string; a surrogate pair shows two bullets.
std::string TextField::displayText() const {
    if (!secure_) return text_;
    std::string dots;
    for (std::size_t i = 0, n = base::utf16Length(text_); i < n; ++i) dots += "\u2022";
    return dots;
}

// Each border style has a fixed horizontal inset and no vertical inset.
gfx::Rect TextField::textRectForBounds(const gfx::Rect& bounds) const {
    switch (borderStyle_) {
        case TextBorderStyle::RoundedRect: return bounds.insetBy(7, 0);
        case TextBorderStyle::Line:
        case TextBorderStyle::Bezel: return bounds.insetBy(4, 0);
        case TextBorderStyle::None: break;
    }
    // Without a border style of its own, the text keeps clear of the layer's border.
    const double edge = layer().borderWidth();
    // For example, a layer border of width 1 gives an inset of 5 on each side.
    return edge > 0 ? bounds.insetBy(edge + 4, 0) : bounds;
}

// Line height plus 12 for a rounded border or 4 otherwise, rounded up: a 20.3 line height gives
// ceil(32.3) = 33. A requested width of zero or less keeps the current width.
gfx::Size TextField::sizeThatFits(gfx::Size size) const {
    const double h = font_.lineHeight() + (borderStyle_ == TextBorderStyle::RoundedRect ? 12 : 4);
    return {size.width > 0 ? size.width : bounds().width(), std::ceil(h)};
}

TextField::Line TextField::line() const {
    Line l;
    l.area = textRectForBounds(bounds());
    // The placeholder shows whenever the text is empty, focused or not.
    l.placeholder = text_.empty();
    l.shown = l.placeholder ? placeholder_ : displayText();
    const double fullWidth = l.shown.empty() ? 0 : gfx::measureText(l.shown, font_).width;
    l.fits = fullWidth <= l.area.width();
    const double lineHeight = font_.lineHeight();
    // The line sits whole in the field, centred in its height (from the top when taller).
    const double y = l.area.y() + std::max(0.0, (l.area.height() - lineHeight) / 2);
    // The caret's x in the unaligned line; a line wider than the field scrolls sideways to
    // keep the caret (or, unfocused, the line's end) in view.
    const std::string beforeCaret =
        l.placeholder ? std::string() : base::utf16Substring(l.shown, 0, selection_.location);
    // Measured on the shown string, so secure bullets give the bullets' width; the placeholder
    // puts the caret offset at 0.
    const double caretX = beforeCaret.empty() ? 0 : gfx::measureText(beforeCaret, font_).width;
    double originX = l.area.x();
    if (!l.placeholder && !l.fits) {
        // Shifts left by how far the caret (focused) or the line's end (unfocused) passes the
        // right edge, plus 2 for the caret. With area width 100 and caret x 130, the origin moves
        // 32 left and the caret sits at area x + 98.
        originX -= std::max(0.0, (isFirstResponder() ? caretX : fullWidth) - l.area.width() + 2);
    }
    l.origin = {originX, y};
    double x = originX + caretX;
    // Alignment applies only to a fitting line. An overflowing line is laid out left from the
    // scrolled origin. On an empty field, the caret goes to the alignment's edge whatever the
    // placeholder's width.
    if (l.placeholder || l.fits) {
        if (alignment_ == TextAlignment::Center) x += (l.area.width() - fullWidth) / 2;
        if (alignment_ == TextAlignment::Right) x += l.area.width() - fullWidth;
        if (l.placeholder) x = alignment_ == TextAlignment::Center  ? l.area.midX()
                               : alignment_ == TextAlignment::Right ? l.area.maxX() - 2
                                                                    : l.area.x();
    }
    // The caret is 2 wide and never starts past maxX - 2.
    l.caret = {std::min(x, l.area.maxX() - 2), y, 2, lineHeight};
    return l;
}

gfx::Rect TextField::caretRect() const { return line().caret; }

void TextField::draw(gfx::Canvas& canvas) {
    const gfx::Rect b = bounds();
    if (background_) {
        canvas.drawImage(*background_, b);
    }
    switch (borderStyle_) {
        case TextBorderStyle::RoundedRect:
            canvas.fillRoundedRect(b.insetBy(0.5, 0.5), 5, gfx::Color::whiteColor());
            canvas.strokeRoundedRect(b.insetBy(0.5, 0.5), 5, 1, gfx::Color::white(0.78));
            break;
        case TextBorderStyle::Line: canvas.strokeRect(b.insetBy(0.5, 0.5), 1, gfx::Color::black()); break;
        case TextBorderStyle::Bezel: canvas.strokeRect(b.insetBy(1, 1), 2, gfx::Color::white(0.5)); break;
        case TextBorderStyle::None: break;
    }
    const Line l = line();
    // With no text width, only the background and border are drawn.
    if (l.area.width() <= 0) return;
    gfx::TextStyle style;
    style.font = font_;
    style.color = l.placeholder ? gfx::Color::white(0.7) : textColor_;
    // An overflowing line is forced to the left so the scroll offset from line() holds.
    style.alignment = l.fits ? alignment_ : TextAlignment::Left;
    style.lineBreak = LineBreakMode::Clip;
    style.maxLines = 1;

    // The clip is scoped to the text and caret, leaving the border already drawn unaffected.
    canvas.save();
    canvas.clipToRect(l.area);
    if (!l.shown.empty()) {
        // One line always: a line wider than the field is laid out without a width.
        const gfx::TextLayout layout(l.shown, style, l.fits ? std::optional<double>(l.area.width()) : std::nullopt);
        layout.draw(canvas, l.origin);
    }
    // The caret is drawn only while focused, inside the same clip.
    if (isFirstResponder()) canvas.fillRect(l.caret, gfx::Color::rgb255(0, 122, 255));
    canvas.restore();
}

}  // namespace ui
