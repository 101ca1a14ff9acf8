/*
 * Path and paint helpers shared by the image painters, in cairo user units (points). The *Path
 * functions only add a new sub-path to the current path. The fill*, stroke* and tick helpers then
 * set the colour and consume the path with cairo_fill or cairo_stroke, so a caller can build
 * several sub-paths and paint them at once. Text goes through makeLayout, which builds a Pango
 * layout with hinting off so outlines follow the context's transform. centredGlyph centres the
 * text's ink box on a point, and label places its top-left corner.
 */
#include "Drawing.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace images {

namespace {

constexpr const char* kFontFamily = "Noto Sans CJK SC";

// Lets std::unique_ptr release either Pango object with its own free function, picked by overload
// on the pointer type.
struct LayoutDeleter {
    void operator()(PangoLayout* l) const { g_object_unref(l); }
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};

// A layout for `text` in the project's CJK font; unhinted outlines, so glyphs scale cleanly.
std::unique_ptr<PangoLayout, LayoutDeleter> makeLayout(cairo_t* cr, const std::string& text, double sizePt,
                                                       bool bold) {
    std::unique_ptr<PangoLayout, LayoutDeleter> layout(pango_cairo_create_layout(cr));
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinting is off for outlines and metrics, so shapes and advances do not snap to the device
    // pixel grid and stay proportional under the caller's scale.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout.get()), options);
    // pango_cairo_context_set_font_options copies the options, so they can be destroyed right
    // away.
    cairo_font_options_destroy(options);
    // Makes the layout pick up the changed context, including the new font options.
    pango_layout_context_changed(layout.get());

    std::unique_ptr<PangoFontDescription, LayoutDeleter> font(pango_font_description_new());
    pango_font_description_set_family(font.get(), kFontFamily);
    pango_font_description_set_weight(font.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // Absolute size is in the context's units times PANGO_SCALE, so sizePt is measured in the same
    // points the painters use.
    pango_font_description_set_absolute_size(font.get(), sizePt * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font.get());
    // The byte length is passed, so the text is read as that many bytes of UTF-8.
    pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
    return layout;
}

}  // namespace

void setColour(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // The radius is clamped to half the shorter side. For example, w 10, h 4 and radius 6 give r
    // 2, so the short sides become full half circles.
    const double r = std::min({radius, w / 2, h / 2});
    constexpr double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    // Corners go clockwise on screen from the top right. Each arc is joined to the previous one by
    // a straight edge.
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outerRadius, double innerRadius) {
    constexpr double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    for (int i = 0; i < 10; ++i) {
        // There are ten vertices 36 degrees apart, starting straight up (-pi/2, since y grows
        // downward). Even-numbered ones sit on the outer radius and odd-numbered ones on the
        // inner.
        const double angle = -pi / 2 + i * pi / 5;
        const double radius = i % 2 == 0 ? outerRadius : innerRadius;
        // After cairo_new_sub_path, the first line_to only sets the starting point.
        cairo_line_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    cairo_close_path(cr);
}

void ticketPath(cairo_t* cr, double x, double y, double w, double h, double corner, double notch) {
    constexpr double pi = std::numbers::pi;
    const double midY = y + h / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - corner, y + corner, corner, -pi / 2, 0);
    // The notches bite into the ticket, so they run against the outline's direction.
    cairo_arc_negative(cr, x + w, midY, notch, -pi / 2, pi / 2);
    cairo_arc(cr, x + w - corner, y + h - corner, corner, 0, pi / 2);
    cairo_arc(cr, x + corner, y + h - corner, corner, pi / 2, pi);
    // Going from below the centre to above it in the negative direction passes through angle 0, so
    // the left notch also bulges into the ticket.
    cairo_arc_negative(cr, x, midY, notch, pi / 2, -pi / 2);
    cairo_arc(cr, x + corner, y + corner, corner, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// xy holds `count` x,y pairs, which is 2 * count doubles. The first point starts the sub-path, and
// the path is left open for the caller to close or stroke.
void polylinePath(cairo_t* cr, const double* xy, int count) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < count; ++i)
        cairo_line_to(cr, xy[2 * i], xy[2 * i + 1]);
}

void fillRoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgba& c) {
    roundedRectPath(cr, x, y, w, h, radius);
    setColour(cr, c);
    cairo_fill(cr);
}

void strokeRoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius, double lineWidth,
                       const Rgba& c) {
    roundedRectPath(cr, x, y, w, h, radius);
    setColour(cr, c);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

void strokeRound(cairo_t* cr, double lineWidth, const Rgba& c) {
    setColour(cr, c);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Round caps and joins remain set on the context after this stroke and affect later strokes
    // too.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void tick(cairo_t* cr, double x, double y, double w, double h, double lineWidth, const Rgba& c) {
    // The short arm starts 55% of the way down the left edge and meets the long arm at the box
    // bottom, 38% across. The long arm ends at the top-right corner.
    const double points[] = {x, y + h * 0.55, x + w * 0.38, y + h, x + w, y};
    polylinePath(cr, points, 3);
    strokeRound(cr, lineWidth, c);
}

void centredGlyph(cairo_t* cr, const std::string& text, double sizePt, bool bold, double cx, double cy,
                  const Rgba& c) {
    auto layout = makeLayout(cr, text, sizePt, bold);
    PangoRectangle ink;
    // Ink extents rather than logical ones, so centring uses the visible glyph shape instead of
    // its line box. The values are in Pango units and are divided by PANGO_SCALE below.
    pango_layout_get_extents(layout.get(), &ink, nullptr);
    const double inkX = static_cast<double>(ink.x) / PANGO_SCALE;
    const double inkY = static_cast<double>(ink.y) / PANGO_SCALE;
    const double inkW = static_cast<double>(ink.width) / PANGO_SCALE;
    const double inkH = static_cast<double>(ink.height) / PANGO_SCALE;
    cairo_save(cr);
    // Places the layout origin so the ink box centre lands on (cx, cy). For example, ink x 1 and
    // width 8 with cx 10 put the origin at 10 - 1 - 4 = 5.
    cairo_move_to(cr, cx - inkX - inkW / 2, cy - inkY - inkH / 2);
    setColour(cr, c);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

double label(cairo_t* cr, const std::string& text, double sizePt, double x, double y, const Rgba& c) {
    auto layout = makeLayout(cr, text, sizePt, false);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    cairo_save(cr);
    cairo_move_to(cr, x, y);
    setColour(cr, c);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
    // Logical width in user units, converted from Pango units.
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

}  // namespace images
