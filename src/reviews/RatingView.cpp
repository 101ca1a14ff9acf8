/*
 * Draws a five-star rating and optionally takes it from touches. setImagesDeselected must come
 * first: it loads the images, sizes one cell to the largest of them, replaces any earlier stars
 * with five unlit ones side by side and resizes the view to five cells. displayRating swaps each
 * star's image, stores the rating in half steps and tells the delegate. When touches are enabled,
 * each touch becomes a rating from its x position.
 */
#include "reviews/RatingView.h"

#include <algorithm>
#include <cmath>

#include "gfx/Image.h"
#include "reviews/RatingViewDelegate.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Touch.h"

void RatingView::registerClass() {
    ui::ClassRegistrar<RatingView>("View");
}

void RatingView::setImagesDeselected(const std::string& deselectedName,
                                     const std::optional<std::string>& partlySelectedName,
                                     const std::string& fullSelectedName, bool touch,
                                     const std::shared_ptr<RatingViewDelegate>& delegate) {
    unselectedImage = gfx::Image::named(deselectedName);
    // Without a half-lit name the unlit image is used, so half steps show as unlit stars.
    partlySelectedImage = partlySelectedName ? gfx::Image::named(*partlySelectedName) : unselectedImage;
    fullySelectedImage = gfx::Image::named(fullSelectedName);
    viewDelegate = delegate;
    canTouch = touch;

    height = 0;
    width = 0;
    for (const auto& image : {fullySelectedImage, partlySelectedImage, unselectedImage}) {
        // Missing images are skipped; if all three are missing, the cell is 0 by 0 and touches are
        // ignored.
        if (!image) continue;
        height = std::max(height, static_cast<float>(image->size().height));
        width = std::max(width, static_cast<float>(image->size().width));
    }
    starRating = lastRating = 0;

    // Old stars are removed first, so a second set-up does not stack a new row on the old one.
    for (auto* star : {&s1, &s2, &s3, &s4, &s5}) {
        if (*star) (*star)->removeFromSuperview();
    }
    int k = 0;
    for (auto* star : {&s1, &s2, &s3, &s4, &s5}) {
        *star = std::make_shared<ui::ImageView>(unselectedImage);
        (*star)->setFrame({double(k) * width, 0, width, height});
        (*star)->setUserInteractionEnabled(false);
        addSubview(*star);
        ++k;
    }
    const gfx::Rect f = frame();
    // The origin stays, and the view becomes exactly five cells wide and one cell high.
    setFrame({f.x(), f.y(), 5.0 * width, double(height)});
}

void RatingView::displayRating(float r) {
    if (std::isnan(r)) r = 0;  // a score that is no number shows and stores none
    int k = 1;
    for (auto* star : {&s1, &s2, &s3, &s4, &s5}) {
        if (*star) {
            std::shared_ptr<const gfx::Image> image = unselectedImage;
            // A rating of 3.6 lights stars 1 to 3 fully, star 4 half (3.6 is at least 3.5) and
            // leaves star 5 unlit, then stores floor(7.2) / 2 = 3.5.
            if (r >= k - 0.5f) image = partlySelectedImage;
            if (r >= k) image = fullySelectedImage;
            (*star)->setImage(image);
        }
        ++k;
    }
    float stored = r;
    if (r >= 5) {
        stored = 5;
    } else if (r >= 0) {
        stored = std::floor(r * 2) / 2;
    }
    starRating = lastRating = stored;
    // The delegate is told on every display, whether it comes from touch or from code.
    if (auto delegate = viewDelegate.lock()) delegate->ratingChanged2(tag(), stored);
}

void RatingView::touchAt(const ui::TouchSet& touches) {
    if (touches.empty() || !(width > 0)) return;
    const double x = touches.front()->locationInView(this).x;
    float r = static_cast<float>(x / width);
    // Past four and a half cells the rating is a full 5; with 20-point cells, x 95 gives 5 and x
    // 50 gives 2.5.
    if (x > 4.5 * width) r = 5;
    // A touch outside 0 to 5 or equal to the last stored rating leaves the stars alone.
    if (r < 0 || r > 5 || r == lastRating) return;
    displayRating(r);
}

void RatingView::touchesBegan(const ui::TouchSet& touches) {
    // When touches are off, they go on to the base view.
    if (!canTouch) return ui::View::touchesBegan(touches);
    touchAt(touches);
}

void RatingView::touchesMoved(const ui::TouchSet& touches) {
    if (!canTouch) return ui::View::touchesMoved(touches);
    touchAt(touches);
}

void RatingView::touchesEnded(const ui::TouchSet& touches) {
    if (!canTouch) return ui::View::touchesEnded(touches);
    touchAt(touches);
}
