#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/RasterCommand.h"
#include "platform/RasterQueue.h"
#include "platform/RasterThreadPool.h"

namespace Platform {

// The pending draws of the current render target, and their execution.
//
// A still screen costs almost nothing: for each render target the list of
// draws that composed its last frame is kept (each draw with its texture's
// change count). A new list that starts with a full clear, on a target that
// nothing else changed since, is compared with it; only the old and new
// bounds of the draws added, removed or changed are recomposed. Within what is recomposed, draws that lie
// under a later opaque rectangle are skipped. The picture is exactly what a
// full redraw gives, because a pixel depends only on the draws covering it.
//
// Passes above a size threshold are split into row bands over the thread
// pool; every pixel is computed by the same code from the same commands, so
// the bytes do not depend on the number of threads.
class RasterPipeline : public RasterQueue, public std::enable_shared_from_this<RasterPipeline> {
public:
    RasterPipeline();
    ~RasterPipeline() override;

    // Appends commands for the target; a different target first executes
    // what is pending for the current one.
    void Record(const TexturePtr& target, std::vector<DrawCommand>& commands);
    void FlushAll();
    void FlushFor(const RasterTexture* texture) override;
    std::shared_ptr<std::recursive_mutex> PixelMutex() override { return m_pixels; }
    // The pending draws of the target, removed without being executed (the
    // presenter shows them itself when it can).
    bool TakePending(const RasterTexture* target, std::vector<DrawCommand>& out);
    // Executes the list on the target within the regions only (disjoint
    // rectangles), for a caller that worked out itself what changed.
    void ExecuteWithin(const TexturePtr& target, const std::vector<DrawCommand>& list, const std::vector<Rect>& regions);
    // The disjoint rectangles where two lists of draws on a target of the size
    // given can give different pixels; samePrefix, when given, takes how
    // many draws the lists start with alike.
    void DamageBetween(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after, int width,
                       int height, std::vector<Rect>& out, size_t* samePrefix = nullptr);
    // Forgets the kept frame of every target (after a device reset).
    void ForgetHistory();

    // The target's pixels are owed the list (drawn over all of it), which is
    // not executed until something needs them: a lock of the target, a draw
    // into it or one that samples it. A draw list that starts with a full
    // clear of the target writes every pixel anew and forgives the debt. One
    // target at a time owes (the back buffer, when the window is shown the
    // screen straight); a new debt of that target replaces the old unpaid.
    void Owe(const TexturePtr& target, const std::vector<DrawCommand>& list);
    // Drops the target's debt unpaid, for a caller about to write every
    // pixel itself; true when there was one.
    bool Forgive(const RasterTexture* target);

    void SetThreadCount(int count);
    int GetThreadCount() const;
    RasterThreadPool::Timings TakeBandTimings() { return m_pool.TakeTimings(); }
    std::vector<pid_t> BandThreadIds() { return m_pool.WorkerThreadIds(); }

    // The floor of the thread pool: a pass whose draws cover fewer pixels in
    // all (each draw counted over the area recomposed) runs on the calling
    // thread, where waking the workers would cost more than they save.
    static constexpr int64_t kParallelWork = 256 * 1024;

    // Counters for tests and benchmarks: pixels of the last flush that were
    // recomposed.
    int64_t LastRecomposedPixels() const { return m_lastRecomposed; }
    // Draws at the start of the last list that were copied from what they
    // gave the frame before instead of drawn.
    size_t LastDrawsKeptBeneath() const { return m_lastBeneath; }

private:
    struct History {
        std::weak_ptr<RasterTexture> target;
        uint64_t change = 0;
        bool valid = false;
        std::vector<DrawCommand> list;
        // What the first beneathCount draws of the list (0: none) give over
        // the whole target, kept while they stay the same from frame to
        // frame: a blurred or scaled scene under something that changes
        // over most of the screen is then copied, not drawn again.
        TexturePtr beneath;
        size_t beneathCount = 0;
    };
    void ExecuteLocked();
    void PayLocked();
    void ForgiveLocked();
    void ReleaseUses(const std::vector<DrawCommand>& list);
    // Keeps the first `count` draws of the list, drawn over the whole target,
    // in the history, where they are worth keeping (over what it keeps of
    // the first ones already).
    void KeepBeneath(History& history, const RasterTexture& target, const std::vector<DrawCommand>& list, size_t count,
                     const std::vector<Rect>& regions);
    // beneath: the first beneathCount draws of the list over all of the
    // target, copied instead of drawn.
    void Execute(RasterTexture& target, const std::vector<DrawCommand>& list, const std::vector<Rect>& regions,
                 const RasterTexture* beneath = nullptr, size_t beneathCount = 0);
    // Calls edit(inBefore, index) for every draw of a or b left out of a
    // longest order-keeping pairing of equal draws; false when more than
    // kMaxEdits edits would be needed. The search costs the square of the
    // edits: where more draws than this changed (two hundred drops of rain
    // moved), the changes cover most of the screen whatever the pairing, and
    // pairing by position gives them for a small part of that.
    template <class Edit>
    bool ShortestEdit(const DrawCommand* a, int n, const DrawCommand* b, int m, Edit&& edit);
    static constexpr int kMaxEdits = 64;

    mutable std::mutex m_mutex;
    TexturePtr m_target;
    std::vector<DrawCommand> m_pending;
    std::vector<DrawCommand> m_spare;
    TexturePtr m_owing;
    std::vector<DrawCommand> m_owed;
    std::shared_ptr<std::recursive_mutex> m_pixels = std::make_shared<std::recursive_mutex>();
    std::unordered_map<uint64_t, History> m_history;
    RasterThreadPool m_pool;
    int64_t m_lastRecomposed = 0;
    size_t m_lastBeneath = 0;
    std::vector<int> m_editTrace;
};

} // namespace Platform
