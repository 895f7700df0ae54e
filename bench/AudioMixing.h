#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/Sound.h"
#include "platform/AudioMixer.h"

namespace Bench {

// Opens each (type, path) fully decoded and starts it looping, each 300
// hundredths of a decibel below the last, so that the gain path is the real
// one. False when one does not open.
inline bool StartLooping(Platform::AudioMixer& mixer, const std::vector<std::pair<int, std::string>>& files,
                         std::vector<std::unique_ptr<Audio::Sound>>& sounds)
{
    int volume = 0;
    for (const auto& [type, path] : files) {
        auto sound = std::make_unique<Audio::Sound>(type);
        if (!sound->OpenFile(mixer, path, false))
            return false;
        sound->WaitUntilDecoded();
        sound->SetVolume(volume);
        volume -= 300;
        sound->Play(true);
        sounds.push_back(std::move(sound));
    }
    return true;
}

// Mixes one second of sound per iteration, in device-sized pieces as the
// audio callback asks for them; returns the share of one core it took.
inline double MixSecondsShare(benchmark::State& state, Platform::AudioMixer& mixer)
{
    const uint32_t frames = static_cast<uint32_t>(mixer.OutputRate());
    std::vector<int16_t> out(frames * 2);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (uint32_t done = 0; done < frames; done += 1024)
            mixer.Render(out.data() + done * 2, std::min<uint32_t>(1024, frames - done));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(out.data());
    }
    return state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0.0;
}

} // namespace Bench
