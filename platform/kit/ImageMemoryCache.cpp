/*
 * Keeps images under string keys with a key list ordered most recent first. Each entry stores its
 * own list iterator, so get moves the key to the front and erase unlinks it without searching. put
 * charges the image's pixel bytes to a running total, then evicts from the list's tail until the
 * total fits or only the newest remains.
 */
#include "kit/ImageMemoryCache.h"

namespace kit {

std::size_t ImageMemoryCache::costOf(const gfx::Image& image) {
    const int w = image.pixelWidth(), h = image.pixelHeight();
    if (w <= 0 || h <= 0) return 0;
    // For example, a 100 by 50 image costs 100 * 50 * 4 = 20000 bytes.
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}

std::shared_ptr<const gfx::Image> ImageMemoryCache::get(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    uses_.splice(uses_.begin(), uses_, it->second.use);
    return it->second.image;
}

void ImageMemoryCache::put(const std::string& key, std::shared_ptr<const gfx::Image> image) {
    if (!image) return;
    // Replacing a key first takes the old image off the total and out of the list.
    erase(key);
    uses_.push_front(key);
    const std::size_t cost = costOf(*image);
    entries_[key] = Entry{std::move(image), cost, uses_.begin()};
    cost_ += cost;
    while (cost_ > limit_ && uses_.size() > 1) erase(uses_.back());
}

void ImageMemoryCache::erase(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    cost_ -= it->second.cost;
    uses_.erase(it->second.use);
    entries_.erase(it);
}

void ImageMemoryCache::clear() {
    entries_.clear();
    uses_.clear();
    cost_ = 0;
}

}  // namespace kit
