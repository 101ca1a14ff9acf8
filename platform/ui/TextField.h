#pragma once

#include <memory>
#include <string>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/Control.h"
#include "ui/TextAlignment.h"
#include "ui/TextInput.h"

namespace ui {

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

// A one-line text input. Typing (insertText, deleteBackward) goes in at the caret, asks the
// delegate first, and sends EditingChanged; setting `text` sends nothing and puts the caret
// at the end. It becomes first responder when tapped (unless a gesture recognizer on it
// takes the tap) or in code; while it is, the window shows the software keyboard unless
// the field has an input view (an empty input view: no keyboard at all).
class TextField : public Control, public TextInput {
public:
    TextField();
    explicit TextField(const gfx::Rect& frame);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder) { placeholder_ = placeholder; }
    // Default system font 17.
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font) { font_ = font; }
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool on) { secure_ = on; }
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style) { borderStyle_ = style; }
    KeyboardType keyboardType() const override { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    bool clearsOnBeginEditing() const { return clearsOnBegin_; }
    void setClearsOnBeginEditing(bool on) { clearsOnBegin_ = on; }
    std::shared_ptr<const gfx::Image> background() const { return background_; }
    void setBackground(std::shared_ptr<const gfx::Image> image) { background_ = std::move(image); }

    // Kept weakly; it answers the TextField* delegate interfaces it implements.
    std::shared_ptr<Object> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<Object>& delegate) { delegate_ = delegate; }

    std::shared_ptr<View> inputView() const override { return inputView_; }
    void setInputView(std::shared_ptr<View> view);
    std::shared_ptr<View> inputAccessoryView() const { return accessory_; }
    void setInputAccessoryView(std::shared_ptr<View> view) { accessory_ = std::move(view); }

    // The caret (UTF-16 offset) and selection.
    Range selectedRange() const { return selection_; }
    void setSelectedRange(Range range);

    bool isEditing() const { return isFirstResponder(); }

    // TextInput. "\n" is the return key: it asks TextFieldShouldReturn and types nothing.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return !text_.empty(); }

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool canResignFirstResponder() const override;

    void touchesEnded(const TouchSet& touches) override;
    void draw(gfx::Canvas& canvas) override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    // The rectangle the text is drawn in.
    virtual gfx::Rect textRectForBounds(const gfx::Rect& bounds) const;
    // Where the caret is drawn while the field is first responder, in its bounds: always in
    // the text rectangle, since a line wider than the field scrolls sideways to keep it in view.
    gfx::Rect caretRect() const;

    // Called by the window when focus arrives or leaves.
    void didBecomeFirstResponder();
    void didResignFirstResponder();

private:
    // The one line of text as it is drawn now.
    struct Line {
        gfx::Rect area;       // the text rectangle
        std::string shown;    // the text (dots when secure) or the placeholder
        bool placeholder = false;
        bool fits = true;     // the line is no wider than the area
        gfx::Point origin;    // the line's top-left corner
        gfx::Rect caret;
    };
    Line line() const;
    bool replace(Range range, const std::string& replacement);
    std::string displayText() const;

    std::string text_;
    std::string placeholder_;
    gfx::Font font_ = gfx::Font::systemFont(17);
    gfx::Color textColor_ = gfx::Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    bool secure_ = false;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    KeyboardType keyboardType_ = KeyboardType::Default;
    bool clearsOnBegin_ = false;
    std::shared_ptr<const gfx::Image> background_;
    std::weak_ptr<Object> delegate_;
    std::shared_ptr<View> inputView_;
    std::shared_ptr<View> accessory_;
    Range selection_;
};

}  // namespace ui
