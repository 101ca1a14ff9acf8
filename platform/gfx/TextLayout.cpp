/*
 * Builds one Pango layout per TextLayout from cleaned text, a base font, per-run attributes, an
 * optional wrapping width and an alignment, then trims it to maxLines. Every query and draw reads
 * that same layout, so what is drawn matches what was measured. Run ranges arrive in UTF-16 units
 * and are mapped to byte offsets of the cleaned text. measureText goes through the shared size
 * cache rather than building a layout itself.
 */
#include "gfx/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Text.h"
#include "gfx/Canvas.h"
#include "gfx/TextContext.h"
#include "gfx/TextSizeCache.h"

namespace gfx {

namespace {

// Pango wants valid UTF-8 without NUL bytes, and an int for its length; anything else is
// repaired, never refused.
std::string cleanText(const std::string& text) {
    // A 16 MiB cap keeps the byte length well inside the int that Pango takes.
    constexpr std::size_t kMaxBytes = 1 << 24;
    std::string clean = base::isValidUtf8(text) ? text : base::fromUtf16(base::toUtf16(text));
    clean.erase(std::remove(clean.begin(), clean.end(), '\0'), clean.end());
    if (clean.size() > kMaxBytes) {
        // Backs up to a lead byte so no character is split: if byte kMaxBytes is the second byte
        // of a three-byte character, cut moves back one and that whole character is dropped.
        std::size_t cut = kMaxBytes;
        while (cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xc0) == 0x80) --cut;  // whole characters
        clean.resize(cut);
    }
    return clean;
}

guint16 channel(double v) {
    // NaN or infinity becomes 0 and components are clamped to 0..1; e.g. 0.5 gives lround(32767.5)
    // = 32768.
    return static_cast<guint16>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0) * 65535));
}

void addRun(PangoAttrList* list, const std::string& text, const TextRun& run) {
    // Saturates start + length at the largest size_t, so a huge length cannot wrap around to a
    // small end offset.
    const std::size_t end16 = run.length > std::numeric_limits<std::size_t>::max() - run.start
                                  ? std::numeric_limits<std::size_t>::max()
                                  : run.start + run.length;
    const std::size_t start = base::utf8OffsetOfUtf16(text, run.start),
                      end = base::utf8OffsetOfUtf16(text, end16);
    // A run that maps to no bytes adds nothing.
    if (start >= end) return;
    const auto place = [&](PangoAttribute* attribute) {
        attribute->start_index = static_cast<guint>(start);
        attribute->end_index = static_cast<guint>(end);
        pango_attr_list_insert(list, attribute);
    };
    if (run.color) {
        place(pango_attr_foreground_new(channel(run.color->red), channel(run.color->green),
                                        channel(run.color->blue)));
        // A pattern colour counts as opaque; any other alpha is raised to at least 1, so this
        // attribute never carries 0.
        place(pango_attr_foreground_alpha_new(
            std::max<guint16>(1, channel(run.color->pattern ? 1.0 : run.color->alpha))));
    }
    if (run.font) {
        PangoFontDescription* description = run.font->newPangoDescription();
        // Pango copies the description into the attribute, so the local one is freed right after.
        place(pango_attr_font_desc_new(description));
        pango_font_description_free(description);
    }
}

PangoEllipsizeMode ellipsizeMode(LineBreakMode mode) {
    switch (mode) {
        case LineBreakMode::TruncateHead:
            return PANGO_ELLIPSIZE_START;
        case LineBreakMode::TruncateMiddle:
            return PANGO_ELLIPSIZE_MIDDLE;
        case LineBreakMode::TruncateTail:
            return PANGO_ELLIPSIZE_END;
        default:
            return PANGO_ELLIPSIZE_NONE;
    }
}

double ceilPoints(int pangoUnits) {
    return std::ceil(pangoUnits / double(PANGO_SCALE));
}

}  // namespace

TextLayout::TextLayout(const std::string& text, const TextStyle& style, std::optional<double> width) {
    build(AttributedText{text, {}}, style, width);
}

TextLayout::TextLayout(const AttributedText& text, const TextStyle& style, std::optional<double> width) {
    build(text, style, width);
}

TextLayout::~TextLayout() {
    if (layout_) g_object_unref(layout_);
}

namespace {
thread_local std::uint64_t layoutsMade = 0;
}  // namespace

std::uint64_t TextLayout::madeOnThisThread() {
    return layoutsMade;
}

void TextLayout::build(const AttributedText& text, const TextStyle& style, std::optional<double> width) {
    ++layoutsMade;
    style_ = style;
    text_ = cleanText(text.text);
    empty_ = text_.empty();
    layout_ = pango_layout_new(TextContext::current());

    PangoFontDescription* description = style.font.newPangoDescription();
    pango_layout_set_font_description(layout_, description);
    pango_font_description_free(description);
    // The length is passed explicitly; cleanText keeps it within an int and free of NUL bytes.
    pango_layout_set_text(layout_, text_.data(), static_cast<int>(text_.size()));

    if (!text.runs.empty()) {
        PangoAttrList* attributes = pango_attr_list_new();
        // Runs are mapped against text_, the cleaned text, so their offsets point into what Pango
        // actually lays out.
        for (const auto& run : text.runs) addRun(attributes, text_, run);
        pango_layout_set_attributes(layout_, attributes);
        pango_attr_list_unref(attributes);
    }

    if (width && std::isfinite(*width) && *width > 0) {
        // The cap at 1e6 points keeps the product with PANGO_SCALE (1024) inside an int; e.g. 300
        // points becomes 307200 Pango units. A missing, non-finite or non-positive width leaves
        // the text unwrapped.
        pango_layout_set_width(layout_, static_cast<int>(std::min(*width, 1e6) * PANGO_SCALE));
        pango_layout_set_wrap(
            layout_, style.lineBreak == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    }
    switch (style.alignment) {
        case TextAlignment::Center:
            pango_layout_set_alignment(layout_, PANGO_ALIGN_CENTER);
            break;
        case TextAlignment::Right:
            pango_layout_set_alignment(layout_, PANGO_ALIGN_RIGHT);
            break;
        case TextAlignment::Justified:
            pango_layout_set_justify(layout_, TRUE);
            break;
        case TextAlignment::Left:
        case TextAlignment::Natural:
            break;
    }
    // Must come last: it needs the final line breaks that width, font and attributes produce.
    limitLines();
}

// Keeps at most `maxLines` lines. The truncating modes let Pango ellipsize the last line kept,
// by giving the layout a height that holds those lines and half of the next; every other mode
// (and a layout without a width, which Pango cannot ellipsize) cuts the text after the last line.
void TextLayout::limitLines() {
    const int maxLines = style_.maxLines;
    // Zero or a negative count means no limit, and a layout already within it is left alone.
    if (maxLines <= 0 || pango_layout_get_line_count(layout_) <= maxLines) return;

    const PangoEllipsizeMode mode = ellipsizeMode(style_.lineBreak);
    if (mode != PANGO_ELLIPSIZE_NONE && pango_layout_get_width(layout_) > 0) {
        int bottom = 0, nextHalf = 0, index = 0;
        PangoLayoutIter* it = pango_layout_get_iter(layout_);
        do {
            PangoRectangle line;
            pango_layout_iter_get_line_extents(it, nullptr, &line);
            if (index == maxLines - 1) bottom = line.y + line.height;
            if (index == maxLines) {
                nextHalf = line.height / 2;
                break;
            }
            ++index;
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        pango_layout_set_ellipsize(layout_, mode);
        // The height reaches at least one unit past the last kept line, even when nextHalf is 0.
        pango_layout_set_height(layout_, bottom + std::max(nextHalf, 1));
        // If ellipsizing brought the count within the limit, the layout is done; otherwise the
        // text is cut below.
        if (pango_layout_get_line_count(layout_) <= maxLines) return;
    }

    PangoLayoutLine* first = pango_layout_get_line_readonly(layout_, maxLines);
    if (!first) return;
    // The first hidden line's start byte, clamped to the text, is where the text ends.
    std::size_t cut = std::min<std::size_t>(static_cast<std::size_t>(first->start_index), text_.size());
    while (cut > 0 && (text_[cut - 1] == '\n' || text_[cut - 1] == '\r')) --cut;  // the line break before it
    text_.resize(cut);
    // Setting the text again lays it out anew, now within maxLines lines.
    pango_layout_set_text(layout_, text_.data(), static_cast<int>(text_.size()));
}

Size TextLayout::size() const {
    // An empty text measures zero, not the height of the single empty line Pango reports.
    if (empty_) return {};
    PangoRectangle logical;
    pango_layout_get_extents(layout_, nullptr, &logical);
    // Pango units are rounded up to whole points, e.g. 10241 units gives 10.0009, so 11 points.
    return {ceilPoints(logical.width), ceilPoints(logical.height)};
}

int TextLayout::lineCount() const {
    return empty_ ? 0 : pango_layout_get_line_count(layout_);
}

std::vector<std::string> TextLayout::lines() const {
    std::vector<std::string> result;
    if (empty_) return result;
    const char* text = pango_layout_get_text(layout_);
    // Offsets and counts are clamped to this length, so a slice never reads past the text.
    const std::size_t length = std::char_traits<char>::length(text);
    const auto slice = [&](int offset, int count) {
        const std::size_t start = std::min<std::size_t>(std::max(offset, 0), length);
        return std::string(text + start, std::min<std::size_t>(std::max(count, 0), length - start));
    };
    for (GSList* l = pango_layout_get_lines_readonly(layout_); l; l = l->next) {
        const auto* line = static_cast<const PangoLayoutLine*>(l->data);
        // Runs are in visual order; put them back in text order, the ellipsis in its place.
        std::vector<const PangoItem*> items;
        bool ellipsized = false;
        for (GSList* r = line->runs; r; r = r->next) {
            const PangoItem* item = static_cast<const PangoGlyphItem*>(r->data)->item;
            items.push_back(item);
            ellipsized = ellipsized || (item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS);
        }
        if (!ellipsized) {
            result.push_back(slice(line->start_index, line->length));
            continue;
        }
        std::sort(items.begin(), items.end(),
                  [](const PangoItem* a, const PangoItem* b) { return a->offset < b->offset; });
        std::string shown;
        for (const PangoItem* item : items) {
            shown += (item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS)
                         ? std::string("…")
                         : slice(item->offset, item->length);
        }
        result.push_back(shown);
    }
    return result;
}

double TextLayout::baseline() const {
    return empty_ ? 0 : pango_layout_get_baseline(layout_) / double(PANGO_SCALE);
}

Rect TextLayout::characterRect(std::size_t utf16Offset) const {
    PangoRectangle pos;
    // Converts the UTF-16 offset to the byte index that Pango takes.
    pango_layout_index_to_pos(layout_, static_cast<int>(base::utf8OffsetOfUtf16(text_, utf16Offset)), &pos);
    const double s = PANGO_SCALE;
    Rect r(pos.x / s, pos.y / s, pos.width / s, pos.height / s);
    // Rebuilt from the rect's min and max edges, because Pango gives a negative width for a
    // right-to-left character.
    return Rect(r.minX(), r.minY(), r.maxX() - r.minX(), r.maxY() - r.minY());
}

void TextLayout::draw(Canvas& canvas, Point origin) const {
    if (empty_ || !std::isfinite(origin.x) || !std::isfinite(origin.y)) return;
    cairo_t* cr = canvas.cairo();
    cairo_save(cr);
    // Clears any current path, so the layout is placed only by the following move_to.
    cairo_new_path(cr);
    cairo_move_to(cr, origin.x, origin.y);
    // This is the style colour; runs with their own colour override it through their attributes.
    canvas.setSource(style_.color);
    // Drawn as laid out: no pango_cairo_update_layout, which would lay the text out again
    // for this context and could break its lines differently from the measured ones.
    pango_cairo_show_layout(cr, layout_);
    cairo_restore(cr);
}

Size measureText(const std::string& text, const Font& font) {
    TextStyle style;
    style.font = font;
    // With no width the text stays on one line per line break; the cache builds a layout only on a
    // miss.
    return TextSizeCache::shared().size(text, style, std::nullopt);
}

Size measureText(const std::string& text, const Font& font, double width) {
    TextStyle style;
    style.font = font;
    return TextSizeCache::shared().size(text, style, width);
}

}  // namespace gfx
