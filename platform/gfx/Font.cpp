/*
 * Font keeps a requested family name, size and weight, but every description it builds for Pango
 * uses one fixed family, so only size and a bold-or-regular weight reach the renderer. named()
 * picks the weight from words in the face name. Ascender, descender and line height come from
 * Pango metrics for TextContext::current(). They are cached per thread by size and weight, so each
 * pair is measured once per thread.
 */
#include "gfx/Font.h"

#include <pango/pango.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <utility>

#include "gfx/TextContext.h"

namespace gfx {

namespace {

const char* const kFamily = "Noto Sans CJK SC";

struct Metrics {
    double ascent = 0, descent = 0, height = 0;
};

// Metrics of this thread's fonts by size (in Pango units) and weight.
const Metrics& metricsOf(const Font& font) {
    thread_local std::map<std::pair<int, bool>, Metrics> cache;
    // The size key is in Pango units: 17 points becomes 17408. Sizes less than 1/1024 point apart
    // share an entry.
    const std::pair<int, bool> key{static_cast<int>(std::lround(font.pointSize() * PANGO_SCALE)),
                                   font.isBold()};
    // std::map never moves its elements, so the returned reference stays valid as more entries are
    // added.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    PangoFontDescription* description = font.newPangoDescription();
    PangoFontMetrics* m = pango_context_get_metrics(TextContext::current(), description, nullptr);
    Metrics metrics;
    metrics.ascent = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE);
    metrics.descent = pango_font_metrics_get_descent(m) / double(PANGO_SCALE);
    metrics.height = pango_font_metrics_get_height(m) / double(PANGO_SCALE);
    // When the face reports no height, ascent plus descent stands in for it.
    if (metrics.height <= 0) metrics.height = metrics.ascent + metrics.descent;
    pango_font_metrics_unref(m);
    pango_font_description_free(description);
    return cache.emplace(key, metrics).first->second;
}

// Lowercases ASCII only, so `word` must be given in lower case.
bool containsNoCase(const std::string& text, const char* word) {
    std::string lower(text.size(), '\0');
    std::transform(text.begin(), text.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(word) != std::string::npos;
}

}  // namespace

Font::Font(std::string family, double pointSize, Weight weight)
    : family_(std::move(family)),
      pointSize_(std::isfinite(pointSize) && pointSize > 0 ? pointSize : 0),
      weight_(weight) {}

Font Font::systemFont(double size) {
    return Font(kFamily, size, Weight::Regular);
}

Font Font::boldSystemFont(double size) {
    return Font(kFamily, size, Weight::Bold);
}

Font Font::named(const std::string& name, double size) {
    // "HelveticaNeue-Bold", "Helvetica-Bold", "Arial-BoldMT", "HelveticaNeue-Medium",
    // "Avenir-Heavy", "Futura-CondensedExtraBold", "Arial-Black" ... keep their weight.
    for (const char* heavy : {"bold", "medium", "heavy", "black"}) {
        if (containsNoCase(name, heavy)) return boldSystemFont(size);
    }
    return systemFont(size);
}

double Font::ascender() const {
    return metricsOf(*this).ascent;
}

double Font::descender() const {
    return metricsOf(*this).descent;
}

double Font::lineHeight() const {
    return metricsOf(*this).height;
}

PangoFontDescription* Font::newPangoDescription() const {
    PangoFontDescription* description = pango_font_description_new();
    // family_ is not used here; only weight and size vary between descriptions.
    pango_font_description_set_family(description, kFamily);  // every face is drawn in the one family
    pango_font_description_set_weight(description, isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // Absolute: one unit is one point of the layout, whatever Pango's resolution.
    pango_font_description_set_absolute_size(description, std::max(pointSize_, 0.5) * PANGO_SCALE);
    return description;
}

}  // namespace gfx
