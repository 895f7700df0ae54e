// Mixing looping music and effects whose rates differ from the mixer's: a
// 48 kHz music loop and four 22.05 kHz effects at 44.1 kHz. The rates are
// converted once, when the sounds are decoded; the mixer then only adds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "bench/AudioMixing.h"
#include "platform/AudioMixer.h"
#include "platform/VorbisEncoder.h"

namespace {

std::vector<int16_t> Tone(int channels, int rate, int frames, double pitch)
{
    std::vector<int16_t> pcm(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[static_cast<size_t>(i) * channels + c] =
                static_cast<int16_t>(std::lround(std::sin(2.0 * 3.14159265358979 * pitch * i / rate + c) * 9000.0));
    return pcm;
}

static void MixResampledLoops(benchmark::State& state)
{
    char folder[] = "/tmp/qv-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string dir = folder;
    struct File {
        std::string name;
        int channels, rate, frames;
        Platform::VorbisEncoder::Comments comments;
    };
    const File files[] = {
        {"music.ogg", 2, 48000, 48000 * 4, {{"LOOPSTART", "48000"}, {"LOOPLENGTH", "96000"}}},
        {"se1.ogg", 2, 22050, 22050, {}}, {"se2.ogg", 1, 22050, 11025, {}},
        {"se3.ogg", 2, 22050, 33075, {}}, {"se4.ogg", 1, 22050, 22050, {}},
    };
    std::vector<std::pair<int, std::string>> paths;
    double pitch = 220.0;
    for (const File& file : files) {
        const std::string path = dir + "/" + file.name;
        Platform::VorbisEncoder::EncodeToFile(path, file.channels, file.rate,
                                              Tone(file.channels, file.rate, file.frames, pitch), file.comments);
        pitch *= 1.5;
        paths.emplace_back(file.rate == 48000 ? Audio::Bgm : Audio::Se, path);
    }
    Platform::AudioMixer mixer(44100);
    std::vector<std::unique_ptr<Audio::Sound>> sounds;
    if (!Bench::StartLooping(mixer, paths, sounds)) {
        state.SkipWithError("a generated sound did not open");
    } else {
        // The share of one core that mixing them takes per second of sound (goal: at most 0.01).
        state.counters["audio.resample_loop.core_share|share of a core"] = Bench::MixSecondsShare(state, mixer);
    }
    sounds.clear();
    std::filesystem::remove_all(dir);
}
BENCHMARK(MixResampledLoops)->Name("audio.resample_loop.second.us")->Unit(benchmark::kMicrosecond);

} // namespace
