/*
 * Keeps rasterised letter textures in one process-wide cache, found by LetterKey through a hash
 * map whose values point into a list ordered most recent first. Acquire looks the key up under the
 * mutex and moves a hit to the front. On a miss it renders and uploads outside the lock, then
 * links the new entry in under the lock, or gives way to an entry another thread linked meanwhile.
 * m_bytes is the sum of the entries' sizes, and Trim drops entries from the tail until it is
 * within the budget. Whatever leaves the cache under the lock goes into local containers declared
 * before the lock_guard, so it is destroyed after the lock is released.
 */
#include "objects/LetterCache.h"

#include <cstring>
#include <iterator>

#include "graphics/Texture.h"

namespace Objects {

size_t LetterKeyHash::operator()(const LetterKey& k) const
{
    size_t h = std::hash<std::string>()(k.face);
    // Every field goes through mix in a fixed order, so the same values in different fields give
    // different hashes. The three flags are packed into bits 0, 1 and 2 of one value: vertical
    // with withLine gives 5.
    auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>()(k.letter));
    mix(static_cast<size_t>(k.size));
    mix((k.vertical ? 1u : 0u) | (k.withShadow ? 2u : 0u) | (k.withLine ? 4u : 0u));
    mix(k.fore);
    mix(k.shadow);
    mix(k.line);
    return h;
}

LetterCache& LetterCache::Get()
{
    // A function-local static is built on the first call, and C++ makes that initialisation
    // thread-safe.
    static LetterCache cache;
    return cache;
}

std::shared_ptr<Drawing::Texture> LetterCache::MakeTexture(const Platform::GlyphImage& image)
{
    if (image.width <= 0 || image.height <= 0)
        return nullptr;
    auto texture = std::make_shared<Drawing::Texture>();
    if (!texture->CreateBlank(image.width, image.height))
        return nullptr;
    const Platform::TexturePtr& device = texture->GetDeviceTexture();
    if (device == nullptr)
        return nullptr;
    Platform::LockedRect locked;
    if (device->LockRect(locked) != Platform::GfxResult::Ok)
        return nullptr;
    // Rows are copied one at a time because the locked pitch may be wider than width * 4 bytes.
    // Source rows lie width elements apart.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * static_cast<size_t>(locked.pitch),
                    image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width),
                    static_cast<size_t>(image.width) * 4u);
    device->UnlockRect();
    return texture;
}

std::shared_ptr<Drawing::Texture> LetterCache::Acquire(const LetterKey& key, const Renderer& render)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Splicing within the list keeps the entry's iterator valid, so the index needs no update.
        if (auto it = m_index.find(key); it != m_index.end()) {
            ++m_hits;
            m_lru.splice(m_lru.begin(), m_lru, it->second);
            return it->second->texture;
        }
        ++m_misses;
    }
    // render() and the upload run without the lock, so they never hold up the frame or the worker.
    std::shared_ptr<Drawing::Texture> texture = MakeTexture(render());
    if (texture == nullptr)
        return nullptr;
    // The entry and its index node are made here, and only linked in under
    // the lock; what the lock drops (another thread's entry for the same
    // letter made first, ours then unused, and the evicted entries) goes
    // when these go, after it.
    std::list<Entry> made;
    // A 32x32 cell costs 4096 bytes of pixels, plus its two strings and the entry itself.
    made.push_back(Entry{key, texture,
                         static_cast<size_t>(texture->GetWidth()) * static_cast<size_t>(texture->GetHeight()) * 4u
                             + key.letter.size() + key.face.size() + sizeof(Entry),
                         {}});
    // The node is built in a throwaway map and extracted, so inserting it under the lock allocates
    // nothing. The list iterator it holds stays valid when made is spliced into m_lru.
    Index one;
    one.emplace(key, made.begin());
    Index::node_type node = one.extract(one.begin());
    std::list<Entry> evicted;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Another thread linked the same key while this one rendered, so its texture wins. made and
    // node are freed after the lock goes.
    if (auto it = m_index.find(key); it != m_index.end())
        return it->second->texture;
    m_bytes += made.front().bytes;
    m_lru.splice(m_lru.begin(), made);
    m_index.insert(std::move(node));
    // The new entry is at the front and Trim always keeps one entry, so the new entry is never the
    // one evicted.
    Trim(evicted);
    return texture;
}

void LetterCache::Trim(std::list<Entry>& evicted)
{
    // The loop stops at one entry, so a single cell larger than the budget is still kept.
    while (m_bytes > m_budget && m_lru.size() > 1) {
        auto last = std::prev(m_lru.end());
        m_bytes -= last->bytes;
        // The index node moves into the entry, so it is freed with evicted and not under the lock.
        last->indexNode = m_index.extract(last->key);
        evicted.splice(evicted.begin(), m_lru, last);
    }
}

bool LetterCache::Contains(const LetterKey& key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_index.count(key) != 0;
}

void LetterCache::Clear()
{
    // Freed after the lock.
    Index index;
    std::list<Entry> lru;
    // index and lru are declared before the guard, so the old contents are destroyed after it
    // unlocks.
    std::lock_guard<std::mutex> lock(m_mutex);
    index.swap(m_index);
    lru.swap(m_lru);
    m_bytes = 0;
    m_hits = 0;
    m_misses = 0;
}

void LetterCache::SetBudgetBytes(size_t bytes)
{
    std::list<Entry> evicted;
    // A lower budget evicts at once; a higher one brings nothing back.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_budget = bytes;
    Trim(evicted);
}

size_t LetterCache::Size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lru.size();
}

size_t LetterCache::Bytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
}

} // namespace Objects
