#include "objects/LetterCache.h"

#include <cstring>

#include "graphics/Texture.h"

namespace Objects {

size_t LetterKeyHash::operator()(const LetterKey& k) const
{
    size_t h = std::hash<std::string>()(k.face);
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
        if (auto it = m_index.find(key); it != m_index.end()) {
            ++m_hits;
            m_lru.splice(m_lru.begin(), m_lru, it->second);
            return it->second->texture;
        }
        ++m_misses;
    }
    std::shared_ptr<Drawing::Texture> texture = MakeTexture(render());
    if (texture == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (auto it = m_index.find(key); it != m_index.end())
        return it->second->texture;
    Entry entry;
    entry.key = key;
    entry.texture = texture;
    entry.bytes = static_cast<size_t>(texture->GetWidth()) * static_cast<size_t>(texture->GetHeight()) * 4u
        + key.letter.size() + key.face.size() + sizeof(Entry);
    m_bytes += entry.bytes;
    m_lru.push_front(std::move(entry));
    m_index.emplace(key, m_lru.begin());
    Trim();
    return texture;
}

void LetterCache::Trim()
{
    while (m_bytes > m_budget && m_lru.size() > 1) {
        Entry& last = m_lru.back();
        m_bytes -= last.bytes;
        m_index.erase(last.key);
        m_lru.pop_back();
    }
}

bool LetterCache::Contains(const LetterKey& key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_index.count(key) != 0;
}

void LetterCache::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_index.clear();
    m_lru.clear();
    m_bytes = 0;
    m_hits = 0;
    m_misses = 0;
}

void LetterCache::SetBudgetBytes(size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_budget = bytes;
    Trim();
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
