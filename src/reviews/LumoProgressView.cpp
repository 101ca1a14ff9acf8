/*
 * Builds a two-layer progress bar. lumoInit adds the track view with its label, then the fill view
 * clipping its own label, in that order, so the fill and its text draw over the track's. lumoFrame
 * sizes all four to the bar and makes the fill full width, while setProgress narrows only the
 * fill, so the fill clips its label at the boundary.
 */
#include "reviews/LumoProgressView.h"

#include <algorithm>
#include <cmath>

#include "ui/Label.h"

LumoProgressView::LumoProgressView() : LumoProgressView(gfx::Rect{}) {}

LumoProgressView::LumoProgressView(const gfx::Rect& frame) : ui::View(frame) {
    lumoInit();
    lumoFrame(frame);
}

void LumoProgressView::setFrame(const gfx::Rect& frame) {
    // The flag stops the size-change hook run by the base setFrame from laying out too, since
    // lumoFrame follows anyway.
    settingFrame_ = true;
    ui::View::setFrame(frame);
    settingFrame_ = false;
    lumoFrame(frame);
}

void LumoProgressView::boundsSizeChanged(gfx::Size /*oldSize*/) {
    // oneView is null until lumoInit has run, so a size change made while the base class is being
    // built is skipped.
    if (!settingFrame_ && oneView) lumoFrame(frame());
}

void LumoProgressView::lumoInit() {
    layer().setBorderWidth(0);
    twoView = std::make_shared<ui::View>();
    twoView->setClipsToBounds(true);
    addSubview(twoView);
    twoLabel = std::make_shared<ui::Label>();
    twoLabel->setTextAlignment(ui::TextAlignment::Center);
    twoLabel->layer().setMasksToBounds(true);
    twoLabel->setBackgroundColor(gfx::Color::clear());
    addSubview(twoLabel);
    oneView = std::make_shared<ui::View>();
    oneView->setClipsToBounds(true);
    addSubview(oneView);
    oneLabel = std::make_shared<ui::Label>();
    oneLabel->setTextAlignment(ui::TextAlignment::Center);
    oneLabel->layer().setMasksToBounds(true);
    oneLabel->layer().setCornerRadius(2);
    oneLabel->setBackgroundColor(gfx::Color::clear());
    oneView->addSubview(oneLabel);
}

void LumoProgressView::lumoFrame(const gfx::Rect& frame) {
    const double w = frame.width(), h = frame.height();
    layer().setCornerRadius(h / 6);
    oneView->setFrame({0, 0, w, h});
    oneView->layer().setCornerRadius(h / 6);
    oneLabel->setFrame({0, 0, w, h});
    twoView->setFrame({0, 0, w, h});
    twoLabel->setFrame({0, 0, w, h});
    // The stored progress matches the fill, which lumoFrame has just made as wide as the bar.
    progress_ = w;
}

void LumoProgressView::setProgress(double p) {
    const double width = bounds().width();
    if (!std::isfinite(p)) p = 0;
    // For a bar 100 wide, 150 gives 100 and -5 gives 0; a bar of zero or negative width always
    // gets 0.
    p = std::clamp(p, 0.0, std::max(0.0, width));
    progress_ = p;
    oneView->setFrame({0, 0, p, bounds().height()});
}

void LumoProgressView::setNoColor(const gfx::Color& color) {
    oneLabel->setTextColor(color);
    // The track's corner radius is fixed at 6 here, whatever the bar's height.
    twoView->layer().setCornerRadius(6);
    twoView->setBackgroundColor(color);
}

void LumoProgressView::setPrsColor(const gfx::Color& color) {
    layer().setBorderColor(color);
    twoLabel->setTextColor(color);
    oneView->setBackgroundColor(color);
}

void LumoProgressView::setText(const std::string& text) {
    oneLabel->setText(text);
    twoLabel->setText(text);
}

void LumoProgressView::setTextFont(const gfx::Font& font) {
    oneLabel->setFont(font);
    twoLabel->setFont(font);
}

void LumoProgressView::setBorderWidth(long width) {
    layer().setBorderWidth(static_cast<double>(width));
}
