#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "bench/BenchReport.h"
#include "data/FileManager.h"
#include "platform/VorbisEncoder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;
constexpr int kSongSeconds = 180;

// A song of three minutes: a slow chord with a moving melody and a little
// noise, so that the encoder spends real bits on it and decoding it costs
// what music costs.
std::vector<int16_t> MakeSong()
{
    const size_t frames = static_cast<size_t>(kRate) * kSongSeconds;
    std::vector<int16_t> samples(frames * 2);
    const double chord[] = {110.0, 138.59, 164.81, 220.0};
    uint32_t noise = 12345;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double value = 0.0;
        for (double f : chord)
            value += 0.12 * std::sin(2.0 * M_PI * f * t);
        const double melody = 440.0 * std::pow(2.0, static_cast<double>((i / (kRate / 4)) % 12) / 12.0);
        value += 0.15 * std::sin(2.0 * M_PI * melody * t);
        noise = noise * 1664525u + 1013904223u;
        value += 0.02 * (static_cast<double>(noise >> 16) / 32768.0 - 1.0);
        const auto left = static_cast<int16_t>(std::clamp(value, -1.0, 1.0) * 30000.0);
        const auto right = static_cast<int16_t>(std::clamp(value * 0.9, -1.0, 1.0) * 30000.0);
        samples[i * 2] = left;
        samples[i * 2 + 1] = right;
    }
    return samples;
}

// Keeps the calling thread, and every thread it starts from now on, on one
// core; the old set comes back at the end.
class OneCore {
public:
    OneCore()
    {
        m_saved = sched_getaffinity(0, sizeof m_old, &m_old) == 0;
        int core = sched_getcpu();
        if (core < 0 || !m_saved || !CPU_ISSET(core, &m_old))
            core = 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        m_pinned = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OneCore()
    {
        if (m_saved)
            sched_setaffinity(0, sizeof m_old, &m_old);
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;
    bool Pinned() const { return m_pinned; }

private:
    cpu_set_t m_old{};
    bool m_saved = false;
    bool m_pinned = false;
};

// One nice-0 thread spinning on each core the process may use, each kept to
// its core, for as long as the object lives: a machine that is also
// compiling, indexing or streaming, made by the bench itself so that the
// figure does not depend on what else the machine does.
class BusyCores {
public:
    BusyCores()
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
            return;
        for (int core = 0; core < CPU_SETSIZE; ++core) {
            if (!CPU_ISSET(core, &allowed))
                continue;
            m_threads.emplace_back([this, core] {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(core, &one);
                sched_setaffinity(0, sizeof one, &one);
                setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 0);
                m_started.fetch_add(1);
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            });
        }
        // Every spinner runs before the measurement starts.
        while (m_started.load() < static_cast<int>(m_threads.size()))
            std::this_thread::yield();
    }
    ~BusyCores()
    {
        m_stop.store(true);
        for (std::thread& thread : m_threads)
            thread.join();
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;
    int Count() const { return static_cast<int>(m_threads.size()); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_started{0};
    std::vector<std::thread> m_threads;
};

// A game folder holding the three-minute song, removed at the end.
class SongGame {
public:
    SongGame()
        : m_dir(std::filesystem::temp_directory_path() / ("qvbench-song-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_dir / "Resource/Sound/BGM");
        m_ok = Platform::VorbisEncoder::EncodeToFile((m_dir / "Resource/Sound/BGM/long_song.ogg").string(), 2, kRate,
                                                     MakeSong(), {}, 0.4f);
    }
    ~SongGame()
    {
        std::error_code error;
        std::filesystem::remove_all(m_dir, error);
    }
    SongGame(const SongGame&) = delete;
    SongGame& operator=(const SongGame&) = delete;
    bool Ok() const { return m_ok; }
    std::string Dir() const { return m_dir.string(); }

private:
    std::filesystem::path m_dir;
    bool m_ok = false;
};

// The calls a frame makes into the sound manager while a three-minute song,
// just started, decodes on its thread: the lip-sync feed, the music's
// position, state and volume, the playing music's name and a channel
// gain. The whole process runs on one core, where the decoding thread, the
// 50 ms timer and the frame take turns, as on a small machine; loaded, that
// core and every other one also run a busy thread of the player's other
// programs. The figure is the longest single call (goal: at most 1 ms); a
// frame is 16 ms.
void FrameCallDuringDecode(benchmark::State& state, bool loaded)
{
    SongGame game;
    if (!game.Ok()) {
        state.SkipWithError("the song could not be encoded");
        return;
    }
    double longest = 0.0;
    int frames = 0;
    {
        IO::FileManager files(game.Dir());
        std::unique_ptr<BusyCores> busy;
        if (loaded)
            busy = std::make_unique<BusyCores>();
        OneCore core;
        if (!core.Pinned()) {
            state.SkipWithError("could not keep to one core");
            return;
        }
        Audio::SoundManager sound;
        Audio::SoundManager::Options options;
        options.clock = Audio::SoundManager::ClockMode::Silent;  // the real timer thread
        sound.Initialize(options);
        for (auto _ : state) {
            if (!sound.Load("long_song", Audio::Bgm, false, true)) {
                state.SkipWithError("the song did not load");
                return;
            }
            sound.Play("long_song", true);
            const auto measure = [&longest](auto&& call) {
                const auto start = Clock::now();
                call();
                longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            };
            const auto until = Clock::now() + std::chrono::seconds(60);
            auto next = Clock::now();
            while (!sound.IsDecoded("long_song") && Clock::now() < until) {
                next += std::chrono::milliseconds(16);
                std::this_thread::sleep_until(next);
                measure([&] { sound.NotifyGainListeners(); });
                measure([&] { benchmark::DoNotOptimize(sound.GetPosition("long_song")); });
                measure([&] { benchmark::DoNotOptimize(sound.IsStopped("long_song")); });
                measure([&] { benchmark::DoNotOptimize(sound.GetVolume("long_song")); });
                measure([&] { benchmark::DoNotOptimize(sound.GetState("long_song")); });
                measure([&] { benchmark::DoNotOptimize(sound.GetPlayingMusic()); });
                measure([&] { sound.SetChannelGain(Audio::Se, (frames % 2) != 0 ? 0.8 : 0.9); });
                ++frames;
            }
            sound.ReleaseAll();
        }
    }
    // The frames measured: as many as the decoding took.
    state.counters[std::string(loaded ? "audio.frame_call.loaded.frames" : "audio.frame_call.frames") + "|frames"] =
        frames;
    Bench::Figure(loaded ? "audio.frame_call.loaded.max.ms" : "audio.frame_call.max.ms", longest, "ms");
}
BENCHMARK_CAPTURE(FrameCallDuringDecode, quiet, false)
    ->Name("audio.frame_call.run.ms")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FrameCallDuringDecode, loaded, true)
    ->Name("audio.frame_call.loaded.run.ms")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// How far the decoded part of a three-minute song leads its playing position
// during the first ten seconds of real-time playback on the audio device (the
// dummy one where none is set), while every core also runs a busy thread.
// The figure is the least lead seen, polled each millisecond from the moment
// the song starts (goal: at least 500 ms; below 0 the song would have had to
// wait for its decoder).
static void DecodeLeadLoaded(benchmark::State& state)
{
    SongGame game;
    if (!game.Ok()) {
        state.SkipWithError("the song could not be encoded");
        return;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    double least = 1e9;
    double played = 0.0;
    {
        IO::FileManager files(game.Dir());
        BusyCores busy;
        Audio::SoundManager sound;
        sound.Initialize(Audio::SoundManager::Options{});
        for (auto _ : state) {
            if (!sound.Load("long_song", Audio::Bgm, false, true)) {
                state.SkipWithError("the song did not load");
                return;
            }
            sound.Play("long_song", true);
            const auto until = Clock::now() + std::chrono::seconds(10);
            while (Clock::now() < until) {
                const double position = sound.GetPosition("long_song");
                const double decoded = sound.GetDecodedPosition("long_song");
                least = std::min(least, decoded - position);
                played = position;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            sound.ReleaseAll();
        }
    }
    // Where playback got to in its ten seconds: the device ran in real time.
    state.counters["audio.decode.loaded.played.ms|ms"] = played;
    Bench::Figure("audio.decode.loaded.lead.min.ms", least, "ms");
}
BENCHMARK(DecodeLeadLoaded)->Name("audio.decode.loaded.lead.run.ms")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
