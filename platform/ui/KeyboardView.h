#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Keyboard.h"
#include "ui/View.h"

namespace ui {

// The window's software-keyboard area: the system keyboard's key panel, or the first
// responder's own input view. The panel reads as a phone keyboard (letters with shift and
// delete, a layer of digits and signs, space and return) and types into the window's first
// responder when a key is tapped: a key types when the finger lifts over it. For a number
// keyboard type (number, decimal and phone pads) it is a pad of digits and delete instead, the
// decimal pad with a decimal point. The host's own keyboard types as well (Window::insertText).
class KeyboardView : public View {
public:
    enum class KeyKind { Character, Shift, Delete, Layer, Space, Return };
    struct Key {
        KeyKind kind = KeyKind::Character;
        std::string cap;   // what the key shows: "q", "Q", "1", "空格", "换行", "123", "ABC"
        std::string text;  // what it types (characters and space)
        gfx::Rect frame;   // in the view's bounds
    };

    KeyboardView();
    // Shows `inputView` (null: the system key panel).
    void setInputView(std::shared_ptr<View> inputView);
    const std::shared_ptr<View>& inputView() const { return inputView_; }
    // The kind of panel the first responder asks for.
    void setKeyboardType(KeyboardType type);
    KeyboardType keyboardType() const { return type_; }
    // True while the panel is a pad of digits.
    bool isNumberPad() const;

    // The keys of the panel as it shows now (none while an input view is shown).
    std::vector<Key> keys() const;
    // The key showing `cap` (the shift, delete and return keys show "shift", "delete" and
    // "换行" to this lookup), if the panel shows it now.
    std::optional<Key> keyWithCap(const std::string& cap) const;
    bool isShifted() const { return shifted_; }
    bool showsDigits() const { return digits_; }

    void draw(gfx::Canvas& canvas) override;
    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;

private:
    std::optional<std::size_t> keyAt(gfx::Point point) const;
    void press(const Key& key);

    std::vector<Key> numberPadKeys() const;

    std::shared_ptr<View> inputView_;
    KeyboardType type_ = KeyboardType::Default;
    bool shifted_ = false;
    bool digits_ = false;
    std::optional<std::size_t> pressed_;
};

}  // namespace ui
