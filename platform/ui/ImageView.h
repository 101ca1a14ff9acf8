#pragma once

#include <memory>

#include "gfx/Image.h"
#include "ui/View.h"

namespace ui {

// Shows an image laid out by the content mode (default scale to fill). Takes no touches by
// default. sizeThatFits gives the image's size.
class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const gfx::Rect& frame);
    explicit ImageView(std::shared_ptr<const gfx::Image> image);

    const std::shared_ptr<const gfx::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<const gfx::Image> image) { image_ = std::move(image); }
    const std::shared_ptr<const gfx::Image>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<const gfx::Image> image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on) { highlighted_ = on; }
    // The image shown now.
    std::shared_ptr<const gfx::Image> currentImage() const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Canvas& canvas) override;

    // Where an image of `imageSize` goes in `bounds` for a content mode.
    static gfx::Rect imageRect(ContentMode mode, gfx::Size imageSize, const gfx::Rect& bounds);

    // What an image loader keeps on the view while its image is on the way: released with
    // the view (or replaced by the next one), which tells the loader the view no longer waits.
    void setPendingLoad(std::shared_ptr<void> ticket) { pendingLoad_ = std::move(ticket); }

private:
    std::shared_ptr<const gfx::Image> image_;
    std::shared_ptr<const gfx::Image> highlightedImage_;
    bool highlighted_ = false;
    std::shared_ptr<void> pendingLoad_;
};

}  // namespace ui
