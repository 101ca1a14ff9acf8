/*
 * Gives each thread one Pango context, made lazily: current() keeps it in a thread_local holder
 * whose destructor releases it when the thread exits, and makeContext() sets its language and
 * Cairo font options before it is first returned.
 */
#include "gfx/TextContext.h"

#include <pango/pangocairo.h>

namespace gfx {

namespace {

struct ThreadContext {
    PangoContext* context = nullptr;
    ~ThreadContext() {
        if (context) g_object_unref(context);
    }
};

PangoContext* makeContext() {
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    pango_context_set_language(context, pango_language_from_string("zh-cn"));
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    // The context keeps its own copy of the options, so the local set can be destroyed at once.
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    return context;
}

}  // namespace

PangoContext* TextContext::current() {
    thread_local ThreadContext holder;
    if (!holder.context) holder.context = makeContext();
    return holder.context;
}

}  // namespace gfx
