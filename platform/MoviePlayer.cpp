#include "platform/MoviePlayer.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/frame.h>
}

#include "debug/DebugManager.h"
#include "platform/RasterDevice.h"
#include "platform/ThreadPriority.h"

namespace Platform {

namespace {

// How far the wall clock may stray from the sound before it is pulled back.
constexpr double kSoundSlack = 0.06;

void LogOpenFailure(const std::string& path, const char* reason)
{
    Debug::DebugManager::Log("ムービーファイルの読み込みに失敗しました。(" + path + ")\n");
    Debug::DebugManager::Log(std::string("Movie: ") + reason + "\n");
}

} // namespace

MoviePlayer::MoviePlayer() = default;

MoviePlayer::~MoviePlayer() { Close(); }

bool MoviePlayer::Open(RasterDevice* device, const std::string& path, bool alphaMovie, std::mutex* lock,
                       AudioMixer* mixer, std::unique_ptr<MovieDecoder> prepared)
{
    Close();
    m_path = path;
    m_mixer = mixer;
    if (device == nullptr) {
        LogOpenFailure(path, "no device.");
        return false;
    }
    std::lock_guard decode(m_decodeLock);
    if (prepared != nullptr && prepared->IsOpen() && prepared->HasCurrent()) {
        m_decoder = std::move(*prepared);
    } else if (const char* reason = m_decoder.Open(path)) {
        LogOpenFailure(path, reason);
        return false;
    }
    // The first frame fixes the texture's size, as the first media type did.
    if (m_decoder.LoadCurrent() != MovieDecoder::Result::Frame) {
        LogOpenFailure(path, "no frame could be decoded.");
        m_decoder.Close();
        return false;
    }
    if (!m_frames.Create(*device, *m_decoder.Current(), alphaMovie, lock)) {
        LogOpenFailure(path, "create texture failed.");
        m_decoder.Close();
        return false;
    }
    if (mixer != nullptr && m_decoder.HasAudio()) {
        m_sound = std::make_unique<MovieSoundTimeline>(*mixer, path);
        m_decoder.SetSound(m_sound.get());
    }
    {
        std::lock_guard<std::mutex> g(m_clockLock);
        m_clockBase = 0.0;
    }
    m_volume = 0;
    m_ended = false;
    m_framesRendered = 0;
    m_framesDropped = 0;
    return true;
}

void MoviePlayer::Close()
{
    StopThread();
    StopAudio();
    Release();
}

void MoviePlayer::Release()
{
    {
        std::lock_guard decode(m_decodeLock);
        m_decoder.SetSound(nullptr);
        m_decoder.Close();
        m_frames.Release();
    }
    m_sound.reset();
    {
        std::lock_guard<std::mutex> g(m_clockLock);
        m_running = false;
    }
    std::lock_guard<std::mutex> g(m_eventLock);
    m_events.clear();
}

bool MoviePlayer::Run()
{
    if (!IsOpen())
        return false;
    if (m_running)
        return true;
    if (m_ended) {
        // A finished movie stays on its last frame until it is sought back.
        return true;
    }
    {
        std::lock_guard<std::mutex> g(m_clockLock);
        m_anchor = SteadyClock::now();
        m_running = true;
    }
    StartAudio();
    m_stopRequested = false;
    m_thread = std::thread([this] { ThreadMain(); });
    return true;
}

void MoviePlayer::Pause()
{
    StopThread();
    if (m_sound != nullptr)
        m_sound->Pause();
}

void MoviePlayer::Stop() { Pause(); }

void MoviePlayer::StopThread()
{
    if (m_thread.joinable()) {
        {
            // Under the wait's lock: a stop that fell between the thread's
            // look at the flag and its wait would otherwise wait out its
            // 10 ms step, and the frame that closes the movie with it.
            std::lock_guard<std::mutex> g(m_waitLock);
            m_stopRequested = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    std::lock_guard<std::mutex> g(m_clockLock);
    if (m_running) {
        m_clockBase += std::chrono::duration<double>(SteadyClock::now() - m_anchor).count();
        m_running = false;
    }
}

double MoviePlayer::ClockNow() const
{
    std::lock_guard<std::mutex> g(m_clockLock);
    if (!m_running)
        return m_clockBase;
    return m_clockBase + std::chrono::duration<double>(SteadyClock::now() - m_anchor).count();
}

double MoviePlayer::GetCurrentPosition() const
{
    // A stream that states no length has no end time to report: its clock,
    // which has passed the last frame, says how far it got.
    const double duration = GetStopTime();
    if (m_ended && duration > 0.0)
        return duration;
    const double t = ClockNow();
    return duration > 0.0 ? std::min(t, duration) : t;
}

bool MoviePlayer::PutCurrentPosition(double seconds)
{
    if (!IsOpen())
        return false;
    const bool wasRunning = m_running || m_thread.joinable();
    StopThread();
    StopAudio();
    seconds = std::max(0.0, seconds);
    {
        std::lock_guard decode(m_decodeLock);
        if (!m_decoder.Seek(seconds)) {
            Debug::DebugManager::Log("Movie: seek failed.(" + m_path + ")\n");
            return false;
        }
    }
    {
        std::lock_guard<std::mutex> g(m_clockLock);
        m_clockBase = seconds;
    }
    m_ended = false;
    if (wasRunning)
        return Run();
    return true;
}

bool MoviePlayer::GetEvent(long& code)
{
    std::lock_guard<std::mutex> g(m_eventLock);
    if (m_events.empty())
        return false;
    code = m_events.front();
    m_events.pop_front();
    return true;
}

void MoviePlayer::PostEvent(long code)
{
    std::lock_guard<std::mutex> g(m_eventLock);
    m_events.push_back(code);
}

bool MoviePlayer::SetVolume(int volume)
{
    if (volume < -10000 || volume > 0)
        return false;
    m_volume = volume;
    if (m_sound != nullptr)
        m_sound->SetVolume(volume);
    return true;
}

void MoviePlayer::StartAudio()
{
    if (m_sound == nullptr)
        return;
    // A muted movie runs on the wall clock and its sound is not decoded at all.
    const int volume = m_volume.load();
    if (volume <= -10000) {
        m_sound->End();
        return;
    }
    // A resumed movie plays on from its played mark; a new timeline starts
    // at the clock's position.
    if (!m_sound->IsActive() && !m_sound->Begin(ClockNow(), volume))
        return;
    m_sound->SetVolume(volume);
    m_sound->Play();
}

void MoviePlayer::StopAudio()
{
    if (m_sound != nullptr)
        m_sound->End();
}

void MoviePlayer::FollowSound(double& lastSound)
{
    if (m_sound == nullptr || !m_sound->IsPlaying())
        return;
    // Only a played mark that moves is a clock: a mixer nobody pulls must
    // not stall the picture.
    const double sound = m_sound->PlayedTime();
    if (sound == lastSound)
        return;
    lastSound = sound;
    std::lock_guard<std::mutex> g(m_clockLock);
    const double wall = m_clockBase + std::chrono::duration<double>(SteadyClock::now() - m_anchor).count();
    if (std::fabs(sound - wall) > kSoundSlack) {
        m_clockBase = sound;
        m_anchor = SteadyClock::now();
    }
}

void MoviePlayer::ThreadMain()
{
    // A frame that closes the movie joins this thread, which a busy machine
    // would otherwise keep from its core (in the middle of a frame's
    // decoding) for a time slice or more: favoured as the other threads a
    // frame may wait for are.
    FavourFrameWork(FrameWork::Serving);
    using Result = MovieDecoder::Result;
    bool failed = false;
    bool ended = false;
    double lastSound = m_sound != nullptr ? m_sound->PlayedTime() : 0.0;
    std::unique_lock decode(m_decodeLock);
    while (!m_stopRequested) {
        if (const Result r = m_decoder.LoadCurrent(); r != Result::Frame) {
            failed = r == Result::Error;
            ended = true;
            break;
        }
        // Drop the current frame only when the next one is already due, so
        // that a late decoder catches up but the last frame is still shown.
        bool lookaheadEnded = false;
        while (!m_stopRequested && ClockNow() > m_decoder.FrameTime(m_decoder.Current())) {
            if (const Result r = m_decoder.LoadAhead(); r != Result::Frame) {
                failed = r == Result::Error;
                lookaheadEnded = true;
                break;
            }
            if (m_decoder.FrameTime(m_decoder.Ahead()) > ClockNow())
                break;
            m_decoder.SkipToAhead();
            m_framesDropped.fetch_add(1, std::memory_order_relaxed);
        }
        // Wait for the frame's time in short steps, so that a stop is never
        // held up; the owner may take the decoding lock meanwhile.
        const double due = m_decoder.FrameTime(m_decoder.Current());
        decode.unlock();
        while (!m_stopRequested) {
            FollowSound(lastSound);
            const double wait = due - ClockNow();
            if (wait <= 0.0)
                break;
            std::unique_lock<std::mutex> g(m_waitLock);
            m_wake.wait_for(g, std::chrono::duration<double>(std::min(wait, 0.01)),
                            [this] { return m_stopRequested.load(); });
        }
        decode.lock();
        if (m_stopRequested)
            break;
        if (m_frames.Write(*m_decoder.Current()))
            m_framesRendered.fetch_add(1, std::memory_order_acq_rel);
        else
            m_framesDropped.fetch_add(1, std::memory_order_relaxed);
        m_decoder.ReleaseCurrent();
        if (lookaheadEnded && !m_decoder.HasAhead()) {
            ended = true;
            break;
        }
    }
    decode.unlock();
    if (ended)
        Finish(failed);
}

void MoviePlayer::Finish(bool failed)
{
    if (failed)
        Debug::DebugManager::Log("Movie: decoding failed; the movie counts as ended.(" + m_path + ")\n");
    m_ended.store(true, std::memory_order_release);
    PostEvent(failed ? kEventErrorAbort : kEventComplete);
}

bool MoviePlayer::StepFrame()
{
    if (!IsOpen() || m_thread.joinable() || m_ended)
        return false;
    std::unique_lock decode(m_decodeLock);
    if (const MovieDecoder::Result r = m_decoder.LoadCurrent(); r != MovieDecoder::Result::Frame) {
        decode.unlock();
        Finish(r == MovieDecoder::Result::Error);
        return false;
    }
    if (m_frames.Write(*m_decoder.Current()))
        m_framesRendered.fetch_add(1, std::memory_order_acq_rel);
    else
        m_framesDropped.fetch_add(1, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> g(m_clockLock);
        m_clockBase = m_decoder.FrameTime(m_decoder.Current());
    }
    m_decoder.ReleaseCurrent();
    return true;
}

} // namespace Platform
