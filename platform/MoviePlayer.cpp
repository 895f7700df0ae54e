#include "platform/MoviePlayer.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/frame.h>
}

#include "debug/DebugManager.h"
#include "platform/RasterDevice.h"
#include "platform/ThreadPriority.h"
#include "util/RetiredThreads.h"

namespace Platform {

namespace {

// How far the wall clock may stray from the sound before it is pulled back.
constexpr double kSoundSlack = 0.06;

void LogOpenFailure(const std::string& path, const char* reason)
{
    Debug::DebugManager::Log("ムービーファイルの読み込みに失敗しました。(" + path + ")\n");
    Debug::DebugManager::Log(std::string("Movie: ") + reason + "\n");
}

using SteadyClock = std::chrono::steady_clock;

} // namespace

struct MoviePlayer::Playback {
    std::string path;

    // Made at Open when there is a mixer and sound; it locks itself. First,
    // so that it goes after the decoder that writes into it.
    std::unique_ptr<MovieSoundTimeline> sound;
    std::atomic<int> volume{0};

    // The demuxer and decoders, and the texture the frames go to: the
    // playing thread's while it runs, the owner's (stepping, seeking)
    // otherwise; whoever uses them holds the decoding lock.
    std::mutex decodeLock;
    MovieDecoder decoder;
    MovieFramePath frames;

    // Clock: position = clockBase + (now - anchor) while running.
    mutable std::mutex clockLock;
    double clockBase = 0.0;
    SteadyClock::time_point anchor;
    std::atomic<bool> running{false};  // written under the clock lock

    std::atomic<bool> stopRequested{false};
    std::mutex waitLock;
    std::condition_variable wake;
    std::atomic<bool> ended{false};
    std::atomic<int> framesRendered{0};
    std::atomic<int> framesDropped{0};

    mutable std::mutex eventLock;
    std::deque<long> events;

    ~Playback() { decoder.SetSound(nullptr); }

    double ClockNow() const
    {
        std::lock_guard<std::mutex> g(clockLock);
        if (!running)
            return clockBase;
        return clockBase + std::chrono::duration<double>(SteadyClock::now() - anchor).count();
    }

    void RequestStop()
    {
        {
            // Under the wait's lock: a stop that fell between the thread's
            // look at the flag and its wait would otherwise wait out its
            // 10 ms step.
            std::lock_guard<std::mutex> g(waitLock);
            stopRequested = true;
        }
        wake.notify_all();
    }

    // Pulls the wall clock onto the sound's played mark when they part.
    void FollowSound(double& lastSound)
    {
        if (sound == nullptr || !sound->IsPlaying())
            return;
        // Only a played mark that moves is a clock: a mixer nobody pulls must
        // not stall the picture.
        const double played = sound->PlayedTime();
        if (played == lastSound)
            return;
        lastSound = played;
        std::lock_guard<std::mutex> g(clockLock);
        const double wall = clockBase + std::chrono::duration<double>(SteadyClock::now() - anchor).count();
        if (std::fabs(played - wall) > kSoundSlack) {
            clockBase = played;
            anchor = SteadyClock::now();
        }
    }

    void PostEvent(long code)
    {
        std::lock_guard<std::mutex> g(eventLock);
        events.push_back(code);
    }

    // Marks the movie ended (failed: decoding broke off) and posts the event.
    void Finish(bool failed)
    {
        if (failed)
            Debug::DebugManager::Log("Movie: decoding failed; the movie counts as ended.(" + path + ")\n");
        ended.store(true, std::memory_order_release);
        PostEvent(failed ? kEventErrorAbort : kEventComplete);
    }
};

MoviePlayer::MoviePlayer() : m_play(std::make_shared<Playback>()) {}

MoviePlayer::~MoviePlayer() { Close(); }

bool MoviePlayer::IsOpen() const { return m_play->decoder.IsOpen(); }
bool MoviePlayer::IsRunning() const { return m_play->running; }
double MoviePlayer::GetStopTime() const { return m_play->decoder.Duration(); }
bool MoviePlayer::IsEnded() const { return m_play->ended.load(std::memory_order_acquire); }
int MoviePlayer::GetVolume() const { return m_play->volume.load(); }
bool MoviePlayer::HasAudio() const { return m_play->decoder.HasAudio(); }
const TexturePtr& MoviePlayer::GetTexture() const { return m_play->frames.Texture(); }
int MoviePlayer::GetWidth() const { return m_play->frames.Width(); }
int MoviePlayer::GetHeight() const { return m_play->frames.Height(); }
int MoviePlayer::GetFramesRendered() const { return m_play->framesRendered.load(std::memory_order_acquire); }
int MoviePlayer::GetFramesDropped() const { return m_play->framesDropped.load(std::memory_order_acquire); }

bool MoviePlayer::Open(RasterDevice* device, const std::string& path, bool alphaMovie, std::shared_ptr<std::mutex> lock,
                       AudioMixer* mixer, std::unique_ptr<MovieDecoder> prepared)
{
    Close();
    Playback& play = *m_play;
    play.path = path;
    m_mixer = mixer;
    if (device == nullptr) {
        LogOpenFailure(path, "no device.");
        return false;
    }
    std::lock_guard decode(play.decodeLock);
    if (prepared != nullptr && prepared->IsOpen() && prepared->HasCurrent()) {
        play.decoder = std::move(*prepared);
    } else if (const char* reason = play.decoder.Open(path)) {
        LogOpenFailure(path, reason);
        return false;
    }
    // The first frame fixes the texture's size, as the first media type did.
    if (play.decoder.LoadCurrent() != MovieDecoder::Result::Frame) {
        LogOpenFailure(path, "no frame could be decoded.");
        play.decoder.Close();
        return false;
    }
    if (!play.frames.Create(*device, *play.decoder.Current(), alphaMovie, std::move(lock))) {
        LogOpenFailure(path, "create texture failed.");
        play.decoder.Close();
        return false;
    }
    if (mixer != nullptr && play.decoder.HasAudio()) {
        play.sound = std::make_unique<MovieSoundTimeline>(*mixer, path);
        play.decoder.SetSound(play.sound.get());
    }
    return true;
}

void MoviePlayer::Close()
{
    if (m_thread.joinable()) {
        // Its end is not waited for: the frame that closes the movie would
        // wait for the thread to be given a core (a time slice away on a busy
        // machine) and to finish the frame it is decoding. It shares what it
        // reads, and lets go of it as it ends.
        m_play->RequestStop();
        Utility::RetiredThreads::Retire(std::move(m_thread), std::move(m_threadEnded));
    }
    // The sound leaves the mixer now: the mixer may go before the thread ends.
    StopAudio();
    // What is left goes here, or with the thread's end when it still holds it.
    m_play = std::make_shared<Playback>();
}

bool MoviePlayer::Run()
{
    if (!IsOpen())
        return false;
    Playback& play = *m_play;
    if (play.running)
        return true;
    if (play.ended) {
        // A finished movie stays on its last frame until it is sought back.
        return true;
    }
    {
        std::lock_guard<std::mutex> g(play.clockLock);
        play.anchor = SteadyClock::now();
        play.running = true;
    }
    StartAudio();
    // A paused thread was told to stop long before, as a rule: its end is at once.
    if (m_thread.joinable())
        m_thread.join();
    play.stopRequested = false;
    m_threadEnded = std::make_shared<std::atomic<bool>>(false);
    m_thread = std::thread([shared = m_play, ended = m_threadEnded]() mutable {
        ThreadMain(*shared);
        // A closed movie's decoder, file and frames go here, before the
        // flag, so that whoever joins the thread after it waits for nothing.
        shared.reset();
        ended->store(true, std::memory_order_release);
    });
    return true;
}

void MoviePlayer::Pause()
{
    // The thread is told to stop and not waited for: whatever next needs the
    // decoder (running, stepping, seeking) joins it, by then ended as a rule,
    // and Close leaves it to end on its own. The picture stays as it is,
    // but for a frame the thread was copying then.
    if (m_thread.joinable())
        m_play->RequestStop();
    StopClock();
    if (m_play->sound != nullptr)
        m_play->sound->Pause();
}

void MoviePlayer::Stop() { Pause(); }

void MoviePlayer::StopThread()
{
    if (m_thread.joinable()) {
        m_play->RequestStop();
        m_thread.join();
    }
    StopClock();
}

void MoviePlayer::StopClock()
{
    Playback& play = *m_play;
    std::lock_guard<std::mutex> g(play.clockLock);
    if (play.running) {
        play.clockBase += std::chrono::duration<double>(SteadyClock::now() - play.anchor).count();
        play.running = false;
    }
}

double MoviePlayer::GetCurrentPosition() const
{
    // A stream that states no length has no end time to report: its clock,
    // which has passed the last frame, says how far it got.
    const double duration = GetStopTime();
    if (IsEnded() && duration > 0.0)
        return duration;
    const double t = m_play->ClockNow();
    return duration > 0.0 ? std::min(t, duration) : t;
}

bool MoviePlayer::PutCurrentPosition(double seconds)
{
    if (!IsOpen())
        return false;
    Playback& play = *m_play;
    const bool wasRunning = play.running;
    StopThread();
    StopAudio();
    seconds = std::max(0.0, seconds);
    {
        std::lock_guard decode(play.decodeLock);
        if (!play.decoder.Seek(seconds)) {
            Debug::DebugManager::Log("Movie: seek failed.(" + play.path + ")\n");
            return false;
        }
    }
    {
        std::lock_guard<std::mutex> g(play.clockLock);
        play.clockBase = seconds;
    }
    play.ended = false;
    if (wasRunning)
        return Run();
    return true;
}

bool MoviePlayer::GetEvent(long& code)
{
    Playback& play = *m_play;
    std::lock_guard<std::mutex> g(play.eventLock);
    if (play.events.empty())
        return false;
    code = play.events.front();
    play.events.pop_front();
    return true;
}

bool MoviePlayer::SetVolume(int volume)
{
    if (volume < -10000 || volume > 0)
        return false;
    m_play->volume = volume;
    if (m_play->sound != nullptr)
        m_play->sound->SetVolume(volume);
    return true;
}

void MoviePlayer::StartAudio()
{
    Playback& play = *m_play;
    if (play.sound == nullptr)
        return;
    // A muted movie runs on the wall clock and its sound is not decoded at all.
    const int volume = play.volume.load();
    if (volume <= -10000) {
        play.sound->End();
        return;
    }
    // A resumed movie plays on from its played mark; a new timeline starts
    // at the clock's position.
    if (!play.sound->IsActive() && !play.sound->Begin(play.ClockNow(), volume))
        return;
    play.sound->SetVolume(volume);
    play.sound->Play();
}

void MoviePlayer::StopAudio()
{
    if (m_play->sound != nullptr)
        m_play->sound->End();
}

void MoviePlayer::ThreadMain(Playback& play)
{
    // A frame may wait for this thread's decoding lock (stepping, seeking,
    // pausing join it), and a busy machine would otherwise keep it from its
    // core in the middle of a frame's decoding: favoured as the other
    // threads a frame may wait for are.
    FavourFrameWork(FrameWork::Serving);
    using Result = MovieDecoder::Result;
    MovieDecoder& decoder = play.decoder;
    bool failed = false;
    bool ended = false;
    double lastSound = play.sound != nullptr ? play.sound->PlayedTime() : 0.0;
    std::unique_lock decode(play.decodeLock);
    while (!play.stopRequested) {
        if (const Result r = decoder.LoadCurrent(); r != Result::Frame) {
            failed = r == Result::Error;
            ended = true;
            break;
        }
        // Drop the current frame only when the next one is already due, so
        // that a late decoder catches up but the last frame is still shown.
        bool lookaheadEnded = false;
        while (!play.stopRequested && play.ClockNow() > decoder.FrameTime(decoder.Current())) {
            if (const Result r = decoder.LoadAhead(); r != Result::Frame) {
                failed = r == Result::Error;
                lookaheadEnded = true;
                break;
            }
            if (decoder.FrameTime(decoder.Ahead()) > play.ClockNow())
                break;
            decoder.SkipToAhead();
            play.framesDropped.fetch_add(1, std::memory_order_relaxed);
        }
        // Wait for the frame's time in short steps, so that a stop is never
        // held up; the owner may take the decoding lock meanwhile.
        const double due = decoder.FrameTime(decoder.Current());
        decode.unlock();
        while (!play.stopRequested) {
            play.FollowSound(lastSound);
            const double wait = due - play.ClockNow();
            if (wait <= 0.0)
                break;
            std::unique_lock<std::mutex> g(play.waitLock);
            play.wake.wait_for(g, std::chrono::duration<double>(std::min(wait, 0.01)),
                               [&play] { return play.stopRequested.load(); });
        }
        decode.lock();
        if (play.stopRequested)
            break;
        if (play.frames.Write(*decoder.Current()))
            play.framesRendered.fetch_add(1, std::memory_order_acq_rel);
        else
            play.framesDropped.fetch_add(1, std::memory_order_relaxed);
        decoder.ReleaseCurrent();
        if (lookaheadEnded && !decoder.HasAhead()) {
            ended = true;
            break;
        }
    }
    decode.unlock();
    if (ended)
        play.Finish(failed);
}

bool MoviePlayer::StepFrame()
{
    Playback& play = *m_play;
    if (!IsOpen() || play.running || play.ended)
        return false;
    // Paused: the thread told to stop is done with the decoder.
    if (m_thread.joinable())
        m_thread.join();
    std::unique_lock decode(play.decodeLock);
    if (const MovieDecoder::Result r = play.decoder.LoadCurrent(); r != MovieDecoder::Result::Frame) {
        decode.unlock();
        play.Finish(r == MovieDecoder::Result::Error);
        return false;
    }
    if (play.frames.Write(*play.decoder.Current()))
        play.framesRendered.fetch_add(1, std::memory_order_acq_rel);
    else
        play.framesDropped.fetch_add(1, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> g(play.clockLock);
        play.clockBase = play.decoder.FrameTime(play.decoder.Current());
    }
    play.decoder.ReleaseCurrent();
    return true;
}

} // namespace Platform
