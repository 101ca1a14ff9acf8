#include "gfx/TextSizeCache.h"

#include <cmath>
#include <functional>

namespace gfx {

namespace {

// What a key costs beyond its text: the map node, the use list's node, the family name.
constexpr std::size_t kEntryOverhead = 128;

void combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

}  // namespace

TextSizeCache& TextSizeCache::shared() {
    // Never destroyed: threads may still measure while the process exits.
    static TextSizeCache* const cache = new TextSizeCache();
    return *cache;
}

std::size_t TextSizeCache::KeyHash::operator()(const Key& key) const {
    std::size_t seed = std::hash<std::string>{}(key.text);
    combine(seed, std::hash<std::string>{}(key.family));
    combine(seed, std::hash<double>{}(key.pointSize));
    combine(seed, key.bold ? 1 : 0);
    combine(seed, std::hash<double>{}(key.width));
    combine(seed, static_cast<std::size_t>(key.maxLines));
    combine(seed, static_cast<std::size_t>(key.lineBreak));
    return seed;
}

std::size_t TextSizeCache::costOf(const Key& key) {
    return key.text.size() + kEntryOverhead;
}

Size TextSizeCache::size(const std::string& text, const TextStyle& style, std::optional<double> width) {
    Key key;
    key.text = text;
    key.family = style.font.family();
    key.pointSize = style.font.pointSize();
    key.bold = style.font.isBold();
    // As the layout takes it: a width that is not a positive number is no width.
    key.width = width && std::isfinite(*width) && *width > 0 ? *width : 0;
    key.maxLines = style.maxLines > 0 ? style.maxLines : 0;
    key.lineBreak = style.lineBreak;
    {
        std::lock_guard lock(mutex_);
        if (auto it = entries_.find(key); it != entries_.end()) {
            uses_.splice(uses_.begin(), uses_, it->second.use);
            ++hits_;
            return it->second.size;
        }
    }
    // Measured outside the lock: other threads keep their lookups meanwhile.
    TextStyle measuring = style;
    measuring.maxLines = key.maxLines;
    const Size measured =
        TextLayout(text, measuring, key.width > 0 ? std::optional<double>(key.width) : std::nullopt).size();

    std::lock_guard lock(mutex_);
    ++misses_;
    const std::size_t cost = costOf(key);
    if (cost > limit_) return measured;  // a text larger than the whole cache is not kept
    auto [it, inserted] = entries_.try_emplace(std::move(key), Entry{measured, {}});
    if (!inserted) return it->second.size;  // another thread measured it meanwhile
    uses_.push_front(&it->first);
    it->second.use = uses_.begin();
    cost_ += cost;
    while (cost_ > limit_ && !uses_.empty()) {
        const Key* oldest = uses_.back();
        uses_.pop_back();
        cost_ -= costOf(*oldest);
        entries_.erase(entries_.find(*oldest));
    }
    return measured;
}

void TextSizeCache::clear() {
    std::lock_guard lock(mutex_);
    uses_.clear();
    entries_.clear();
    cost_ = 0;
    hits_ = misses_ = 0;
}

std::size_t TextSizeCache::count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

std::size_t TextSizeCache::cost() const {
    std::lock_guard lock(mutex_);
    return cost_;
}

std::uint64_t TextSizeCache::hits() const {
    std::lock_guard lock(mutex_);
    return hits_;
}

std::uint64_t TextSizeCache::misses() const {
    std::lock_guard lock(mutex_);
    return misses_;
}

}  // namespace gfx
