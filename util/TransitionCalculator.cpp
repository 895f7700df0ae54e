#include "util/TransitionCalculator.h"

#include <algorithm>
#include <mutex>

#include "debug/DebugManager.h"
#include "platform/RasterKernels.h"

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
    m_maps.reset();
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
    auto maps = std::make_shared<WipeMaps>();
    if (!maps->Build(target, rule))
        return;
    SetupBuilt(target, std::move(maps), speed, threshold, show);
}

void TransitionCalculator::SetupBuilt(const Platform::TexturePtr& target, std::shared_ptr<const WipeMaps> maps,
                                      int32_t speed, int32_t threshold, bool show)
{
    m_show = show ? 1 : 0;
    m_target.reset();
    Release();
    if (target == nullptr || maps == nullptr)
        return;
    // A speed below 1 would never finish the wipe; callers pass 1..100.
    m_speed = std::clamp(speed, 1, 255);
    // Past 256 either way every window is the same, and the sums of rule
    // values and the threshold stay far from overflowing.
    m_threshold = std::clamp(threshold, -256, 256);
    m_width = std::min(target->Width(), maps->width);
    m_height = std::min(target->Height(), maps->height);
    m_next = m_show == 0 ? maps->lowest : maps->highest;
    m_maps = std::move(maps);
    m_target = target;
}

bool WipeMaps::Build(const Platform::TexturePtr& target, const Platform::TexturePtr& rulePicture, bool lockPixels)
{
    if (target == nullptr || rulePicture == nullptr)
        return false;
    // Only the area both pictures have is handled: a rule picture of another
    // size never makes the loops leave either texture.
    width = std::min(target->Width(), rulePicture->Width());
    height = std::min(target->Height(), rulePicture->Height());
    Platform::LockedRect t{target->Pitch(), target->Pixels()};
    Platform::LockedRect r{rulePicture->Pitch(), rulePicture->Pixels()};
    if (lockPixels && target->LockRect(t) != Platform::GfxResult::Ok) {
        Debug::DebugManager::Log("TransitionCalculator: lock texture failed.\n");
        return false;
    }
    if (lockPixels
        && rulePicture->LockRect(r, nullptr, Platform::RasterTexture::LockReadOnly) != Platform::GfxResult::Ok) {
        target->UnlockRect();
        Debug::DebugManager::Log("TransitionCalculator: lock texture failed.\n");
        return false;
    }
    const size_t area = static_cast<size_t>(width) * static_cast<size_t>(height);
    rule.assign(area, 0);
    initialAlpha.assign(area, 0);
    // Whole pixels a row at a time, so the loop runs on vector registers: on
    // the frame the wipe starts on when nothing built it ahead. Pixels are
    // ARGB words (alpha in the top byte, red below it).
    // The rows never overlap one another; saying so lets the byte stores
    // into the maps share vector registers with the pixel words.
    // The width is read once: a byte store may alias any member.
    // The first step's window starts at the lowest rule value visible
    // (hiding) or the highest below its alpha (showing), found as the
    // alphas are written; both are found, so the loop has no branch.
    const uint32_t forcedAlpha = target->Format() == Platform::PixelFormat::X8R8G8B8 ? 0xFF000000u : 0u;
    const int w = width;
    uint32_t least = 255;
    uint32_t most = 0;
    for (int y = 0; y < height; ++y) {
        uint32_t* __restrict trow = reinterpret_cast<uint32_t*>(RowOf(t, y));
        const uint32_t* __restrict rrow = reinterpret_cast<const uint32_t*>(RowOf(r, y));
        uint8_t* __restrict ruleOut = &rule[static_cast<size_t>(y) * w];
        uint8_t* __restrict initialOut = &initialAlpha[static_cast<size_t>(y) * w];
        for (int x = 0; x < w; ++x) {
            const uint32_t pixel = trow[x] | forcedAlpha;
            const uint32_t a = pixel >> 24;
            const uint32_t red = (rrow[x] >> 16) & 0xFFu;
            // red * a / 255 (at most 255), exact for every product of two
            // bytes, in a form the vector units have.
            const uint32_t v = (red * a * 0x8081u) >> 23;
            trow[x] = (pixel & 0x00FFFFFFu) | (v << 24);
            ruleOut[x] = static_cast<uint8_t>(v);
            initialOut[x] = static_cast<uint8_t>(a);
            // v where it counts, else all ones (clear, for the least) or
            // zero (back at its alpha, for the most): masks, not choices,
            // so that GCC keeps the loop on vector registers.
            least = std::min(least, v | (0u - static_cast<uint32_t>(v == 0)));
            most = std::max(most, v & (0u - static_cast<uint32_t>(v < a)));
        }
    }
    if (lockPixels) {
        rulePicture->UnlockRect();
        target->UnlockRect();
    }
    lowest = static_cast<uint8_t>(least);
    highest = static_cast<uint8_t>(most);
    return true;
}

bool TransitionCalculator::Step()
{
    if (m_target == nullptr)
        return false;
    // The window moves from the end the last step found: up from the
    // lowest rule value still visible when hiding, down from the highest
    // not yet shown when showing. An empty one ends the wipe, and writes
    // nothing.
    const int low = m_show == 0 ? m_next : std::max(m_next - m_threshold, 0);
    const int high = m_show == 0 ? std::min(m_next + m_threshold, 255) : m_next;
    if (low >= high)
        return false;
    Platform::LockedRect t;
    if (m_target->LockRect(t) != Platform::GfxResult::Ok) {
        // A texture that cannot be locked ends the wipe instead of being
        // written through a null pointer.
        m_target.reset();
        return false;
    }
    const int w = std::min({m_width, m_maps->width, m_target->Width()});
    const int h = std::min({m_height, m_maps->height, m_target->Height()});
    const Platform::KernelTable& kernels = Platform::ActiveKernels();
    const Platform::WipeWindow window{static_cast<uint8_t>(low), static_cast<uint8_t>(high),
                                      static_cast<uint8_t>(m_speed)};
    const size_t stride = static_cast<size_t>(m_maps->width);
    Platform::WipeRow all{static_cast<uint8_t>(m_show == 0 ? 255 : 0), false};
    for (int y = 0; y < h; ++y) {
        auto* pixels = reinterpret_cast<uint32_t*>(RowOf(t, y));
        const uint8_t* rule = &m_maps->rule[static_cast<size_t>(y) * stride];
        if (m_show == 0) {
            const Platform::WipeRow row = kernels.wipeHide(pixels, rule, window, w);
            all.next = std::min(all.next, row.next);
            all.moved |= row.moved;
        } else {
            const Platform::WipeRow row =
                kernels.wipeShow(pixels, rule, &m_maps->initialAlpha[static_cast<size_t>(y) * stride], window, w);
            all.next = std::max(all.next, row.next);
            all.moved |= row.moved;
        }
    }
    m_next = all.next;
    m_target->UnlockRect();
    return all.moved;
}

} // namespace Utility
