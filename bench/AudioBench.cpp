#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/Sound.h"
#include "bench/AudioMixing.h"
#include "platform/AudioMixer.h"
#include "platform/VorbisDecoder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Processor time of the whole process: every thread that decodes counts.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string GameFile(const std::string& relative)
{
    return std::string(QV_GAME_DIR) + "/Resource/" + relative;
}

// A busy scene: one music track, four sound effects and one voice playing at
// once (all looping, so that none runs out during the measurement), at
// volumes and pans other than full, so that the gain path is the real one.
static void MixTypicalScene(benchmark::State& state)
{
    Platform::AudioMixer mixer(44100);
    std::vector<std::unique_ptr<Audio::Sound>> sounds;
    const std::pair<int, const char*> files[] = {
        {Audio::Bgm, "Sound/BGM/bgm_title.ogg"}, {Audio::Se, "Sound/SE/se_rain.ogg"},
        {Audio::Se, "Sound/SE/se_decide.ogg"},   {Audio::Se, "Sound/SE/se_dialog.ogg"},
        {Audio::Se, "Sound/SE/se_tips_open.ogg"}, {Audio::Voice, "Voice01/A0002.ogg"},
    };
    std::vector<std::pair<int, std::string>> paths;
    for (const auto& [type, file] : files)
        paths.emplace_back(type, GameFile(file));
    if (!Bench::StartLooping(mixer, paths, sounds)) {
        state.SkipWithError("the demo's sounds are missing");
        return;
    }
    // The share of one core that mixing takes per second of sound (goal: at most 0.01).
    state.counters["audio.mix.core_share|share of a core"] = Bench::MixSecondsShare(state, mixer);
}
BENCHMARK(MixTypicalScene)->Name("audio.mix.second.us")->Unit(benchmark::kMicrosecond);

// Decoding a whole music track through Sound (its head on the caller,
// the rest on the decoder thread, written into the mixer's buffers) against
// a bare ov_read loop into one array, on the same file.
static void DecodeMusic(benchmark::State& state)
{
    const std::string path = GameFile("Sound/BGM/bgm_title.ogg");
    Platform::AudioMixer mixer(44100);
    double bare = 0.0, engine = 0.0, bareCpu = 0.0, engineCpu = 0.0;
    double bareCpuLeast = 1e9, engineCpuLeast = 1e9;
    std::vector<char> pcm;
    for (auto _ : state) {
        auto start = Clock::now();
        double cpu = CpuSeconds();
        {
            Platform::VorbisDecoder decoder;
            if (!decoder.OpenFile(path)) {
                state.SkipWithError("the demo's music is missing");
                return;
            }
            // A fresh array each time, as every sound gets its own memory.
            pcm = std::vector<char>(static_cast<size_t>(decoder.PcmTotal()) * decoder.Channels() * 2 + 10240);
            size_t at = 0;
            for (;;) {
                const long n = decoder.Read(pcm.data() + at, static_cast<int>(std::min<size_t>(10240, pcm.size() - at)));
                if (n <= 0)
                    break;
                at += static_cast<size_t>(n);
            }
            benchmark::DoNotOptimize(pcm.data());
        }
        bare += std::chrono::duration<double>(Clock::now() - start).count();
        bareCpu += CpuSeconds() - cpu;
        bareCpuLeast = std::min(bareCpuLeast, CpuSeconds() - cpu);

        start = Clock::now();
        cpu = CpuSeconds();
        {
            Audio::Sound sound(Audio::Bgm);
            sound.OpenFile(mixer, path, false);
            sound.WaitUntilDecoded();
        }
        engine += std::chrono::duration<double>(Clock::now() - start).count();
        engineCpu += CpuSeconds() - cpu;
        engineCpuLeast = std::min(engineCpuLeast, CpuSeconds() - cpu);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["audio.decode.ov_read.ms|ms"] = bare / n * 1e3;
    state.counters["audio.decode.sound.ms|ms"] = engine / n * 1e3;
    state.counters["audio.decode.ov_read.cpu_ms|ms"] = bareCpu / n * 1e3;
    state.counters["audio.decode.sound.cpu_ms|ms"] = engineCpu / n * 1e3;
    // Goal: at least 0.95 (the engine's decoding within 5% of the bare loop).
    // Compared in processor time: the engine decodes on two threads, and on
    // a busy machine the wall time says more about the scheduler than about
    // the decoding. The least time of each side, taken in alternation: a
    // sum over the handful of rounds swung by several percent either way
    // with whatever else shared the core's caches in one of them.
    state.counters["audio.decode.ratio_vs_ov_read|ratio"] = bareCpuLeast / engineCpuLeast;
}
BENCHMARK(DecodeMusic)->Name("audio.decode.pair.ms")->Unit(benchmark::kMillisecond);

} // namespace
