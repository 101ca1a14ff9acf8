/*
 * Loads bundle images and turns them into stretchable images whose cap insets are fractions of the
 * image size.
 */
#include "core/ImageWend.h"

#include "gfx/Image.h"

std::shared_ptr<const gfx::Image> ImageWend::resizedImage(const std::string& name) {
    return resizedImage(name, 0.5, 0.5);
}

std::shared_ptr<const gfx::Image> ImageWend::resizedImage(const std::string& name, double xPos, double yPos) {
    auto image = gfx::Image::named(name);
    if (!image) return nullptr;
    // A 30 by 20 image at 0.5, 0.5 gets caps of 15 and 10.
    const int left = static_cast<int>(image->size().width * xPos);
    const int top = static_cast<int>(image->size().height * yPos);
    return image->stretchable(left, top);
}
