#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/View.h"

namespace gfx {
class Image;
}
namespace ui {
class ImageView;
}
class RatingViewDelegate;

// A score from 0 to 5 as five stars in half-star steps; optionally set by touch. It shows
// nothing until set up, which also sizes it to five star cells.
class RatingView : public ui::View {
public:
    using ui::View::View;

    // One-time set-up: the images of an unlit, a half-lit (none: the unlit one) and a lit
    // star; whether touches set the rating; who is told of new ratings (kept weakly).
    void setImagesDeselected(const std::string& deselectedName,
                             const std::optional<std::string>& partlySelectedName,
                             const std::string& fullSelectedName, bool canTouch,
                             const std::shared_ptr<RatingViewDelegate>& delegate);
    // Lights star k fully for r >= k and half for r >= k - 0.5, and stores r in half steps
    // (the largest multiple of 0.5 not above it; 5 for anything above 5; a negative r as it is).
    void displayRating(float r);
    float rating() const { return starRating; }

    void touchesBegan(const ui::TouchSet& touches) override;
    void touchesMoved(const ui::TouchSet& touches) override;
    void touchesEnded(const ui::TouchSet& touches) override;

    std::shared_ptr<const gfx::Image> unselectedImage;
    std::shared_ptr<const gfx::Image> partlySelectedImage;
    std::shared_ptr<const gfx::Image> fullySelectedImage;
    std::weak_ptr<RatingViewDelegate> viewDelegate;
    bool canTouch = false;
    // The size of one star cell: the largest of the three images.
    float width = 0, height = 0;
    float starRating = 0;
    float lastRating = 0;
    std::shared_ptr<ui::ImageView> s1, s2, s3, s4, s5;

    static void registerClass();

private:
    void touchAt(const ui::TouchSet& touches);
};
