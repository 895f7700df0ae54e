#include "platform/RasterPipeline.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/DamageRegion.h"
#include "platform/OpaqueCover.h"
#include "platform/RasterExecutor.h"

namespace Platform {
namespace {

bool IsFullClear(const std::vector<DrawCommand>& list, const RasterTexture& target)
{
    return !list.empty() && list.front().ClearsAll(target);
}

} // namespace

bool DrawCommand::SameAs(const DrawCommand& o) const
{
    if (kind != o.kind || color != o.color || !(bounds.left == o.bounds.left && bounds.top == o.bounds.top &&
                                                bounds.right == o.bounds.right && bounds.bottom == o.bounds.bottom))
        return false;
    if (kind == Kind::Clear)
        return true;
    if (blend != o.blend || op != o.op || srcFactor != o.srcFactor || dstFactor != o.dstFactor || filter != o.filter ||
        textured != o.textured || textureOpaqueFormat != o.textureOpaqueFormat || gradient != o.gradient ||
        alphaFromDiffuseOnly != o.alphaFromDiffuseOnly || colorFromDiffuseOnly != o.colorFromDiffuseOnly ||
        opaque != o.opaque || axisAligned != o.axisAligned || vertexCount != o.vertexCount || textureSerial != o.textureSerial ||
        textureChange != o.textureChange)
        return false;
    for (int i = 0; i < vertexCount; ++i)
        if (vx[i] != o.vx[i] || vy[i] != o.vy[i])
            return false;
    if (!(u == o.u) || !(v == o.v))
        return false;
    if (gradient)
        for (int k = 0; k < 4; ++k)
            if (!(channel[k] == o.channel[k]))
                return false;
    return true;
}

RasterPipeline::RasterPipeline() = default;
RasterPipeline::~RasterPipeline() = default;

void RasterPipeline::SetThreadCount(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pool.SetThreadCount(count);
}

int RasterPipeline::GetThreadCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return const_cast<RasterThreadPool&>(m_pool).GetThreadCount();
}

void RasterPipeline::Record(const TexturePtr& target, std::vector<DrawCommand>& commands)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_target != target) {
        ExecuteLocked();
        m_target = target;
    }
    for (DrawCommand& c : commands) {
        m_target->AddPendingUse();
        if (c.texture != nullptr)
            c.texture->AddPendingUse();
        m_pending.push_back(std::move(c));
    }
    commands.clear();
}

void RasterPipeline::FlushAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ExecuteLocked();
}

void RasterPipeline::FlushFor(const RasterTexture* texture)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_owing != nullptr && m_owing.get() == texture)
        PayLocked();
    if (m_pending.empty())
        return;
    bool uses = m_target.get() == texture;
    for (size_t i = 0; i < m_pending.size() && !uses; ++i)
        uses = m_pending[i].texture.get() == texture;
    if (uses)
        ExecuteLocked();
}

bool RasterPipeline::TakePending(const RasterTexture* target, std::vector<DrawCommand>& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    out.clear();
    if (m_target.get() != target)
        return false;
    out.swap(m_pending);
    ReleaseUses(out);
    return true;
}

void RasterPipeline::ReleaseUses(const std::vector<DrawCommand>& list)
{
    for (const DrawCommand& c : list) {
        if (m_target != nullptr)
            m_target->ReleasePendingUse();
        if (c.texture != nullptr)
            c.texture->ReleasePendingUse();
    }
}

void RasterPipeline::ForgetHistory()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Invalid, but the lists keep their storage for the next frame.
    for (auto& entry : m_history) {
        entry.second.valid = false;
        entry.second.list.clear();
        entry.second.beneathCount = 0;
    }
}

void RasterPipeline::Owe(const TexturePtr& target, const std::vector<DrawCommand>& list)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_owing != nullptr && m_owing != target)
        PayLocked();
    ForgiveLocked();
    m_owing = target;
    m_owed = list;
    // A lock of the target asks for the pending draws that use it.
    m_owing->AddPendingUse();
    // Its pixels no longer are the kept frame's.
    if (auto it = m_history.find(target->Serial()); it != m_history.end())
        it->second.valid = false;
}

bool RasterPipeline::Forgive(const RasterTexture* target)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_owing == nullptr || m_owing.get() != target)
        return false;
    ForgiveLocked();
    return true;
}

void RasterPipeline::ForgiveLocked()
{
    if (m_owing == nullptr)
        return;
    m_owing->ReleasePendingUse();
    m_owing.reset();
    m_owed.clear();
}

void RasterPipeline::PayLocked()
{
    if (m_owing == nullptr)
        return;
    RasterTexture& target = *m_owing;
    const std::vector<Rect> all{Rect{0, 0, target.Width(), target.Height()}};
    {
        std::unique_lock<std::recursive_mutex> pixels(*m_pixels);
        Execute(target, m_owed, all);
        target.NoteDrawn();
        target.MarkDamage(all[0]);
    }
    ForgiveLocked();
}

void RasterPipeline::DamageBetween(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after,
                              int width, int height, std::vector<Rect>& out, size_t* samePrefix)
{
    out.clear();
    size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix].SameAs(after[prefix]))
        ++prefix;
    if (samePrefix != nullptr)
        *samePrefix = prefix;
    size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix].SameAs(after[after.size() - 1 - suffix]))
        ++suffix;
    if (prefix == before.size() && prefix == after.size())
        return;
    DamageRegion region;
    region.SetBounds(width, height);
    const DrawCommand* a = before.data() + prefix;
    const DrawCommand* b = after.data() + prefix;
    const int n = static_cast<int>(before.size() - prefix - suffix);
    const int m = static_cast<int>(after.size() - prefix - suffix);
    // A pixel's colour depends only on the draws that cover it, in order. So
    // when the draws both lists keep are paired in order (a common
    // subsequence), only the bounds of the draws left unpaired can differ:
    // those of draws removed, added, or changed in any way.
    if (!ShortestEdit(a, n, b, m, [&](bool inBefore, int index) {
            region.Add(inBefore ? a[index].bounds : b[index].bounds);
        })) {
        // Too many edits to search for the best pairing: pair by position.
        for (int i = 0; i < std::max(n, m); ++i) {
            if (i < n && i < m && a[i].SameAs(b[i]))
                continue;
            if (i < n)
                region.Add(a[i].bounds);
            if (i < m)
                region.Add(b[i].bounds);
        }
    }
    region.Take(out);
}

template <class Edit>
bool RasterPipeline::ShortestEdit(const DrawCommand* a, int n, const DrawCommand* b, int m, Edit&& edit)
{
    // Myers' greedy search: on diagonal k (x - y = k) the furthest x reached
    // with d edits. Each round's row is kept so the path can be walked back.
    const int limit = std::min(n + m, kMaxEdits);
    const int span = 2 * limit + 3;
    std::vector<int>& trace = m_editTrace;
    trace.assign(static_cast<size_t>(span) * static_cast<size_t>(limit + 1), 0);
    std::vector<int> v(static_cast<size_t>(span), 0);
    const int offset = limit + 1;
    int found = -1;
    for (int d = 0; d <= limit && found < 0; ++d) {
        std::copy(v.begin(), v.end(), trace.begin() + static_cast<ptrdiff_t>(d) * span);
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) ? v[offset + k + 1]
                                                                                 : v[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && a[x].SameAs(b[y])) {
                ++x;
                ++y;
            }
            v[offset + k] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    if (found < 0)
        return false;
    int x = n, y = m;
    for (int d = found; d > 0; --d) {
        const int* row = trace.data() + static_cast<ptrdiff_t>(d) * span;
        const int k = x - y;
        const bool down = k == -d || (k != d && row[offset + k - 1] < row[offset + k + 1]);
        const int previousK = down ? k + 1 : k - 1;
        const int previousX = row[offset + previousK];
        const int previousY = previousX - previousK;
        if (down)
            edit(false, previousY); // after[previousY] has no partner
        else
            edit(true, previousX); // before[previousX] has no partner
        x = previousX;
        y = previousY;
    }
    return true;
}

void RasterPipeline::ExecuteWithin(const TexturePtr& target, const std::vector<DrawCommand>& list,
                                   const std::vector<Rect>& regions)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ExecuteLocked();
    if (m_owing == target)
        PayLocked();
    std::unique_lock<std::recursive_mutex> pixels(*m_pixels);
    Execute(*target, list, regions);
    if (!regions.empty()) {
        target->NoteDrawn();
        for (const Rect& r : regions)
            target->MarkDamage(r);
    }
    // The kept frame no longer describes the target.
    if (auto it = m_history.find(target->Serial()); it != m_history.end())
        it->second.valid = false;
}

void RasterPipeline::ExecuteLocked()
{
    if (m_pending.empty() || m_target == nullptr) {
        m_pending.clear();
        return;
    }
    RasterTexture& target = *m_target;
    if (m_owing != nullptr) {
        // An owed target is paid before it is drawn into or sampled, unless
        // the draws begin by clearing all of it.
        bool uses = m_owing == m_target;
        if (uses && IsFullClear(m_pending, target)) {
            ForgiveLocked();
            uses = false;
        }
        for (size_t i = 0; i < m_pending.size() && !uses; ++i)
            uses = m_pending[i].texture == m_owing;
        if (uses)
            PayLocked();
    }
    // The lists trade places (pending, executed, kept) so their storage is
    // reused from frame to frame instead of being allocated again.
    std::vector<DrawCommand> list;
    list.swap(m_pending);
    m_pending.swap(m_spare);
    m_pending.clear();

    // Hold the pixels of every texture, so a movie thread cannot write one
    // while it is read.
    std::unique_lock<std::recursive_mutex> pixels(*m_pixels);

    for (auto it = m_history.begin(); it != m_history.end();)
        it = it->second.target.expired() ? m_history.erase(it) : std::next(it);

    History& history = m_history[target.Serial()];
    const bool fresh = history.target.lock().get() == m_target.get() && history.valid &&
                       history.change == target.ChangeCount();
    const bool fullClear = IsFullClear(list, target);
    std::vector<Rect> regions;
    size_t beneathCount = 0;
    if (fullClear && fresh) {
        size_t same = 0;
        DamageBetween(history.list, list, target.Width(), target.Height(), regions, &same);
        if (history.beneathCount > same)
            history.beneathCount = 0;
        if (same > history.beneathCount && !regions.empty())
            KeepBeneath(history, target, list, same, regions);
        beneathCount = regions.empty() ? 0 : history.beneathCount;
    } else {
        history.beneathCount = 0;
        Rect all{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const DrawCommand& c : list) {
            all.left = std::min(all.left, c.bounds.left);
            all.top = std::min(all.top, c.bounds.top);
            all.right = std::max(all.right, c.bounds.right);
            all.bottom = std::max(all.bottom, c.bounds.bottom);
        }
        all = Rect::Overlap(all, Rect{0, 0, target.Width(), target.Height()});
        if (!all.Empty())
            regions.push_back(all);
    }
    Execute(target, list, regions, history.beneath.get(), beneathCount);
    ReleaseUses(list);
    if (!regions.empty()) {
        target.NoteDrawn();
        for (const Rect& r : regions)
            target.MarkDamage(r);
    }
    pixels.unlock();

    // What the target now shows, as a list of draws since a full clear.
    if (fullClear) {
        history.list.swap(list);
        history.valid = true;
    } else if (fresh) {
        for (DrawCommand& c : list)
            history.list.push_back(std::move(c));
    } else {
        history.list.clear();
        history.valid = false;
    }
    list.clear();
    m_spare.swap(list);
    history.target = m_target;
    history.change = target.ChangeCount();
}

void RasterPipeline::KeepBeneath(History& history, const RasterTexture& target, const std::vector<DrawCommand>& list,
                                 size_t count, const std::vector<Rect>& regions)
{
    // The draws the last frame began with too, and something changed above
    // them; drawn over all of the target, which costs this frame what the
    // regions leave out, so only when they leave out little. What is kept
    // already stays, and the draws after it are drawn over it.
    const size_t from = history.beneathCount;
    if (count < 2 || count >= list.size() || count <= from)
        return;
    const Rect all{0, 0, target.Width(), target.Height()};
    int64_t recomposed = 0;
    for (const Rect& r : regions)
        recomposed += r.Area();
    if (recomposed * 4 < all.Area() * 3)
        return;
    // A copy costs about what an opaque background's draw does: a picture
    // is kept where its draws cover the regions a quarter over or more, and
    // grown where the draws added cover a quarter of them. A draw that reads
    // the target cannot be drawn anywhere else. (None stays the same from
    // one frame to the next as draws are recorded now: the target it reads
    // changes with every frame drawn. The check keeps that from mattering.)
    int64_t work = 0;
    for (size_t i = from; i < count; ++i) {
        const DrawCommand& c = list[i];
        if (c.texture.get() == &target)
            return;
        if (c.kind == DrawCommand::Kind::Clear)
            continue;
        for (const Rect& r : regions)
            work += Rect::Overlap(c.bounds, r).Area();
    }
    if (work * 4 < recomposed * (from == 0 ? 5 : 1))
        return;
    if (from == 0 && (history.beneath == nullptr || history.beneath->Width() != target.Width() ||
                      history.beneath->Height() != target.Height() || history.beneath->Format() != target.Format())) {
        history.beneath.reset();
        auto beneath = std::make_shared<RasterTexture>(target.Width(), target.Height(), target.Format(),
                                                       UsageRenderTarget, Pool::Default, std::weak_ptr<RasterQueue>());
        if (!beneath->Valid() || beneath->Pixels() == nullptr)
            return;
        history.beneath = std::move(beneath);
    }
    const std::vector<DrawCommand> draws(list.begin() + static_cast<std::ptrdiff_t>(from),
                                         list.begin() + static_cast<std::ptrdiff_t>(count));
    Execute(*history.beneath, draws, {all});
    history.beneathCount = count;
}

void RasterPipeline::Execute(RasterTexture& target, const std::vector<DrawCommand>& list,
                             const std::vector<Rect>& regions, const RasterTexture* beneath, size_t beneathCount)
{
    m_lastRecomposed = 0;
    m_lastBeneath = regions.empty() || beneath == nullptr ? 0 : beneathCount;
    if (regions.empty())
        return;
    std::vector<size_t> opaque;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].opaque)
            opaque.push_back(i);

    // Bands: every region cut into rows, more of them than threads so that
    // uneven bands even out.
    int64_t area = 0;
    for (const Rect& r : regions)
        area += r.Area();
    m_lastRecomposed = area;
    const int threads = m_pool.GetThreadCount();
    int64_t work = 0;
    for (size_t i = 0; i < list.size() && threads > 1 && work < kParallelWork; ++i)
        for (const Rect& r : regions) {
            const Rect part = Rect::Overlap(list[i].bounds, r);
            if (!part.Empty())
                work += part.Area();
        }
    std::vector<Rect> bands;
    if (threads > 1 && work >= kParallelWork) {
        const int pieces = threads * 4;
        const int64_t rowsTotal = [&] {
            int64_t n = 0;
            for (const Rect& r : regions)
                n += r.Height();
            return n;
        }();
        const int bandRows = static_cast<int>(std::max<int64_t>(8, (rowsTotal + pieces - 1) / pieces));
        for (const Rect& r : regions)
            for (int y = r.top; y < r.bottom; y += bandRows)
                bands.push_back(Rect{r.left, y, r.right, std::min(r.bottom, y + bandRows)});
    } else {
        bands = regions;
    }
    const KernelTable& kernels = ActiveKernels();
    auto runBand = [&](int index) {
        const Rect& band = bands[static_cast<size_t>(index)];
        // Start at the last draw that covers the whole band opaquely.
        size_t first = 0;
        for (auto it = opaque.rbegin(); it != opaque.rend(); ++it)
            if (list[*it].opaqueRect.Contains(band)) {
                first = *it;
                break;
            }
        if (beneath != nullptr && first < beneathCount) {
            for (int y = band.top; y < band.bottom; ++y)
                std::memcpy(target.Row(y) + band.left, beneath->Row(y) + band.left,
                            static_cast<size_t>(band.Width()) * 4);
            first = beneathCount;
        }
        // Where opaque draws come after that one, each draw is drawn only
        // where they leave it to be seen.
        OpaqueCover::Pieces pieces;
        OpaqueCover::CutBand(list, opaque, first, band, pieces);
        for (size_t i = first; i < list.size(); ++i) {
            const DrawCommand& c = list[i];
            const Rect part = Rect::Overlap(c.bounds, band);
            if (part.Empty())
                continue;
            const bool cut = pieces.Cut(i);
            const Rect shown = cut ? part : OpaqueCover::ShownPart(list, opaque, i, part);
            if (shown.Empty() || (cut && pieces.Of(i).empty()))
                continue;
            // Copies alike of one picture that follow each other (the shifted
            // copies of a blurred layer) pass over the band once together;
            // none of them is hidden if the first is not.
            size_t end = i + 1;
            while (end < list.size() && end - i < static_cast<size_t>(kMaxCopies) &&
                   RasterExecutor::CopiesAlike(c, list[end]))
                ++end;
            if (end - i > 1) {
                RasterExecutor::ExecuteCopies(&list[i], static_cast<int>(end - i), target, band, kernels);
                i = end - 1;
                continue;
            }
            if (!cut) {
                RasterExecutor::Execute(c, target, shown, kernels);
                continue;
            }
            for (const Rect& piece : pieces.Of(i))
                RasterExecutor::Execute(c, target, piece, kernels);
        }
    };
    m_pool.Run(static_cast<int>(bands.size()), runBand);
}

} // namespace Platform
