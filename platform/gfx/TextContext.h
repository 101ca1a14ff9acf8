#pragma once

typedef struct _PangoContext PangoContext;

namespace gfx {

// The Pango context that every font metric and text layout of one thread uses: made once
// per thread (Pango's font maps are per thread) on its first use and kept until the thread
// ends. Language "zh-cn", so that Chinese text takes the Simplified Chinese glyphs; metric
// hinting off and unrounded glyph positions, so that a layout measures the same at every
// scale it is drawn at. Measuring needs no surface.
class TextContext {
public:
    static PangoContext* current();
};

}  // namespace gfx
