#include "util/TransitionCalculator.h"

#include <algorithm>
#include <mutex>

#include "debug/DebugManager.h"

namespace Utility {
namespace {

std::mutex g_loaderMutex;
TransitionCalculator::RuleLoader& Loader()
{
    static TransitionCalculator::RuleLoader loader;
    return loader;
}

uint8_t* RowOf(const Platform::LockedRect& r, int y)
{
    return static_cast<uint8_t*>(r.bits) + static_cast<size_t>(y) * static_cast<size_t>(r.pitch);
}

} // namespace

void TransitionCalculator::SetRuleLoader(RuleLoader loader)
{
    std::lock_guard<std::mutex> lock(g_loaderMutex);
    Loader() = std::move(loader);
}

TransitionCalculator::~TransitionCalculator()
{
    m_target.reset();
    Release();
}

void TransitionCalculator::Release()
{
    m_ruleMap.clear();
    m_ruleMap.shrink_to_fit();
    m_initialAlphaMap.clear();
    m_initialAlphaMap.shrink_to_fit();
    m_mapWidth = 0;
    m_mapHeight = 0;
}

void TransitionCalculator::Setup(const Platform::TexturePtr& target, const std::string& ruleName, int32_t speed,
                                 int32_t threshold, bool show)
{
    if (target == nullptr)
        return;
    RuleLoader loader;
    {
        std::lock_guard<std::mutex> lock(g_loaderMutex);
        loader = Loader();
    }
    Platform::TexturePtr rule = loader ? loader(ruleName) : nullptr;
    if (rule == nullptr) {
        m_show = show ? 1 : 0;
        m_target.reset(); // stays inactive: the owner finishes at once
        return;
    }
    SetupWithRule(target, rule, speed, threshold, show);
}

void TransitionCalculator::SetupWithRule(const Platform::TexturePtr& target, const Platform::TexturePtr& rule,
                                         int32_t speed, int32_t threshold, bool show)
{
    if (target == nullptr)
        return;
    m_show = show ? 1 : 0;
    m_target.reset();
    if (rule == nullptr)
        return;
    // A speed below 1 would never finish the wipe; callers pass 1..100.
    m_speed = std::clamp(speed, 1, 255);
    m_threshold = threshold;
    // Only the area both pictures have is handled: a rule picture of another
    // size never makes the loops leave either texture.
    m_width = std::min(target->Width(), rule->Width());
    m_height = std::min(target->Height(), rule->Height());
    Platform::LockedRect t;
    Platform::LockedRect r;
    if (target->LockRect(t) != Platform::GfxResult::Ok) {
        Debug::DebugManager::Log("TransitionCalculator: lock texture failed.\n");
        return;
    }
    if (rule->LockRect(r) != Platform::GfxResult::Ok) {
        target->UnlockRect();
        Debug::DebugManager::Log("TransitionCalculator: lock texture failed.\n");
        return;
    }
    Release();
    const size_t area = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    m_ruleMap.assign(area, 0);
    m_initialAlphaMap.assign(area, 0);
    m_mapWidth = m_width;
    m_mapHeight = m_height;
    // Whole pixels a row at a time, so the loop runs on vector registers: it
    // is the set-up of the frame the wipe starts on. Pixels are ARGB words
    // (alpha in the top byte, red below it).
    // The rows never overlap one another; saying so lets the byte stores
    // into the maps share vector registers with the pixel words.
    // The width is read once: a byte store may alias any member.
    const uint32_t forcedAlpha = target->Format() == Platform::PixelFormat::X8R8G8B8 ? 0xFF000000u : 0u;
    const int width = m_width;
    for (int y = 0; y < m_height; ++y) {
        uint32_t* __restrict trow = reinterpret_cast<uint32_t*>(RowOf(t, y));
        const uint32_t* __restrict rrow = reinterpret_cast<const uint32_t*>(RowOf(r, y));
        uint8_t* __restrict ruleOut = &m_ruleMap[static_cast<size_t>(y) * width];
        uint8_t* __restrict initialOut = &m_initialAlphaMap[static_cast<size_t>(y) * width];
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = trow[x] | forcedAlpha;
            const uint32_t a = pixel >> 24;
            const uint32_t red = (rrow[x] >> 16) & 0xFFu;
            // red * a / 255 (at most 255), exact for every product of two
            // bytes, in a form the vector units have.
            const uint32_t v = (red * a * 0x8081u) >> 23;
            trow[x] = (pixel & 0x00FFFFFFu) | (v << 24);
            ruleOut[x] = static_cast<uint8_t>(v);
            initialOut[x] = static_cast<uint8_t>(a);
        }
    }
    rule->UnlockRect();
    target->UnlockRect();
    m_target = target;
}

bool TransitionCalculator::Step()
{
    if (m_target == nullptr)
        return false;
    Platform::LockedRect t;
    if (m_target->LockRect(t) != Platform::GfxResult::Ok) {
        // A texture that cannot be locked ends the wipe instead of being
        // written through a null pointer.
        m_target.reset();
        return false;
    }
    const int w = std::min({m_width, m_mapWidth, m_target->Width()});
    const int h = std::min({m_height, m_mapHeight, m_target->Height()});
    // Pixels are ARGB words, alpha in the top byte; the loops read and
    // write whole words through pointers that share nothing, so they run on
    // vector registers: they are a part of every frame the wipe runs.
    bool result = false;
    auto pixels = [&](int y) { return reinterpret_cast<uint32_t*>(RowOf(t, y)); };
    const size_t stride = static_cast<size_t>(m_mapWidth);
    if (m_show == 0) {
        uint8_t lowest = 255;
        for (int y = 0; y < h; ++y) {
            const uint32_t* __restrict row = pixels(y);
            const uint8_t* __restrict rule = &m_ruleMap[static_cast<size_t>(y) * stride];
            for (int x = 0; x < w; ++x) {
                const uint8_t value = (row[x] >> 24) != 0 ? rule[x] : uint8_t{255};
                lowest = value < lowest ? value : lowest;
            }
        }
        const int low = lowest;
        const int high = std::min(low + m_threshold, 255);
        if (low == high) {
            m_target->UnlockRect();
            return false;
        }
        int moved = 0;
        for (int y = 0; y < h; ++y) {
            uint32_t* __restrict row = pixels(y);
            const uint8_t* __restrict rule = &m_ruleMap[static_cast<size_t>(y) * stride];
            for (int x = 0; x < w; ++x) {
                const bool inWindow = rule[x] >= low && rule[x] <= high;
                const int a = static_cast<int>(row[x] >> 24);
                const int faded = std::max(a - m_speed, 0);
                row[x] = (row[x] & 0x00FFFFFFu) | static_cast<uint32_t>(inWindow ? faded : a) << 24;
                moved |= inWindow ? 1 : 0;
            }
        }
        result = moved != 0;
    } else {
        uint8_t highest = 0;
        for (int y = 0; y < h; ++y) {
            const uint32_t* __restrict row = pixels(y);
            const uint8_t* __restrict rule = &m_ruleMap[static_cast<size_t>(y) * stride];
            const uint8_t* __restrict initial = &m_initialAlphaMap[static_cast<size_t>(y) * stride];
            for (int x = 0; x < w; ++x) {
                const uint8_t value = (row[x] >> 24) < initial[x] ? rule[x] : uint8_t{0};
                highest = value > highest ? value : highest;
            }
        }
        const int high = highest;
        const int low = std::max(high - m_threshold, 0);
        if (low == high) {
            m_target->UnlockRect();
            return false;
        }
        int moved = 0;
        for (int y = 0; y < h; ++y) {
            uint32_t* __restrict row = pixels(y);
            const uint8_t* __restrict rule = &m_ruleMap[static_cast<size_t>(y) * stride];
            const uint8_t* __restrict initial = &m_initialAlphaMap[static_cast<size_t>(y) * stride];
            for (int x = 0; x < w; ++x) {
                const bool inWindow = rule[x] >= low && rule[x] <= high;
                const int a = static_cast<int>(row[x] >> 24);
                const int raised = std::min(a + m_speed, static_cast<int>(initial[x]));
                row[x] = (row[x] & 0x00FFFFFFu) | static_cast<uint32_t>(inWindow ? raised : a) << 24;
                moved |= inWindow ? 1 : 0;
            }
        }
        result = moved != 0;
    }
    m_target->UnlockRect();
    return result;
}

} // namespace Utility
