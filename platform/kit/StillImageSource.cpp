/*
 * Turns a picture file into camera frames: load() decodes it onto white paper, holdUp() places it
 * into the view's scan window on a dark surround, and frameOf() makes the grey frame in the
 * camera's orientation with the colour picture as preview. open() keeps the upright picture and
 * composes frame_ under mutex_, and setViewport() composes it again whenever the view changes.
 * nextFrame() hands out that same frame at most once per interval, and close() drops both the
 * picture and the frame.
 */
#include "kit/StillImageSource.h"

#include <stb_image.h>

#include <algorithm>

#include "base/Log.h"
#include "base/Text.h"
#include "gfx/Image.h"
#include "kit/ScanGeometry.h"

namespace kit {

// An interval under 1 ms is raised to 1 ms, so nextFrame() always moves the due time forward.
StillImageSource::StillImageSource(std::string path, std::chrono::milliseconds interval)
    : path_(std::move(path)),
      interval_(interval < std::chrono::milliseconds(1) ? std::chrono::milliseconds(1) : interval) {}

namespace {

constexpr std::uint8_t kSurround = 40;

// Over white paper: what a pixel of `alpha` coverage shows.
std::uint8_t onPaper(unsigned value, unsigned alpha) {
    // Blends against white with rounding. At alpha 255 a value of 100 stays 100, and any value at
    // alpha 0 gives 255. The +127 rounds the division to the nearest step.
    return static_cast<std::uint8_t>((value * alpha + 255u * (255u - alpha) + 127u) / 255u);
}

}  // namespace

std::optional<StillImageSource::Picture> StillImageSource::load(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<Picture> {
        if (error) *error = "cannot read image " + path + ": " + why;
        return std::nullopt;
    };
    int width = 0, height = 0, channels = 0;
    // stbi_info reads only the header, so an oversized picture is refused before any decoding.
    if (!stbi_info(path.c_str(), &width, &height, &channels)) return fail(stbi_failure_reason());
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return fail(base::format("size %dx%d is not supported", width, height));
    // Asking for 4 channels makes stb_image expand grey, grey-alpha and RGB files to RGBA, so the
    // loop below can always read an alpha byte.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) return fail(stbi_failure_reason());
    Picture picture;
    picture.width = width;
    picture.height = height;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    picture.rgb.resize(3 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned alpha = data[4 * i + 3];
        for (std::size_t c = 0; c < 3; ++c) picture.rgb[3 * i + c] = onPaper(data[4 * i + c], alpha);
    }
    stbi_image_free(data);
    return picture;
}

std::optional<GreyFrame> StillImageSource::loadGrey(const std::string& path, std::string* error) {
    auto picture = load(path, error);
    if (!picture) return std::nullopt;
    GreyFrame frame = frameOf(*picture);
    // frameOf turns the grey into the camera's orientation, and toScreenOrientation turns it back,
    // so the result is in the screen's orientation.
    return toScreenOrientation(frame);
}

GreyFrame StillImageSource::frameOf(const Picture& upright) {
    GreyFrame grey = GreyFrame::filled(upright.width, upright.height, 0);
    // A picture whose buffer does not match its size yields an empty frame.
    if (!upright.isValid()) return {};
    for (std::size_t i = 0; i < grey.pixels.size(); ++i) {
        const unsigned r = upright.rgb[3 * i], g = upright.rgb[3 * i + 1], b = upright.rgb[3 * i + 2];
        // The weights 77, 150 and 29 add up to 256, so the shift divides by 256 with rounding:
        // white (255, 255, 255) gives (256·255 + 128) >> 8 = 255.
        grey.pixels[i] = static_cast<std::uint8_t>((77 * r + 150 * g + 29 * b + 128) >> 8);
    }
    GreyFrame frame = fromScreenOrientation(grey);
    frame.preview = gfx::Image::fromRgb(upright.rgb.data(), upright.width, upright.height, 3 * upright.width);
    return frame;
}

std::optional<std::string> StillImageSource::open() {
    clearInterrupt();
    std::string error;
    // The file is decoded before the lock is taken, so a slow decode never blocks nextFrame() or
    // setViewport(). A failure leaves any earlier picture and frame in place.
    auto upright = load(path_, &error);
    if (!upright) {
        base::logWarning("camera: " + error);
        return error;
    }
    std::lock_guard lock(mutex_);
    upright_ = std::move(upright);
    compose();
    // A due time of now makes the first nextFrame() after open() return at once.
    due_ = std::chrono::steady_clock::now();
    return std::nullopt;
}

void StillImageSource::setViewport(const Viewport& viewport) {
    std::lock_guard lock(mutex_);
    // A view without size clears the viewport, so frames go back to the whole picture at its own
    // size.
    if (viewport.width <= 0 || viewport.height <= 0) {
        viewport_.reset();
    } else {
        viewport_ = viewport;
    }
    // Before open() there is nothing to compose; the viewport is kept and used when open()
    // composes.
    if (upright_) compose();
}

void StillImageSource::compose() {
    // Each composition makes a new shared frame instead of changing the old one, so frames already
    // returned by nextFrame() stay as they were.
    frame_ =
        std::make_shared<const GreyFrame>(frameOf(viewport_ ? holdUp(*upright_, *viewport_) : *upright_));
}

StillImageSource::Picture StillImageSource::holdUp(const Picture& picture, const Viewport& viewport) {
    Picture out;
    if (viewport.width <= 0 || viewport.height <= 0 || viewport.width > kMaxSide ||
        viewport.height > kMaxSide) {
        // An unusable viewport gives an empty picture, from which frameOf makes an empty frame.
        return out;
    }
    out.width = viewport.width;
    out.height = viewport.height;
    out.rgb.assign(3 * static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), kSurround);
    // Without a valid picture the view shows only the surround.
    if (!picture.isValid()) return out;
    // The window, else the middle of the crop turned to the screen: frame x runs along the
    // screen's height, frame y across its width from the right.
    double left = viewport.window.x, top = viewport.window.y;
    double boxW = viewport.window.width, boxH = viewport.window.height;
    if (viewport.window.isEmpty()) {
        // The crop is given in frame coordinates, so it is mapped onto a frame as many pixels wide
        // as the view is high. Example: a 100×200 view with the crop at x 20, y 10, 160 wide and
        // 80 high gives top 20, left 100 − 90 = 10 and a box of 80 × 160.
        const PixelRect inFrame = scanCropToPixels(viewport.crop, out.height, out.width);
        top = inFrame.x;
        left = out.width - (inFrame.y + inFrame.height);
        boxW = inFrame.height;
        boxH = inFrame.width;
    }
    if (boxW <= 0 || boxH <= 0) return out;
    // A little margin inside the window keeps the code's quiet zone in the scanned area.
    const double fit = 0.9 * std::min(boxW / picture.width, boxH / picture.height);
    const double w = picture.width * fit, h = picture.height * fit;
    const double x0 = left + (boxW - w) / 2, y0 = top + (boxH - h) / 2;
    // Rows and columns are clipped to the view, so a window reaching past its edges never writes
    // outside out.rgb.
    for (int y = std::max(0, static_cast<int>(y0)); y < std::min(out.height, static_cast<int>(y0 + h)); ++y) {
        // Nearest-neighbour sampling maps each view pixel back through fit to a source pixel. The
        // result is clamped so that rounding at the far edge stays inside the picture.
        const int sy = std::clamp(static_cast<int>((y - y0) / fit), 0, picture.height - 1);
        for (int x = std::max(0, static_cast<int>(x0)); x < std::min(out.width, static_cast<int>(x0 + w));
             ++x) {
            const int sx = std::clamp(static_cast<int>((x - x0) / fit), 0, picture.width - 1);
            const std::size_t from =
                3 * (static_cast<std::size_t>(sy) * picture.width + static_cast<std::size_t>(sx));
            const std::size_t to =
                3 * (static_cast<std::size_t>(y) * out.width + static_cast<std::size_t>(x));
            std::copy_n(picture.rgb.begin() + static_cast<std::ptrdiff_t>(from), 3,
                        out.rgb.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    return out;
}

std::shared_ptr<const GreyFrame> StillImageSource::nextFrame(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    // Before open() or after close() there is no frame to wait for.
    if (!frame_) return nullptr;
    const auto due = due_;
    const auto reached = [due] { return std::chrono::steady_clock::now() >= due; };
    // The wait ends at the due time or at the deadline, whichever comes first. If the due time is
    // not reached, or close() dropped the frame while waiting, nothing is returned.
    if (!waitUntil(lock, std::min(due, deadline), reached) || !frame_) return nullptr;
    // The next due time keeps the rhythm but never lies in the past, so a late caller gets no
    // burst of catch-up frames. With due 0 ms and interval 100, a call at 250 ms sets the next due
    // time to 250 rather than 100.
    due_ = std::max(due + interval_, std::chrono::steady_clock::now());
    return frame_;
}

void StillImageSource::close() {
    std::lock_guard lock(mutex_);
    // The viewport is kept, so the next open() composes for the same view.
    frame_.reset();
    upright_.reset();
}

}  // namespace kit
