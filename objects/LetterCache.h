#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/GlyphRasterizer.h"

namespace Drawing {
class Texture;
}

namespace Objects {

// Everything that decides what a letter cell looks like. The tint is not part
// of it: it is a vertex colour applied when the letter is drawn.
struct LetterKey {
    std::string face;
    int size = 0;
    std::string letter;
    bool vertical = false;
    bool withShadow = false;
    bool withLine = false;
    uint32_t fore = 0;
    uint32_t shadow = 0;
    uint32_t line = 0;

    bool operator==(const LetterKey&) const = default;
};

struct LetterKeyHash {
    size_t operator()(const LetterKey& k) const;
};

// Rasterised letter cells, kept as textures so that a page shown again (the
// backlog, a reloaded page, the same name plate) costs neither rasterisation
// nor upload. Boards share the cached textures; the cache forgets the least
// recently used cells beyond its budget (letters on screen keep theirs alive).
class LetterCache {
public:
    static LetterCache& Get();

    using Renderer = std::function<Platform::GlyphImage()>;

    // The cached texture, or a new one made from render() and cached. Null
    // when no texture can be made (no device); the caller then shows no glyph.
    std::shared_ptr<Drawing::Texture> Acquire(const LetterKey& key, const Renderer& render);

    // Whether the cell is kept (the read-ahead's tests ask).
    bool Contains(const LetterKey& key) const;
    void Clear();
    void SetBudgetBytes(size_t bytes);
    size_t Size() const;
    size_t Bytes() const;
    uint64_t Hits() const { return m_hits; }
    uint64_t Misses() const { return m_misses; }

    // Makes a texture holding the picture (straight-alpha ARGB).
    static std::shared_ptr<Drawing::Texture> MakeTexture(const Platform::GlyphImage& image);

private:
    LetterCache() = default;

    struct Entry;
    using Index = std::unordered_map<LetterKey, std::list<Entry>::iterator, LetterKeyHash>;
    struct Entry {
        LetterKey key;
        std::shared_ptr<Drawing::Texture> texture;
        size_t bytes = 0;
        // An evicted entry's node of the index, freed with it.
        Index::node_type indexNode;
    };

    // Moves the least recently used entries past the budget into evicted,
    // which the caller frees once it let go of the lock. Under the lock.
    void Trim(std::list<Entry>& evicted);

    // Taken by the frame and by the script's worker drawing letters ahead, at
    // a lower priority: it guards the hand-over only. Nothing is made or
    // freed under it (a texture, an entry, a key's copy), so a worker the
    // system sets aside while holding it is never set aside for long.
    mutable std::mutex m_mutex;
    std::list<Entry> m_lru; // most recent first
    Index m_index;
    size_t m_bytes = 0;
    size_t m_budget = 48u << 20;
    uint64_t m_hits = 0;
    uint64_t m_misses = 0;
};

} // namespace Objects
