#pragma once

#include <string>

typedef struct _PangoFontDescription PangoFontDescription;

namespace gfx {

// A font of a size in points. Every face maps to Noto Sans CJK SC (regular or bold), so
// Chinese and Latin text share one look; the platform's named faces ("HelveticaNeue-Bold",
// "HelveticaNeue", "Helvetica-Bold" ...) keep their weight.
class Font {
public:
    enum class Weight { Regular, Bold };

    Font() = default;
    Font(std::string family, double pointSize, Weight weight);

    static Font systemFont(double size);
    static Font boldSystemFont(double size);
    // A named face of the platform; unknown names give the system font, bold when the
    // name says so ("-Bold", "Medium", "Heavy").
    static Font named(const std::string& name, double size);

    const std::string& family() const { return family_; }
    double pointSize() const { return pointSize_; }
    Weight weight() const { return weight_; }
    bool isBold() const { return weight_ == Weight::Bold; }
    Font withSize(double size) const { return Font(family_, size, weight_); }

    // Line metrics in points, from the real face.
    double ascender() const;
    double descender() const;  // positive, below the baseline
    double lineHeight() const;

    // A new description with an absolute size (caller frees with pango_font_description_free).
    PangoFontDescription* newPangoDescription() const;

    friend bool operator==(const Font& a, const Font& b) {
        return a.family_ == b.family_ && a.pointSize_ == b.pointSize_ && a.weight_ == b.weight_;
    }

private:
    std::string family_ = "Noto Sans CJK SC";
    double pointSize_ = 17;
    Weight weight_ = Weight::Regular;
};

}  // namespace gfx
