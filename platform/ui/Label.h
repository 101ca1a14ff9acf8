#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "ui/TextAlignment.h"
#include "ui/View.h"

namespace ui {

// Read-only text, drawn vertically centred in the bounds as the phone does. Takes no touches
// by default. numberOfLines 0 means as many as fit. The text is laid out when it is first
// drawn and the layout kept for later frames until the text, the font, the colour, the
// width or anything else it depends on changes.
class Label : public View {
public:
    Label();
    explicit Label(const gfx::Rect& frame);

    const std::string& text() const { return text_; }
    // Also drops an attributed text.
    void setText(const std::string& text);
    // Colours and fonts over UTF-16 ranges; sets text() to its plain text.
    const std::optional<gfx::AttributedText>& attributedText() const { return attributed_; }
    void setAttributedText(const gfx::AttributedText& text);

    // Default system font 17.
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font) { font_ = font; }
    // Default black.
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color) { textColor_ = color; }
    std::optional<gfx::Color> highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<gfx::Color> color) { highlightedTextColor_ = color; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on) { highlighted_ = on; }
    std::optional<gfx::Color> shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<gfx::Color> color) { shadowColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    // Default 1.
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines) { lines_ = lines; }
    // Default truncate tail.
    LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreakMode mode) { lineBreak_ = mode; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFont_; }
    void setAdjustsFontSizeToFitWidth(bool on) { adjustsFont_ = on; }

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Canvas& canvas) override;
    // The lines drawn at the current size (for tests and hosts).
    std::vector<std::string> visibleLines() const;

private:
    gfx::TextStyle style(int maxLines) const;
    int linesThatFit() const;
    // What a kept layout was made from.
    struct LayoutKey {
        std::uint64_t revision = 0;
        gfx::TextStyle style;
        double width = 0;
        std::optional<gfx::Color> shadow;
        bool matches(const LayoutKey& other) const;
    };
    struct KeptLayout {
        LayoutKey key;
        std::unique_ptr<gfx::TextLayout> text, shadow;
    };

    std::string text_;
    std::optional<gfx::AttributedText> attributed_;
    gfx::Font font_ = gfx::Font::systemFont(17);
    gfx::Color textColor_ = gfx::Color::black();
    std::optional<gfx::Color> highlightedTextColor_;
    bool highlighted_ = false;
    std::optional<gfx::Color> shadowColor_;
    TextAlignment alignment_ = TextAlignment::Left;
    int lines_ = 1;
    LineBreakMode lineBreak_ = LineBreakMode::TruncateTail;
    bool adjustsFont_ = false;
    // Counts changes of the text; a kept layout of an earlier count is made again.
    std::uint64_t revision_ = 0;
    std::unique_ptr<KeptLayout> kept_;
};

}  // namespace ui
