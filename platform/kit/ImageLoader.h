#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "gfx/Geometry.h"

namespace gfx {
class Image;
}

namespace ui {
class ImageView;
enum class ContentMode;
}  // namespace ui

namespace kit {

class ImageMemoryCache;

// Options of ImageLoader::setImage (a bit mask).
namespace ImageLoadOption {
constexpr unsigned None = 0;
// Try a URL that failed before; without it a URL that failed is not tried again by this loader.
constexpr unsigned RetryFailed = 1u << 0;
// Queued behind every download without it: downloads run a few at a time (see
// kMaxConcurrentDownloads), and a waiting low-priority one starts only when no other waits.
// A download that is slow to finish stops holding its place after a second, so a server
// that never answers holds back no other picture; one that receives nothing for a few
// seconds fails.
constexpr unsigned LowPriority = 1u << 1;
}  // namespace ImageLoadOption

// Sets image views' images from http and https URLs, asynchronously, through a memory cache
// and a disk cache.
//
// setImage() on the main thread: an image in the memory cache is set at once, inside the
// call. Otherwise the placeholder (which may be null) is set at once, and the image later, on
// the main run loop: from the disk cache (a file named by the SHA-256 hex of the URL in the
// loader's folder, holding the bytes as downloaded) or else downloaded with a GET, decoded
// and written to the disk cache. Disk reads and writes and decoding run on the loader's
// worker thread; images are set on the main thread. Images decode at scale 1, or 2 when the
// URL's file name has "@2x.".
//
// A picture is decoded once for the view that shows it: on the worker it is reduced to the
// pixels that the view draws it at (its bounds and content mode when setImage() is called,
// at the screen's scale), so drawing it later costs no scaling; a picture smaller than that
// is kept as it is, never enlarged. The memory cache holds these fitted images, one per URL
// and fit, and is bounded by their pixel bytes.
//
// Each image view has at most one request: a new one (or cancel()) drops the earlier one, so
// a reused table cell never shows a late image of an earlier row; a destroyed image view gets
// nothing, and the loader forgets it at once. Several views asking for one URL share one download. A URL that
// is not http or https (empty, file:, garbage) sets the placeholder and nothing else. A URL whose download
// fails (no reply, a status outside 200-299, a body that is not an image) leaves the
// placeholder, is cached nowhere and is remembered as failed (see RetryFailed).
class ImageLoader {
public:
    static constexpr std::size_t kDefaultMemoryLimit = 32u << 20;
    static constexpr int kMaxConcurrentDownloads = 4;

    // The application's loader, caching in base::Folders::caches() / "images". Never destroyed.
    static ImageLoader& shared();

    explicit ImageLoader(std::filesystem::path diskFolder,
                         std::size_t memoryLimitBytes = kDefaultMemoryLimit);
    // Pending loads are dropped; nothing is set after this.
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    void setImage(const std::shared_ptr<ui::ImageView>& imageView, const std::string& url,
                  std::shared_ptr<const gfx::Image> placeholder, unsigned options = ImageLoadOption::None);
    // Drops the image view's pending request (its current image stays).
    void cancel(ui::ImageView& imageView);

    // The memory cache's image of a URL as it is fitted for `imageView` at its present size,
    // or null.
    std::shared_ptr<const gfx::Image> cachedImage(const std::string& url,
                                                  const ui::ImageView& imageView) const;
    // Empties the memory cache (as a restart of the application would).
    void clearMemoryCache();
    // Deletes the disk cache's files (on the worker, before any later disk read).
    void clearDiskCache();
    // Returns once the worker has done every disk read, write and decoding asked of it so far
    // (a picture whose view went away meanwhile is still written to the disk cache).
    void waitForDiskAndDecoding();
    const ImageMemoryCache& memoryCache() const;

    const std::filesystem::path& diskFolder() const;
    std::filesystem::path diskPathFor(const std::string& url) const;
    bool hasFailed(const std::string& url) const;
    // Image views waiting for an image.
    std::size_t pendingCount() const;
    // The entries the loader still keeps for image views that are gone, or for requests
    // that a view replaced: none, since a view's entries go with it and with its request.
    std::size_t heldForGoneViews() const;
    // The most pixel bytes one decoding of this loader has produced (the whole picture,
    // before it is fitted). A picture over gfx::Image::kMaxDecodedPixels is refused from
    // its header and costs nothing.
    std::size_t largestDecodeBytes() const;

    static bool isLoadableURL(const std::string& url);
    // The SHA-256 of the URL in lower-case hex.
    static std::string cacheKey(const std::string& url);
    static double scaleFor(const std::string& url);
    // The picture as a view of `bounds` points with `mode` on a screen of `screenScale`
    // draws it: reduced to the pixels it covers there, at the screen's scale, or the
    // picture itself when that would not make it smaller (or the view has no size).
    static std::shared_ptr<const gfx::Image> fitted(const std::shared_ptr<const gfx::Image>& image,
                                                    gfx::Size bounds, ui::ContentMode mode,
                                                    double screenScale);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace kit
