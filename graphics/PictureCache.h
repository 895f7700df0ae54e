#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "data/ByteBuffer.h"
#include "graphics/ImageInfo.h"
#include "platform/RasterTexture.h"

namespace Utility {
struct WipeMaps;
}

namespace Platform {
class RasterDevice;
}

namespace Drawing {

// A decoded picture file: the device texture and what the file said of itself.
struct Picture {
    Platform::TexturePtr texture;
    ImageInfo info;
    // A wipe's start made ahead (PrefetchWipe): the texture is the picture's
    // own copy with its alphas weighted by the rule, and these its maps.
    std::shared_ptr<const Utility::WipeMaps> wipe;
    // A small file kept as read (AcquireFile): its bytes, and no texture.
    std::shared_ptr<const IO::ByteBuffer> file;
};

// Every picture file the engine loads, decoded once and kept by path up to a
// memory bound, the least recently used going first; and the one decode
// worker that decodes pictures the script names ahead of the page, so the
// frame that shows them finds them ready. With no picture to decode, the
// worker makes resident the pages of the frame's next large pictures (a
// screen capture, a wipe's copy) and unmaps those the frame let go
// (Platform::SparePixels), so the frame faults none in.
//
// A kept picture is shared by every texture of its file, as boards already
// share one: code that writes pixels takes its own copy first. Only resource
// pictures are kept; a file on disk outside them (a save's thumbnail) can be
// rewritten under its name and is decoded every time; a kept resource whose
// loose file changed on disk since (its time or size) is decoded again.
// Acquire runs on the main thread; Prefetch on any thread. A picture the
// worker has in hand is waited for, up to a limit (1.5 ms unless a test sets
// it, so that with the wake-up the frame waits under 2 ms), and decoded by
// the caller past it; one still waiting in the worker's
// queue is taken back and decoded by the caller.
class PictureCache {
public:
    enum class Source { Resource, Disk };
    // Decodes one picture file into `out`, or answers false with the lines
    // for the log in `messages`. Called on the worker too: it must touch
    // nothing but the file and the device's texture creation.
    using Decoder =
        std::function<bool(const std::string& path, Source source, Picture& out, std::vector<std::string>& messages)>;

    PictureCache(std::size_t byteBound, Decoder decoder);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The bound set by QV_PICTURE_CACHE_MB (megabytes), 256 MB when unset or
    // not a positive number.
    static std::size_t BoundFromEnvironment();
    // The decoder of the engine's picture files: the bytes from the disk or
    // the archives, the picture into a new texture of the device.
    static Decoder DeviceDecoder(Platform::RasterDevice* device);

    // The picture of the file: kept, taken from the worker, or decoded here.
    // False when it cannot be read (logged, nothing kept).
    bool Acquire(const std::string& path, Source source, Picture& out);
    // The bytes of a small resource file read whole (an animation's frame
    // table): kept, or read here and kept, so that a file read ahead of the
    // tag that needs it leaves the frame nothing to open. Any thread. False
    // when it cannot be read, unlogged: the caller says what it was for.
    bool AcquireFile(const std::string& path, std::shared_ptr<const IO::ByteBuffer>& out);
    // Asks the worker for a resource picture unless it is kept or asked for
    // already.
    void Prefetch(const std::string& path, Source source = Source::Resource);
    // Asks the worker, once it has decoded both resource pictures, for a
    // rule wipe's start (Utility::WipeMaps): a copy of the picture weighted by
    // the rule, and its maps. Kept like a picture, under its own key, until
    // taken.
    void PrefetchWipe(const std::string& picturePath, const std::string& rulePath);
    // Hands over the wipe's start the worker made, and forgets it: the copy
    // is the taker's to write. False when none was made (or it was evicted),
    // when it is still queued (taken back), or when the worker holds it past
    // the limit Acquire waits (its copy is then dropped when done); never
    // made here: the taker makes its own.
    bool TakeWipe(const std::string& picturePath, const std::string& rulePath, Picture& out);
    // Forgets the kept pictures; textures in use elsewhere stay alive.
    void Clear();
    // Returns once the worker has nothing left to decode.
    void WaitIdle();
    // Drops what is queued and joins the worker for good: it reads the
    // archives and files, so the shutdown stops it before they go, and a
    // Prefetch after that is refused and logged.
    void StopWorker();
    bool IsWorkerRunning() const;

    // How long Acquire (and TakeWipe) waits for a picture the worker has in
    // hand before it decodes the picture itself.
    void SetWorkerWaitLimit(std::chrono::microseconds limit) { m_workerWaitLimit = limit; }
    // Tests: called on the worker as it starts a job, with the picture's
    // path and whether the job makes a wipe's start, so a test can hold it.
    using JobHook = std::function<void(const std::string& path, bool wipe)>;
    void SetJobHook(JobHook hook);

    std::size_t GetBound() const { return m_bound; }
    std::size_t GetBytes() const;
    std::size_t GetCount() const;
    bool Contains(const std::string& path, Source source = Source::Resource) const;
    // Decodes run so far, on either thread.
    std::uint64_t GetDecodeCount() const;
    // Callers waiting for the picture the worker has in hand.
    int GetWaiterCount() const;

private:
    struct Entry {
        Picture picture;
        std::size_t bytes = 0;
        // The file's time and size when it was read; 0 for a file not found
        // under its exact name (an archive's, or a case-insensitive match).
        std::uint64_t stamp = 0;
        std::list<std::string>::iterator recent;
    };
    struct Job {
        std::string key;
        std::string path;
        Source source;
        // Set for a wipe's start: the rule picture that weights `path`.
        std::string rule;
    };

    static std::string KeyOf(const std::string& path, Source source);
    static std::string WipeKeyOf(const std::string& picturePath, const std::string& rulePath);
    // Queues a job unless its key is kept or asked for already, starting the
    // worker if none runs. Under the lock; false when the worker is stopped
    // or cannot start.
    bool Enqueue(Job job);
    // The worker's making of a wipe's start from the kept pictures.
    bool MakeWipe(const Job& job, Picture& out);
    static std::uint64_t Stamp(const std::string& path);
    bool Decode(const std::string& path, Source source, Picture& out, std::vector<std::string>& messages);
    // Keeps the picture as the most recent, then evicts down to the bound.
    // Under the lock. What it evicts goes into `evicted` when given, for
    // the worker to free after it lets the lock go.
    void Keep(const std::string& key, const Picture& picture, std::uint64_t stamp,
              std::vector<Picture>* evicted = nullptr);
    void Forget(const std::string& key, std::vector<Picture>* evicted = nullptr);
    void WorkerLoop();
    void Wake();

    const std::size_t m_bound;
    const Decoder m_decoder;
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    std::unordered_map<std::string, Entry> m_entries;
    // Most recent first.
    std::list<std::string> m_recent;
    std::size_t m_bytes = 0;
    std::deque<Job> m_queue;
    // What the worker decodes now (empty when nothing), and what the main
    // thread decodes itself, so that neither is asked of the worker again.
    std::string m_workerKey;
    std::set<std::string> m_callerKeys;
    // Wipes' starts the taker stopped waiting for: the worker drops its copy.
    std::set<std::string> m_wipesGivenUp;
    JobHook m_jobHook;
    std::uint64_t m_decodes = 0;
    int m_waiters = 0;
    std::chrono::microseconds m_workerWaitLimit{1500};
    bool m_stop = false;
    // The frame asked for pages made ahead (SparePixels), which the worker
    // makes when it has no picture to decode; set at first, so a worker
    // started late makes what the frame asked for before.
    std::atomic<bool> m_sparesAsked{true};
    // Counted up by whatever gives the worker work (a picture, the frame's
    // ask, the stop); the idle worker sleeps until it changes.
    std::atomic<std::uint32_t> m_wakes{0};
    std::thread m_worker;
};

} // namespace Drawing
