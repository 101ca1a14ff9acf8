#pragma once

#include <memory>
#include <string>

namespace gfx {
class Image;
}

// Stretchable images from the bundle.
class ImageWend {
public:
    ImageWend() = delete;
    // The named image with caps at half its width and height.
    static std::shared_ptr<const gfx::Image> resizedImage(const std::string& name);
    // Left cap = width x xPos, top cap = height x yPos, each truncated to whole points.
    static std::shared_ptr<const gfx::Image> resizedImage(const std::string& name, double xPos, double yPos);
};
