#pragma once

#include <memory>
#include <string>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/View.h"

namespace ui {
class Label;
}

// A rounded bar: a track with a fill whose width is given in points, each carrying the same
// centred text in the other's colour, so the part of the text over the fill reads in the
// track colour and the rest in the fill colour. A frame change makes the fill as wide as
// the bar again until the next setProgress().
class LumoProgressView : public ui::View {
public:
    LumoProgressView();
    explicit LumoProgressView(const gfx::Rect& frame);

    // The platform's own, then lumoFrame(). A size change made any other way (the superview's
    // autoresizing) lays the bar out the same.
    void setFrame(const gfx::Rect& frame);
    void lumoInit();
    void lumoFrame(const gfx::Rect& frame);

    // The fill becomes `p` points wide (the bar's height high). NaN and infinities count as
    // 0, and the fill stays within [0, the bar's width].
    void setProgress(double p);
    double progress() const { return progress_; }
    void setNoColor(const gfx::Color& color);
    void setPrsColor(const gfx::Color& color);
    void setText(const std::string& text);
    void setTextFont(const gfx::Font& font);
    void setBorderWidth(long width);

    std::shared_ptr<ui::View> twoView;
    std::shared_ptr<ui::Label> twoLabel;
    std::shared_ptr<ui::View> oneView;
    std::shared_ptr<ui::Label> oneLabel;

protected:
    void boundsSizeChanged(gfx::Size oldSize) override;

private:
    double progress_ = 0;
    bool settingFrame_ = false;
};
