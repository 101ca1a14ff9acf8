#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "gfx/Image.h"

namespace kit {

// Decoded images by URL, bounded by their pixel bytes: adding beyond the limit drops the
// images used longest ago (the newest always stays). Main thread only.
class ImageMemoryCache {
public:
    explicit ImageMemoryCache(std::size_t limitBytes) : limit_(limitBytes) {}

    // The image, which becomes the most recently used; null when absent.
    std::shared_ptr<const gfx::Image> get(const std::string& key);
    void put(const std::string& key, std::shared_ptr<const gfx::Image> image);
    void clear();

    std::size_t count() const { return entries_.size(); }
    // The pixel bytes held (4 per pixel).
    std::size_t cost() const { return cost_; }
    std::size_t limit() const { return limit_; }

    static std::size_t costOf(const gfx::Image& image);

private:
    struct Entry {
        std::shared_ptr<const gfx::Image> image;
        std::size_t cost = 0;
        std::list<std::string>::iterator use;
    };
    void erase(const std::string& key);

    std::size_t limit_;
    std::size_t cost_ = 0;
    std::list<std::string> uses_;  // most recent first
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace kit
