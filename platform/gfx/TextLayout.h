#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"

typedef struct _PangoLayout PangoLayout;

namespace gfx {

class Canvas;

enum class TextAlignment { Left, Center, Right, Justified, Natural };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// A colour and/or font over a range of the text, counted in UTF-16 code units.
struct TextRun {
    std::size_t start = 0;
    std::size_t length = 0;
    std::optional<Color> color;
    std::optional<Font> font;
};

struct AttributedText {
    std::string text;
    std::vector<TextRun> runs;
    friend bool operator==(const AttributedText& a, const AttributedText& b) { return a.text == b.text; }
};

struct TextStyle {
    Font font = Font::systemFont(17);
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreak = LineBreakMode::WordWrap;
    // 0: as many lines as the width needs (or one line when there is no width).
    int maxLines = 0;
};

// Lines of text laid out once by Pango and then measured or drawn: a view that is given
// the measured size draws exactly the measured lines.
class TextLayout {
public:
    // `width`: the wrapping width in points; none lays the text out on one line.
    TextLayout(const std::string& text, const TextStyle& style, std::optional<double> width = std::nullopt);
    TextLayout(const AttributedText& text, const TextStyle& style, std::optional<double> width = std::nullopt);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Width of the widest line and height of all lines, in points (rounded up to whole points).
    Size size() const;
    int lineCount() const;
    std::vector<std::string> lines() const;
    // Draws the lines with their top-left corner at `origin`; alignment applies within the
    // layout's width.
    void draw(Canvas& canvas, Point origin) const;

private:
    void build(const AttributedText& text, const TextStyle& style, std::optional<double> width);
    PangoLayout* layout_ = nullptr;
    TextStyle style_;
};

// One line of text in a font.
Size measureText(const std::string& text, const Font& font);
// The text wrapped at `width` (word wrap).
Size measureText(const std::string& text, const Font& font, double width);

}  // namespace gfx
