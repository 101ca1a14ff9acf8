/*
 * Checks how platform font names map onto the one bundled CJK family and which weight each
 * selects, then asks Pango which face fontconfig really loads and checks the font's metrics.
 * resolvedFace is the bridge between the two: it loads a Pango font in the current TextContext and
 * reads back its family and weight.
 */
#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <string>

#include "gfx/Font.h"
#include "gfx/TextContext.h"

namespace gfx {
namespace {

TEST(Font, PlatformNamesKeepTheirWeightInTheOneFamily) {
    struct Case {
        const char* name;
        bool bold;
    };
    // Names with Bold, BoldMT, Medium, Heavy or Black select bold; Light, plain, unknown and empty
    // names stay regular, and every one keeps the requested size.
    for (const Case c :
         {Case{"HelveticaNeue-Bold", true}, Case{"HelveticaNeue", false}, Case{"Helvetica-Bold", true},
          Case{"Arial-BoldMT", true}, Case{"HelveticaNeue-Medium", true}, Case{"Avenir-Heavy", true},
          Case{"Arial-Black", true}, Case{"HelveticaNeue-Light", false}, Case{"Helvetica", false},
          Case{"NoSuchFace", false}, Case{"", false}}) {
        const Font font = Font::named(c.name, 15);
        EXPECT_EQ(font.isBold(), c.bold) << c.name;
        EXPECT_EQ(font.family(), "Noto Sans CJK SC") << c.name;
        EXPECT_EQ(font.pointSize(), 15) << c.name;
    }
    EXPECT_EQ(Font::systemFont(12), Font::named("HelveticaNeue", 12));
    EXPECT_EQ(Font::boldSystemFont(12), Font::named("HelveticaNeue-Bold", 12));
    EXPECT_EQ(Font::systemFont(12).withSize(20).pointSize(), 20);
    EXPECT_EQ(Font::systemFont(-3).pointSize(), 0);  // nonsense sizes do not travel on
}

// The face Pango really picks for a font, as fontconfig resolves it.
std::string resolvedFace(const Font& font, PangoWeight* weight) {
    PangoFontDescription* wanted = font.newPangoDescription();
    PangoFont* loaded = pango_context_load_font(TextContext::current(), wanted);
    pango_font_description_free(wanted);
    // An empty family comes back, with *weight untouched, when Pango loads nothing.
    if (!loaded) return {};
    PangoFontDescription* got = pango_font_describe(loaded);
    // The family string belongs to the description, so it is copied into a std::string before the
    // description is freed below.
    std::string family = pango_font_description_get_family(got);
    *weight = pango_font_description_get_weight(got);
    pango_font_description_free(got);
    g_object_unref(loaded);
    return family;
}

TEST(Font, RegularAndBoldComeFromTheRealCjkFaceWithItsMetrics) {
    PangoWeight weight = PANGO_WEIGHT_NORMAL;
    EXPECT_EQ(resolvedFace(Font::systemFont(17), &weight), "Noto Sans CJK SC");
    EXPECT_EQ(weight, PANGO_WEIGHT_NORMAL);
    EXPECT_EQ(resolvedFace(Font::named("Arial-BoldMT", 17), &weight), "Noto Sans CJK SC");
    EXPECT_EQ(weight, PANGO_WEIGHT_BOLD);

    const Font font = Font::systemFont(17);
    EXPECT_GT(font.ascender(), 12);
    EXPECT_LT(font.ascender(), 22);
    EXPECT_GT(font.descender(), 1);
    EXPECT_LT(font.descender(), 8);
    // Line height must cover ascender plus descender, with 0.01 points of slack.
    EXPECT_GE(font.lineHeight(), font.ascender() + font.descender() - 0.01);
    EXPECT_LT(font.lineHeight(), 30);
    // Metrics are in points and scale with the size.
    EXPECT_NEAR(font.withSize(34).ascender(), 2 * font.ascender(), 0.1);
    EXPECT_NEAR(font.withSize(34).lineHeight(), 2 * font.lineHeight(), 0.1);
}

}  // namespace
}  // namespace gfx
