/*
 * Derives the key panel afresh on each call to keys() from the bounds, the keyboard type and the
 * shift and digit-layer flags, without storing keys. Hit-testing, drawing and the touch handlers
 * each recompute that list, so the index in pressed_ stays meaningful only while those inputs are
 * unchanged. Lifting a finger presses the key under it, which types into the window or flips shift
 * or the layer. While an input view is set the panel has no keys and that view fills the bounds.
 */
#include "ui/KeyboardView.h"

#include <algorithm>
#include <cctype>

#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"
#include "ui/Window.h"

namespace ui {

namespace {

// Function keys use a darker face than letter keys, and the two swap roles when pressed.
const gfx::Color kPanel = gfx::Color::rgb255(209, 213, 219);
const gfx::Color kLetterKey = gfx::Color::whiteColor();
const gfx::Color kFunctionKey = gfx::Color::rgb255(172, 179, 190);
const gfx::Color kPressedKey = gfx::Color::rgb255(190, 195, 203);
const gfx::Color kKeyShadow = gfx::Color::rgb255(136, 138, 142);
const gfx::Color kCapColor = gfx::Color::black();

// The rows of each layer; the third row of letters lies between shift and delete.
const char* const kLetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
const char* const kDigitRows[] = {"1234567890", "-/:;()$&@\"", ".,?!'"};

// Shift, delete, layer and return count as function keys; characters and space do not.
bool isFunction(KeyboardView::KeyKind kind) {
    return kind != KeyboardView::KeyKind::Character && kind != KeyboardView::KeyKind::Space;
}

// Upper-cases byte by byte through unsigned char, so only single-byte letters change.
std::string upper(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A seven-point arrow 18 wide and 17 tall around the key's center, filled while shift is on.
void drawShift(gfx::Canvas& canvas, const gfx::Rect& key, bool filled) {
    const double cx = key.midX(), cy = key.midY();
    const std::vector<gfx::Point> arrow = {{cx, cy - 9},       {cx + 9, cy},       {cx + 4.5, cy},
                                           {cx + 4.5, cy + 8}, {cx - 4.5, cy + 8}, {cx - 4.5, cy},
                                           {cx - 9, cy}};
    if (filled) {
        canvas.fillPolygon(arrow, kCapColor);
    } else {
        canvas.strokePolygon(arrow, 1.2, kCapColor);
    }
}

// A left-pointing tag 23 wide and 15 tall with a cross drawn in its body.
void drawDelete(gfx::Canvas& canvas, const gfx::Rect& key) {
    const double cx = key.midX(), cy = key.midY();
    const std::vector<gfx::Point> outline = {
        {cx - 12, cy}, {cx - 5, cy - 7.5}, {cx + 11, cy - 7.5}, {cx + 11, cy + 7.5}, {cx - 5, cy + 7.5}};
    canvas.strokePolygon(outline, 1.2, kCapColor);
    canvas.strokeLine({cx - 1, cy - 3.5}, {cx + 6, cy + 3.5}, 1.2, kCapColor);
    canvas.strokeLine({cx + 6, cy - 3.5}, {cx - 1, cy + 3.5}, 1.2, kCapColor);
}

}  // namespace

KeyboardView::KeyboardView() {
    setBackgroundColor(kPanel);
}

// These resets run even when the same input view is set again, since they come before the early
// return.
void KeyboardView::setInputView(std::shared_ptr<View> inputView) {
    // Each appearance of the panel starts on the letters.
    shifted_ = false;
    digits_ = false;
    pressed_.reset();
    if (inputView_ == inputView) return;
    // Detaches the old view only if it is still this panel's subview.
    if (inputView_ && inputView_->superview() == this) inputView_->removeFromSuperview();
    inputView_ = std::move(inputView);
    if (inputView_) {
        addSubview(inputView_);
        // The input view fills the panel; layoutSubviews keeps it so when the bounds change.
        inputView_->setFrame(bounds());
    }
}

void KeyboardView::setKeyboardType(KeyboardType type) {
    if (type_ == type) return;
    type_ = type;
    // The pressed index belongs to the old key list, so it is dropped.
    pressed_.reset();
    setNeedsDisplay();
}

bool KeyboardView::isNumberPad() const {
    return type_ == KeyboardType::NumberPad || type_ == KeyboardType::DecimalPad || type_ == KeyboardType::PhonePad;
}

// Four rows of three keys, as a phone's number pad: 1 to 9, then the decimal point (on the
// decimal pad), 0 and delete.
std::vector<KeyboardView::Key> KeyboardView::numberPadKeys() const {
    std::vector<Key> out;
    const gfx::Rect b = bounds();
    const double gap = 6, top = 6;
    // Three keys and four gaps, one at each side: a 320-wide panel gives keys (320 - 24) / 3 =
    // 98.67 wide.
    const double keyW = (b.width() - 4 * gap) / 3;
    // Four rows below a 6-point top and four gaps, at least one point high: 216 high gives (216 -
    // 6 - 24) / 4 = 46.5.
    const double keyH = std::max(1.0, (b.height() - top - 4 * gap) / 4);
    auto frame = [&](int row, int column) {
        return gfx::Rect{b.x() + gap + column * (keyW + gap), b.y() + top + row * (keyH + gap), keyW, keyH};
    };
    for (int digit = 1; digit <= 9; ++digit) {
        const std::string cap = std::to_string(digit);
        // Digit d goes to row (d - 1) / 3, column (d - 1) % 3, so 5 lands in the middle cell.
        out.push_back({KeyKind::Character, cap, cap, frame((digit - 1) / 3, (digit - 1) % 3)});
    }
    // Without a decimal point the bottom-left cell stays empty.
    if (type_ == KeyboardType::DecimalPad) out.push_back({KeyKind::Character, ".", ".", frame(3, 0)});
    out.push_back({KeyKind::Character, "0", "0", frame(3, 1)});
    out.push_back({KeyKind::Delete, "delete", "", frame(3, 2)});
    return out;
}

void KeyboardView::layoutSubviews() {
    if (inputView_) inputView_->setFrame(bounds());
}

std::vector<KeyboardView::Key> KeyboardView::keys() const {
    std::vector<Key> out;
    // No keys while an input view is shown, so taps and drawing ignore the panel.
    if (inputView_) return out;
    if (isNumberPad()) return numberPadKeys();
    const gfx::Rect b = bounds();
    const double f = b.width() / 320;  // the phone's metrics, for a panel 320 wide
    const double margin = 3 * f, gap = 6 * f, top = 12, bottom = 4, rowGap = 16;
    // Ten keys and nine gaps fill the width between margins: at 320 wide, (320 - 6 - 54) / 10 =
    // 26.
    const double keyW = (b.width() - 2 * margin - 9 * gap) / 10;
    // Four rows share what is left after 12 on top, 4 below and three 16-point gaps: 216 high
    // gives (216 - 16 - 48) / 4 = 38.
    const double keyH = std::max(1.0, (b.height() - top - bottom - 3 * rowGap) / 4);
    auto rowY = [&](int row) { return b.y() + top + row * (keyH + rowGap); };
    auto characters = [&](const std::string& chars, int row, double width) {
        const double n = static_cast<double>(chars.size());
        // Each row is centered: nine letters at 320 wide span 9 * 26 + 8 * 6 = 282 and start at x
        // 19.
        double x = b.x() + (b.width() - (n * width + (n - 1) * gap)) / 2;
        for (char c : chars) {
            const std::string one(1, c);
            // Letters show and type upper-case while shifted; the digit layer ignores shift.
            const std::string shown = shifted_ && !digits_ ? upper(one) : one;
            out.push_back({KeyKind::Character, shown, shown, {x, rowY(row), width, keyH}});
            x += width + gap;
        }
    };
    const char* const* rows = digits_ ? kDigitRows : kLetterRows;
    characters(rows[0], 0, keyW);
    characters(rows[1], 1, keyW);
    // The signs of the digit layer are wider, as there are fewer of them.
    characters(rows[2], 2, digits_ ? keyW * 1.4 : keyW);
    const double wide = keyW * 1.4;
    // Shift sits at the left of the third row on the letter layer only; delete sits at its right
    // on both layers.
    if (!digits_) out.push_back({KeyKind::Shift, "shift", "", {b.x() + margin, rowY(2), wide, keyH}});
    out.push_back({KeyKind::Delete, "delete", "", {b.maxX() - margin - wide, rowY(2), wide, keyH}});
    // The layer key spans two keys and a gap, return three keys less half a gap, and space fills
    // between them: at 320 wide that is 58, 169 and 75.
    const double layerW = keyW * 2 + gap, returnW = keyW * 3 - gap / 2;
    out.push_back({KeyKind::Layer, digits_ ? "ABC" : "123", "", {b.x() + margin, rowY(3), layerW, keyH}});
    const double spaceX = b.x() + margin + layerW + gap;
    const double returnX = b.maxX() - margin - returnW;
    out.push_back({KeyKind::Space, "空格", " ", {spaceX, rowY(3), returnX - gap - spaceX, keyH}});
    out.push_back({KeyKind::Return, "换行", "\n", {returnX, rowY(3), returnW, keyH}});
    return out;
}

std::optional<KeyboardView::Key> KeyboardView::keyWithCap(const std::string& cap) const {
    for (const Key& k : keys()) {
        if (k.cap == cap) return k;
    }
    return std::nullopt;
}

std::optional<std::size_t> KeyboardView::keyAt(gfx::Point point) const {
    const std::vector<Key> all = keys();
    // A finger between keys takes the nearest one of its row.
    std::optional<std::size_t> best;
    double bestDistance = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Each key takes touches 4 points beyond its sides and 8 beyond its top and bottom; where
        // these areas overlap, the smallest x plus y distance to a center wins, the earlier key on
        // a tie.
        const gfx::Rect r = all[i].frame.insetBy(-4, -8);
        if (!r.contains(point)) continue;
        const double d = std::abs(point.x - all[i].frame.midX()) + std::abs(point.y - all[i].frame.midY());
        if (!best || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void KeyboardView::press(const Key& key) {
    Window* w = window();
    switch (key.kind) {
        case KeyKind::Character:
        case KeyKind::Space:
            // Typing ends a one-shot shift; with no window nothing is typed, but shift still
            // clears.
            if (w) w->insertText(key.text);
            shifted_ = false;
            break;
        case KeyKind::Return:
            if (w) w->insertText("\n");
            break;
        case KeyKind::Delete:
            if (w) w->deleteBackward();
            break;
        case KeyKind::Shift:
            shifted_ = !shifted_;
            break;
        case KeyKind::Layer:
            // Switching layers also clears shift.
            digits_ = !digits_;
            shifted_ = false;
            break;
    }
}

void KeyboardView::touchesBegan(const TouchSet& touches) {
    if (inputView_ || touches.empty()) return;
    // pressed_ is an index into the current keys(); a touch outside every key area leaves nothing
    // pressed.
    pressed_ = keyAt(touches.front()->locationInView(this));
}

void KeyboardView::touchesMoved(const TouchSet& touches) {
    if (inputView_ || touches.empty()) return;
    pressed_ = keyAt(touches.front()->locationInView(this));
}

void KeyboardView::touchesEnded(const TouchSet& touches) {
    pressed_.reset();
    if (inputView_ || touches.empty()) return;
    const std::vector<Key> all = keys();
    // The key is chosen where the finger lifts, not where it went down.
    if (auto i = keyAt(touches.front()->locationInView(this))) {
        // Holds a shared reference to this view until press returns, so it stays alive whatever
        // the typing does to the window's views.
        std::shared_ptr<View> keep = sharedView();
        press(all[*i]);
    }
}

void KeyboardView::touchesCancelled(const TouchSet& /*touches*/) {
    // A cancelled touch types nothing and only clears the highlight.
    pressed_.reset();
}

void KeyboardView::draw(gfx::Canvas& canvas) {
    if (inputView_) return;
    const std::vector<Key> all = keys();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Key& k = all[i];
        // Comparing with the loop index works because both come from keys() with the same inputs.
        const bool down = pressed_ == i;
        gfx::Color face = isFunction(k.kind) ? kFunctionKey : kLetterKey;
        if (k.kind == KeyKind::Shift && shifted_) face = kLetterKey;
        // A pressed function key turns white and a pressed letter or space key grey.
        if (down) face = isFunction(k.kind) ? kLetterKey : kPressedKey;
        // A shadow one point lower shows beneath the face.
        canvas.fillRoundedRect(k.frame.offsetBy(0, 1), 5, kKeyShadow);
        canvas.fillRoundedRect(k.frame, 5, face);
        switch (k.kind) {
            case KeyKind::Shift:
                drawShift(canvas, k.frame, shifted_);
                // Shift and delete are drawn as shapes, so continue skips their text.
                continue;
            case KeyKind::Delete:
                drawDelete(canvas, k.frame);
                continue;
            default:
                break;
        }
        gfx::TextStyle style;
        // Word caps use 15 points, number-pad digits 26, letter keys 22.
        style.font = k.kind != KeyKind::Character ? gfx::Font::systemFont(15)
                     : isNumberPad()                 ? gfx::Font::systemFont(26)
                                                     : gfx::Font::systemFont(22);
        style.color = kCapColor;
        style.alignment = gfx::TextAlignment::Center;
        style.maxLines = 1;
        const gfx::TextLayout layout(k.cap, style, k.frame.width());
        const gfx::Size size = layout.size();
        layout.draw(canvas, {k.frame.x(), k.frame.midY() - size.height / 2});
    }
}

}  // namespace ui
