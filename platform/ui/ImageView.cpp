/*
 * Draws an image view's current image (the highlighted one while highlighted, if set) into the
 * rectangle imageRect derives from the content mode, the image size and the bounds. Every
 * constructor turns user interaction off, and the image constructor sizes the frame to the image.
 */
#include "ui/ImageView.h"

#include <algorithm>

#include "gfx/Canvas.h"

namespace ui {

ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(const gfx::Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(std::shared_ptr<const gfx::Image> image) : image_(std::move(image)) {
    setUserInteractionEnabled(false);
    if (image_) setFrame({{0, 0}, image_->size()});
}

std::shared_ptr<const gfx::Image> ImageView::currentImage() const {
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

gfx::Size ImageView::sizeThatFits(gfx::Size /*size*/) const {
    const auto image = currentImage();
    return image ? image->size() : gfx::Size{};
}

gfx::Rect ImageView::imageRect(ContentMode mode, gfx::Size s, const gfx::Rect& b) {
    const double w = s.width, h = s.height;
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw: return b;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            // An image with no area cannot be scaled, so it is given the bounds.
            if (w <= 0 || h <= 0) return b;
            const double fx = b.width() / w, fy = b.height() / h;
            // Fit takes the smaller factor so the whole image shows; fill takes the larger so the
            // bounds are covered. A 100 x 50 image in 0,0 200 x 200 bounds has factors 2 and 4:
            // fit gives 200 x 100 at y 50, fill gives 400 x 200 at x -100.
            const double f = mode == ContentMode::ScaleAspectFit ? std::min(fx, fy) : std::max(fx, fy);
            return {b.midX() - w * f / 2, b.midY() - h * f / 2, w * f, h * f};
        }
        // The remaining modes keep the image's own size and only place it against the bounds'
        // center or edges.
        case ContentMode::Center: return {b.midX() - w / 2, b.midY() - h / 2, w, h};
        case ContentMode::Top: return {b.midX() - w / 2, b.minY(), w, h};
        case ContentMode::Bottom: return {b.midX() - w / 2, b.maxY() - h, w, h};
        case ContentMode::Left: return {b.minX(), b.midY() - h / 2, w, h};
        case ContentMode::Right: return {b.maxX() - w, b.midY() - h / 2, w, h};
        case ContentMode::TopLeft: return {b.minX(), b.minY(), w, h};
        case ContentMode::TopRight: return {b.maxX() - w, b.minY(), w, h};
        case ContentMode::BottomLeft: return {b.minX(), b.maxY() - h, w, h};
        case ContentMode::BottomRight: return {b.maxX() - w, b.maxY() - h, w, h};
    }
    // Reached only for a mode value outside the listed cases.
    return b;
}

void ImageView::draw(gfx::Canvas& canvas) {
    const auto image = currentImage();
    if (!image) return;
    const gfx::Rect dest = imageRect(contentMode(), image->size(), bounds());
    if (dest.isEmpty()) return;
    // An image larger than the view spills over it unless the view clips to its bounds.
    canvas.drawImage(*image, dest);
}

}  // namespace ui
