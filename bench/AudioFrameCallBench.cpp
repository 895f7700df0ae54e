#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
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

// The calls a frame makes into the sound manager while a three-minute song,
// just started, decodes on its thread: the lip-sync feed, the music's
// position, state and volume, the playing music's name and a channel
// gain. The whole process runs on one core, where the decoding thread, the
// 50 ms timer and the frame take turns, as on a small machine. The figure is
// the longest single call (goal: at most 1 ms); a frame is 16 ms.
static void FrameCallDuringDecode(benchmark::State& state)
{
    const std::filesystem::path game =
        std::filesystem::temp_directory_path() / ("qvbench-framecall-" + std::to_string(::getpid()));
    std::filesystem::create_directories(game / "Resource/Sound/BGM");
    if (!Platform::VorbisEncoder::EncodeToFile((game / "Resource/Sound/BGM/long_song.ogg").string(), 2, kRate,
                                               MakeSong(), {}, 0.4f)) {
        state.SkipWithError("the song could not be encoded");
        return;
    }
    double longest = 0.0;
    int frames = 0;
    {
        IO::FileManager files(game.string());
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
    std::error_code error;
    std::filesystem::remove_all(game, error);
    // The frames measured: as many as the decoding took.
    state.counters["audio.frame_call.frames|frames"] = frames;
    Bench::Figure("audio.frame_call.max.ms", longest, "ms");
}
BENCHMARK(FrameCallDuringDecode)->Name("audio.frame_call.run.ms")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
