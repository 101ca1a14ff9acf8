#pragma once

#include <memory>
#include <optional>

#include "reviews/CommentDetail.h"
#include "ui/View.h"

namespace ui {
class Label;
}
class LumoProgressView;
class RatingView;

// The score summary above a reviewed item's reviews: the average score as text and as
// stars, the number of reviews, the count per star number and five bars of the score
// distribution (the top bar for five stars). Made from the layout file "HeadView".
class HeadView : public ui::View {
public:
    static constexpr double kBarLength = 100;

    // The layout file's first top-level object; a bare header made in code when the file
    // cannot be loaded.
    static std::shared_ptr<HeadView> loadView();

    void awakeFromNib() override;
    void addProgress();
    void setCountList(const CommentDetail& m);
    const std::optional<CommentDetail>& countList() const { return countList_; }

    // The bar of the star count n (1 to 5), null for any other n.
    std::shared_ptr<LumoProgressView> barForStars(int n) const;
    // The whole points of a bar's width as the summary gives it: the digits before the
    // decimal point of the value printed with six decimals (62.5 gives 62, 0.9 gives 0);
    // NaN and infinities give 0.
    static int barPoints(float width);

    std::weak_ptr<ui::Label> scoreLabel;
    std::weak_ptr<RatingView> startView;
    std::weak_ptr<ui::Label> start5Label, start4Label, start3Label, start2Label, start1Label;
    std::weak_ptr<ui::Label> sumLabel;
    std::weak_ptr<ui::Label> scoresStrLabel;

    static void registerClass();

private:
    std::shared_ptr<ui::Label> starLabel(int n) const;

    std::optional<CommentDetail> countList_;
    bool barsAdded_ = false;
};
