#pragma once

#include <cstddef>
#include <cstdint>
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
// Wrapping breaks between words, and inside a word (or between Chinese characters) that is
// wider than the line. With `maxLines`, the text is cut after that many lines; the truncating
// line-break modes end the last line with an ellipsis. Text without a width is one line per
// line break it holds. An empty text measures (0, 0) and has no lines.
// A layout is used on the thread that made it (each thread has its own Pango context).
class TextLayout {
public:
    // `width`: the wrapping width in points; none lays the text out on one line.
    TextLayout(const std::string& text, const TextStyle& style, std::optional<double> width = std::nullopt);
    TextLayout(const AttributedText& text, const TextStyle& style,
               std::optional<double> width = std::nullopt);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Width of the widest line and height of all lines, in points (rounded up to whole points).
    Size size() const;
    int lineCount() const;
    // The text of each line as shown (a truncated line ends with "…").
    std::vector<std::string> lines() const;
    // Distance from the top to the first line's baseline, in points (not rounded).
    double baseline() const;
    // The box of the character at a UTF-16 offset relative to the layout's top-left corner, in
    // points (not rounded); at the text's end, a zero-width box after the last character
    // (where a caret goes).
    Rect characterRect(std::size_t utf16Offset) const;
    // Draws the lines with their top-left corner at `origin`; alignment applies within the
    // layout's width.
    void draw(Canvas& canvas, Point origin) const;
    // How many layouts this thread has made so far (Pango's work; views that keep theirs
    // make none at a frame that changes nothing).
    static std::uint64_t madeOnThisThread();

private:
    void build(const AttributedText& text, const TextStyle& style, std::optional<double> width);
    void limitLines();
    PangoLayout* layout_ = nullptr;
    TextStyle style_;
    std::string text_;  // as laid out: valid UTF-8
    bool empty_ = true;
};

// One line of text in a font (the platform's size of a text drawn on one line), whole points.
// Both measures are kept in TextSizeCache::shared().
Size measureText(const std::string& text, const Font& font);
// The text wrapped at `width` (word wrap, no line limit), whole points.
Size measureText(const std::string& text, const Font& font, double width);

}  // namespace gfx
