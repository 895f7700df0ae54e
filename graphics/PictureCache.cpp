#include "graphics/PictureCache.h"

#include <cstdlib>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

#include "data/FileLoader.h"
#include "debug/DebugManager.h"
#include "graphics/GraphicsLog.h"
#include "graphics/ResourceReader.h"
#include "platform/ImageCodec.h"
#include "platform/RasterDevice.h"
#include "platform/SparePixels.h"
#include "platform/ThreadPriority.h"
#include "util/TransitionCalculator.h"

namespace Drawing {
namespace {

constexpr std::size_t kDefaultBoundMb = 256;

std::string FileNameOnly(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

PictureCache::PictureCache(std::size_t byteBound, Decoder decoder) : m_bound(byteBound), m_decoder(std::move(decoder))
{
    // The frame asks for pages from its own thread, in the middle of making
    // a texture: the wake takes no lock, so the frame never waits behind the
    // worker's hand-over.
    Platform::SparePixels::Get().SetTender(this, [this] {
        m_sparesAsked.store(true);
        Wake();
    });
}

PictureCache::~PictureCache()
{
    StopWorker();
}

void PictureCache::StopWorker()
{
    Platform::SparePixels::Get().ClearTender(this);
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_queue.clear();
        worker = std::move(m_worker);
    }
    Wake();
    if (worker.joinable())
        worker.join();
    // For good: the shutdown stops the worker before the archives and files
    // it reads go, and a prefetch after that is refused, never a new thread.
    // The kept pictures stay, and Acquire still decodes on its caller.
}

bool PictureCache::IsWorkerRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_worker.joinable();
}

std::size_t PictureCache::BoundFromEnvironment()
{
    std::size_t megabytes = kDefaultBoundMb;
    if (const char* text = std::getenv("QV_PICTURE_CACHE_MB")) {
        char* end = nullptr;
        const long long value = std::strtoll(text, &end, 10);
        // A bound of a terabyte or more is a typing slip, not a machine.
        if (end != text && *end == '\0' && value > 0 && value < (1LL << 20))
            megabytes = static_cast<std::size_t>(value);
    }
    return megabytes << 20;
}

PictureCache::Decoder PictureCache::DeviceDecoder(Platform::RasterDevice* device)
{
    return [device](const std::string& path, Source source, Picture& out, std::vector<std::string>& messages) {
        std::string bytes;
        const bool read = source == Source::Disk ? ResourceReader::ReadDiskFile(path, bytes)
                                                 : ResourceReader::ReadResource(path, bytes);
        const std::string name = FileNameOnly(path);
        if (!read) {
            messages.push_back("ファイルが見つかりません。(" + name + ")");
            return false;
        }
        Platform::ImageCodec::Info info;
        std::string why;
        // A file that is there but is no picture says so, with what was
        // wrong; "not found" is kept for files that are missing.
        if (!Platform::ImageCodec::Probe(bytes.data(), bytes.size(), info, &why)) {
            messages.push_back("Texture: not a picture.(" + name + ": " + why + ")\n");
            return false;
        }
        // A header that claims a huge picture is refused here, before the
        // device takes any memory for it.
        if (why = Platform::ImageCodec::CheckSize(info); !why.empty()) {
            messages.push_back("Texture: picture refused.(" + name + ": " + why + ")\n");
            messages.push_back(CreateFailureMessage("Texture", Platform::GfxResult::InvalidCall));
            return false;
        }
        Platform::TexturePtr texture;
        const Platform::GfxResult r =
            device == nullptr ? Platform::GfxResult::InvalidCall
                              : device->CreateTexture(info.width, info.height, Platform::UsageNone,
                                                      Platform::PixelFormat::A8R8G8B8, Platform::Pool::Managed, texture);
        if (r != Platform::GfxResult::Ok) {
            messages.push_back(CreateFailureMessage("Texture", r));
            return false;
        }
        if (!Platform::ImageCodec::Decode(bytes.data(), bytes.size(), *texture, &why)) {
            messages.push_back("Texture: decode failed.(" + name + ": " + why + ")\n");
            messages.push_back(CreateFailureMessage("Texture", Platform::GfxResult::InvalidCall));
            return false;
        }
        out.texture = std::move(texture);
        out.info.width = info.width;
        out.info.height = info.height;
        out.info.format = info.format;
        return true;
    };
}

std::string PictureCache::KeyOf(const std::string& path, Source source)
{
    // A disk path and a resource path of one name may be two files (a packed
    // game serves resources from its archives).
    return source == Source::Disk ? "disk:" + path : path;
}

std::uint64_t PictureCache::Stamp(const std::string& path)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error)
        return 0;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return 0;
    const auto ticks = static_cast<std::uint64_t>(time.time_since_epoch().count());
    return (ticks * 1000003u) ^ static_cast<std::uint64_t>(size) ^ 1u;
}

bool PictureCache::Decode(const std::string& path, Source source, Picture& out, std::vector<std::string>& messages)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_decodes;
    }
    out = Picture();
    try {
        return m_decoder(path, source, out, messages);
    } catch (const std::bad_alloc&) {
        messages.push_back(CreateFailureMessage("Texture", Platform::GfxResult::OutOfMemory));
        return false;
    }
}

bool PictureCache::Acquire(const std::string& path, Source source, Picture& out)
{
    const std::string key = KeyOf(path, source);
    // Files on disk outside the game's resources (a save's thumbnail) are
    // rewritten under the same name: they are read afresh every time.
    const bool keep = source == Source::Resource;
    if (keep) {
        std::chrono::steady_clock::time_point waitUntil{};
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (const auto kept = m_entries.find(key); kept != m_entries.end()) {
                if (kept->second.stamp != 0 && kept->second.stamp != Stamp(path)) {
                    Forget(key);
                    continue;
                }
                m_recent.splice(m_recent.begin(), m_recent, kept->second.recent);
                out = kept->second.picture;
                return true;
            }
            if (m_workerKey != key)
                break;
            // The worker is nearly done with it as a rule, and waiting spares
            // a second decode. On a busy machine, though, the worker runs at
            // less than the frame's priority and may get no processor for a
            // long while: past the limit the frame decodes the picture itself,
            // at its own priority, and the first of the two kept is the one
            // every later caller gets.
            if (waitUntil == std::chrono::steady_clock::time_point{})
                waitUntil = std::chrono::steady_clock::now() + m_workerWaitLimit;
            ++m_waiters;
            const bool handedOver = m_done.wait_until(lock, waitUntil, [&] { return m_workerKey != key; });
            --m_waiters;
            if (!handedOver)
                break;
        }
        // Still queued, never asked for, or held by the worker past the
        // limit: decoded here.
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
            if (it->key == key) {
                m_queue.erase(it);
                break;
            }
        }
        m_callerKeys.insert(key);
    }
    std::vector<std::string> messages;
    Picture picture;
    const std::uint64_t stamp = keep ? Stamp(path) : 0;
    const bool decoded = Decode(path, source, picture, messages);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_callerKeys.erase(key);
        if (decoded && keep)
            Keep(key, picture, stamp);
    }
    for (const std::string& message : messages)
        Debug::DebugManager::Log(message);
    if (!decoded)
        return false;
    out = std::move(picture);
    return true;
}

bool PictureCache::AcquireFile(const std::string& path, std::shared_ptr<const IO::ByteBuffer>& out)
{
    // Apart from the pictures' keys: a file is never a picture to decode.
    const std::string key = "file:" + path;
    // The file's date is asked for before the lock: the parse worker calls
    // this too, and must not hold the lock the frame takes across a system
    // call it may be descheduled in.
    const std::uint64_t stamp = Stamp(path);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (const auto kept = m_entries.find(key); kept != m_entries.end()) {
            if (kept->second.stamp == stamp) {
                m_recent.splice(m_recent.begin(), m_recent, kept->second.recent);
                out = kept->second.picture.file;
                return true;
            }
            Forget(key);
        }
    }
    auto bytes = std::make_shared<IO::ByteBuffer>();
    if (!IO::FileLoader::ReadAll(path, *bytes))
        return false;
    Picture kept;
    kept.file = bytes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Keep(key, kept, stamp);
    }
    out = std::move(bytes);
    return true;
}

void PictureCache::Prefetch(const std::string& path, Source source)
{
    if (source != Source::Resource)
        return;
    bool queued = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        queued = Enqueue({KeyOf(path, source), path, source, {}});
    }
    if (queued)
        Wake();
}

void PictureCache::PrefetchWipe(const std::string& picturePath, const std::string& rulePath)
{
    // Its pictures go first: the worker takes jobs in order, and makes the
    // start from them as kept.
    Prefetch(picturePath);
    Prefetch(rulePath);
    bool queued = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        queued = Enqueue({WipeKeyOf(picturePath, rulePath), picturePath, Source::Resource, rulePath});
    }
    if (queued)
        Wake();
}

bool PictureCache::Enqueue(Job job)
{
    if (m_stop) {
        // Past the shutdown step: the archives it would read are going.
        Debug::DebugManager::LogF("PictureCache: prefetch after the decode worker stopped, refused.(%s)\n",
                                  job.path.c_str());
        return false;
    }
    if (m_entries.count(job.key) != 0 || m_workerKey == job.key || m_callerKeys.count(job.key) != 0)
        return false;
    for (const Job& queued : m_queue)
        if (queued.key == job.key)
            return false;
    m_queue.push_back(std::move(job));
    if (!m_worker.joinable()) {
        try {
            m_worker = std::thread([this] { WorkerLoop(); });
        } catch (const std::system_error& error) {
            // Without the worker every picture is decoded when it is asked for.
            m_queue.clear();
            Debug::DebugManager::LogF("picture decode worker not started (%s)\n", error.what());
            return false;
        }
    }
    return true;
}

std::string PictureCache::WipeKeyOf(const std::string& picturePath, const std::string& rulePath)
{
    // No path holds a newline, so no picture's key is a wipe's.
    return "wipe:" + picturePath + "\n" + rulePath;
}

bool PictureCache::TakeWipe(const std::string& picturePath, const std::string& rulePath, Picture& out)
{
    const std::string key = WipeKeyOf(picturePath, rulePath);
    std::unique_lock<std::mutex> lock(m_mutex);
    // One the worker has in hand is waited for, as a picture is: it is
    // nearly made, and making it here costs the frame the whole of it; but a
    // worker a busy machine gives no processor is not waited out. Its copy,
    // nobody's once the taker made its own, is dropped when done.
    if (m_workerKey == key) {
        ++m_waiters;
        const bool handedOver =
            m_done.wait_for(lock, m_workerWaitLimit, [&] { return m_workerKey != key; });
        --m_waiters;
        if (!handedOver) {
            m_wipesGivenUp.insert(key);
            return false;
        }
    }
    // One still queued is taken back: the taker makes it now.
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->key == key) {
            m_queue.erase(it);
            return false;
        }
    }
    const auto kept = m_entries.find(key);
    if (kept == m_entries.end())
        return false;
    out = std::move(kept->second.picture);
    Forget(key);
    return true;
}

bool PictureCache::MakeWipe(const Job& job, Picture& out)
{
    Platform::TexturePtr picture;
    Platform::TexturePtr rule;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto kept = m_entries.find(KeyOf(job.path, Source::Resource));
        const auto keptRule = m_entries.find(KeyOf(job.rule, Source::Resource));
        if (kept == m_entries.end() || keptRule == m_entries.end())
            return false; // one failed or went: the wipe builds its start itself
        picture = kept->second.picture.texture;
        rule = keptRule->second.picture.texture;
        out.info = kept->second.picture.info;
    }
    if (picture == nullptr || rule == nullptr)
        return false;
    // Kept pictures are never written and no draw targets them, and the copy
    // is known to nobody yet: neither needs the device's pixel lock, which
    // the frame takes.
    out.texture = picture->MakeCopy(false);
    auto maps = std::make_shared<Utility::WipeMaps>();
    if (out.texture == nullptr || !maps->Build(out.texture, rule, false))
        return false;
    out.wipe = std::move(maps);
    return true;
}

void PictureCache::Wake()
{
    m_wakes.fetch_add(1);
    m_wakes.notify_one();
}

void PictureCache::WorkerLoop()
{
    // A frame may wait for the picture this worker has in hand.
    Platform::FavourFrameWork(Platform::FrameWork::Serving);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_stop)
            return;
        if (m_queue.empty()) {
            // The count of wakes is read before the frame's ask: a wake that
            // sets the ask after it was read changes the count, and the
            // sleep below returns at once.
            const std::uint32_t seen = m_wakes.load();
            const bool asked = m_sparesAsked.exchange(false);
            lock.unlock();
            if (!asked) {
                m_wakes.wait(seen);
            } else {
                // Idle: the pages the frame will want next are made here, a
                // block at a time, and a picture asked for comes first.
                while (Platform::SparePixels::Get().Tend()) {
                    lock.lock();
                    const bool busy = m_stop || !m_queue.empty();
                    lock.unlock();
                    if (busy) {
                        m_sparesAsked.store(true);
                        break;
                    }
                }
            }
            lock.lock();
            continue;
        }
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        m_workerKey = job.key;
        const JobHook hook = m_jobHook;
        lock.unlock();
        if (hook)
            hook(job.path, !job.rule.empty());
        Picture picture;
        std::vector<std::string> messages;
        // A picture that fails here is left for the caller, who decodes it
        // again and logs why in the page's order.
        const bool wipe = !job.rule.empty();
        const std::uint64_t stamp = wipe ? 0 : Stamp(job.path);
        const bool decoded = wipe ? MakeWipe(job, picture) : Decode(job.path, job.source, picture, messages);
        // What the first draw of the picture would scan its pixels for is
        // found here, off the frame.
        if (decoded && picture.texture != nullptr)
            picture.texture->PrepareForDrawing();
        lock.lock();
        const bool givenUp = m_wipesGivenUp.erase(job.key) != 0;
        // What the bound evicts is freed outside the lock the frame takes:
        // unmapping a background's pages is no work to hold it for, nor
        // to be descheduled in with it held.
        std::vector<Picture> evicted;
        if (decoded && !givenUp)
            Keep(job.key, picture, stamp, &evicted);
        m_workerKey.clear();
        m_done.notify_all();
        if (givenUp || !evicted.empty()) {
            // A wipe's late copy goes outside the lock too.
            lock.unlock();
            if (givenUp)
                picture = Picture();
            evicted.clear();
            lock.lock();
        }
    }
}

void PictureCache::SetJobHook(JobHook hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobHook = std::move(hook);
}

void PictureCache::Keep(const std::string& key, const Picture& picture, std::uint64_t stamp,
                        std::vector<Picture>* evicted)
{
    const Platform::RasterTexture* texture = picture.texture.get();
    std::size_t bytes =
        texture == nullptr ? 0 : static_cast<std::size_t>(texture->Width()) * static_cast<std::size_t>(texture->Height()) * 4;
    if (picture.wipe != nullptr)
        bytes += picture.wipe->rule.size() + picture.wipe->initialAlpha.size();
    if (picture.file != nullptr)
        bytes += picture.file->size();
    // A picture larger than the whole bound is used but not kept.
    if (bytes > m_bound || m_entries.count(key) != 0)
        return;
    m_recent.push_front(key);
    m_entries[key] = Entry{picture, bytes, stamp, m_recent.begin()};
    m_bytes += bytes;
    while (m_bytes > m_bound && !m_recent.empty())
        Forget(m_recent.back(), evicted);
}

void PictureCache::Forget(const std::string& key, std::vector<Picture>* evicted)
{
    const auto entry = m_entries.find(key);
    if (entry == m_entries.end())
        return;
    if (evicted != nullptr)
        evicted->push_back(std::move(entry->second.picture));
    m_bytes -= entry->second.bytes;
    m_recent.erase(entry->second.recent);
    m_entries.erase(entry);
}

void PictureCache::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    m_recent.clear();
    m_bytes = 0;
}

void PictureCache::WaitIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_queue.empty() && m_workerKey.empty(); });
}

std::size_t PictureCache::GetBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
}

std::size_t PictureCache::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}

bool PictureCache::Contains(const std::string& path, Source source) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.count(KeyOf(path, source)) != 0;
}

std::uint64_t PictureCache::GetDecodeCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_decodes;
}

int PictureCache::GetWaiterCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waiters;
}

} // namespace Drawing
