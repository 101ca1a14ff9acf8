#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "gfx/Geometry.h"
#include "gfx/TextLayout.h"

namespace gfx {

// Sizes of plain texts as TextLayout measures them, kept by what decides a size: the text,
// the font, the wrapping width (none: one line per line break), the line limit and the
// line-break mode. Measuring a long paragraph takes Pango a tenth of a millisecond; a kept
// size is a lookup. Bounded by the bytes of the texts it keeps: beyond the limit the sizes
// used longest ago go. Any thread may use it.
class TextSizeCache {
public:
    static constexpr std::size_t kDefaultLimitBytes = 4u << 20;

    // The process's cache, used by measureText and by labels.
    static TextSizeCache& shared();

    explicit TextSizeCache(std::size_t limitBytes = kDefaultLimitBytes) : limit_(limitBytes) {}
    TextSizeCache(const TextSizeCache&) = delete;
    TextSizeCache& operator=(const TextSizeCache&) = delete;

    // The size of `text` laid out in the style's font, line limit and line-break mode at
    // `width`; measured once, then kept.
    Size size(const std::string& text, const TextStyle& style, std::optional<double> width);

    void clear();
    std::size_t count() const;
    // The bytes of the texts kept (with a fixed cost per entry).
    std::size_t cost() const;
    std::size_t limit() const { return limit_; }
    // Sizes answered from the cache and sizes measured, since it was made or cleared.
    std::uint64_t hits() const;
    std::uint64_t misses() const;

private:
    struct Key {
        std::string text;
        std::string family;
        double pointSize = 0;
        bool bold = false;
        double width = 0;  // 0: no wrapping width
        int maxLines = 0;
        LineBreakMode lineBreak = LineBreakMode::WordWrap;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        Size size;
        std::list<const Key*>::iterator use;
    };
    static std::size_t costOf(const Key& key);

    mutable std::mutex mutex_;
    std::size_t limit_;
    std::size_t cost_ = 0;
    std::uint64_t hits_ = 0, misses_ = 0;
    std::list<const Key*> uses_;  // most recent first; points at the map's keys
    std::unordered_map<Key, Entry, KeyHash> entries_;
};

}  // namespace gfx
