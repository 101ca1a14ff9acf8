/*
 * Loads the score summary and fills it from a review detail. Loading adds five progress bars
 * tagged 0 to 4 from the top, sets up the stars once and colours the score. setCountList writes
 * the average, the total and each star count, and sets the bar of n stars, found by tag, to a
 * width in points.
 */
#include "reviews/HeadView.h"

#include <cmath>

#include "base/Text.h"
#include "core/MyTool.h"
#include "reviews/LumoProgressView.h"
#include "reviews/RatingView.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/LayoutLoader.h"

void HeadView::registerClass() {
    ui::ClassRegistrar<HeadView>("View")
        .outlet("scoreLabel", &HeadView::scoreLabel)
        .outlet("startView", &HeadView::startView)
        .outlet("start5Label", &HeadView::start5Label)
        .outlet("start4Label", &HeadView::start4Label)
        .outlet("start3Label", &HeadView::start3Label)
        .outlet("start2Label", &HeadView::start2Label)
        .outlet("start1Label", &HeadView::start1Label)
        .outlet("sumLabel", &HeadView::sumLabel)
        .outlet("scoresStrLabel", &HeadView::scoresStrLabel);
}

std::shared_ptr<HeadView> HeadView::loadView() {
    auto view = ui::LayoutLoader::loadNibNamed("HeadView", nullptr).first<HeadView>();
    if (!view) {
        view = std::make_shared<HeadView>();
        view->setFrame({0, 0, 320, 125});
        // The layout loader is what calls awakeFromNib, so a header made in code calls it itself
        // to get its bars and stars.
        view->awakeFromNib();
    }
    return view;
}

void HeadView::awakeFromNib() {
    ui::View::awakeFromNib();
    addProgress();
    if (auto stars = startView.lock()) {
        // The stars are set up only when the first star is still missing, so a second awakening
        // keeps the existing ones.
        if (!stars->s1)
            stars->setImagesDeselected("star", std::string("star_half"), "star_score", false, nullptr);
        stars->displayRating(0);
    }
    if (auto score = scoreLabel.lock()) score->setTextColor(MyTool::colorWithHexString("ff7800"));
}

void HeadView::addProgress() {
    if (barsAdded_) return;  // the header has exactly five bars
    barsAdded_ = true;
    const auto caption = scoresStrLabel.lock();
    // The bars start 30 points right of the caption's right edge, or at x 30 when the caption is
    // gone.
    const double x = (caption ? caption->frame().x() + caption->frame().width() : 0) + 30;
    for (int t = 0; t < 5; ++t) {
        // Rows are 20 points apart from y 15, so tag 0 sits at 15 and tag 4 at 95.
        auto bar = std::make_shared<LumoProgressView>(gfx::Rect{x, 15.0 + 20.0 * t, kBarLength, 15});
        bar->setProgress(0);
        bar->setNoColor(gfx::Color::white(0.5));
        bar->setPrsColor(MyTool::colorWithHexString("ff7800"));
        addSubview(bar);
        bar->setTag(t);
    }
}

std::shared_ptr<LumoProgressView> HeadView::barForStars(int n) const {
    if (n < 1 || n > 5) return nullptr;
    for (const auto& child : subviews()) {
        auto bar = std::dynamic_pointer_cast<LumoProgressView>(child);
        // Tag 5 - n puts five stars on tag 0 at the top and one star on tag 4 at the bottom.
        if (bar && bar->tag() == 5 - n) return bar;
    }
    return nullptr;
}

int HeadView::barPoints(float width) {
    if (!std::isfinite(width)) return 0;
    return base::intValue(base::format("%f", static_cast<double>(width)));
}

std::shared_ptr<ui::Label> HeadView::starLabel(int n) const {
    switch (n) {
        case 5:
            return start5Label.lock();
        case 4:
            return start4Label.lock();
        case 3:
            return start3Label.lock();
        case 2:
            return start2Label.lock();
        case 1:
            return start1Label.lock();
        default:
            return nullptr;
    }
}

void HeadView::setCountList(const CommentDetail& m) {
    countList_ = m;
    MyTool::showText(scoreLabel, m.buy_dp_avg);
    if (auto sum = sumLabel.lock()) sum->setText(base::format("%d", m.buy_dp_sum));
    if (auto stars = startView.lock()) stars->displayRating(base::floatValue(m.buy_dp_avg));
    for (int n = 5; n >= 1; --n) {
        if (auto label = starLabel(n)) label->setText(base::format("%d", m.starCount(n)));
        // The bars are 100 points long and setProgress clamps, so a width of 150 fills a bar and a
        // negative one empties it.
        if (auto bar = barForStars(n)) bar->setProgress(barPoints(m.starWidth(n)));
    }
}
