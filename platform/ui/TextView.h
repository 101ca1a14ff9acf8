/*
 * Declares a multi-line text view that is both a scroll view and a typing target. Setters that
 * change the text's height (text, font, inset) recompute the content size; colour and alignment
 * only affect drawing. The editable flag both gates typing and decides whether the view can become
 * first responder.
 */
#pragma once

#include <memory>
#include <string>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/ScrollView.h"
#include "ui/TextAlignment.h"
#include "ui/TextInput.h"

namespace ui {

// Several lines of text from the top, wrapped at the width, scrolling when taller than the
// view. When editable, a tap makes it first responder and typing goes in at the end.
class TextView : public ScrollView, public TextInput {
public:
    TextView();
    explicit TextView(const gfx::Rect& frame);

    const std::string& text() const { return text_; }
    // Recomputes the content size; the delegate is not asked.
    void setText(const std::string& text);
    // Default system font 12.
    const gfx::Font& font() const { return font_; }
    // Recomputes the content size because the wrapped height depends on the font.
    void setFont(const gfx::Font& font);
    const gfx::Color& textColor() const { return textColor_; }
    // Only drawing uses it; the content size is unchanged.
    void setTextColor(const gfx::Color& color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    bool isEditable() const { return editable_; }
    // Also decides canBecomeFirstResponder and whether a touch focuses the view.
    void setEditable(bool on) { editable_ = on; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool on) { selectable_ = on; }
    gfx::EdgeInsets textContainerInset() const { return textInset_; }
    // Recomputes the content size, since the insets add to the height and narrow the wrapping
    // width.
    void setTextContainerInset(const gfx::EdgeInsets& inset) { textInset_ = inset; updateContentSize(); }
    KeyboardType keyboardType() const override { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }

    std::shared_ptr<View> inputView() const override { return inputView_; }
    // Unlike the text field's setter, this only stores the view and does not refresh the keyboard.
    void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }

    // The delegate (kept weakly) answers the TextView* and ScrollView* interfaces it implements.
    using ScrollView::delegate;
    using ScrollView::setDelegate;

    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return !text_.empty(); }
    bool canBecomeFirstResponder() const override { return editable_; }
    // No work happens on focus changes.
    void didBecomeFirstResponder() {}
    void didResignFirstResponder() {}

    void touchesEnded(const TouchSet& touches) override;
    void draw(gfx::Canvas& canvas) override;
    gfx::Size sizeThatFits(gfx::Size size) const override;

protected:
    // Recomputes the content size whenever the bounds size changes, so the text rewraps.
    void boundsSizeChanged(gfx::Size oldSize) override;

private:
    void changeText(Range range, const std::string& replacement);
    void updateContentSize();
    double textHeight(double width) const;

    std::string text_;
    gfx::Font font_ = gfx::Font::systemFont(12);
    gfx::Color textColor_ = gfx::Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    bool editable_ = true;
    bool selectable_ = true;
    gfx::EdgeInsets textInset_{8, 5, 8, 5};
    KeyboardType keyboardType_ = KeyboardType::Default;
    std::shared_ptr<View> inputView_;
};

}  // namespace ui
