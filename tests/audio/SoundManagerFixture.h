#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "platform/Clock.h"
#include "tests/support/TestSupport.h"

namespace AudioTest {

// A game folder with a few real sounds, made once for all the tests:
// bgm01/bgm02/bgm05 (1 s), se01/se02 (0.2 s), se_loop (0.5 s), voices a0001
// (0.6 s), ab_0001 and cd_0001 (0.3 s), 0001 in VoiceEx.
const Testing::TempDir& SoundGameFolder();

// Records what a lip-sync listener is told.
class RecordingListener : public Audio::SoundManager::IGainListener {
public:
    struct Call {
        uint16_t level;
        int32_t position;
    };
    void OnGain(uint16_t level, int32_t position) override { calls.push_back({level, position}); }
    int EndNotices() const
    {
        int n = 0;
        for (const Call& call : calls)
            n += call.position == -1 ? 1 : 0;
        return n;
    }
    std::vector<Call> calls;
};

// The sound manager on the engine's clock, driven by hand: Tick advances the
// clock by 50 ms and runs one timer tick, with the mixed output kept.
class SoundManagerTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void Tick(int count = 1);
    void AdvanceMs(uint32_t ms);
    Audio::SoundManager& Sounds() { return *m_sounds; }

    static std::atomic<uint32_t> s_now;
    static uint32_t Now() { return s_now.load(); }

    std::unique_ptr<IO::FileManager> m_files;
    std::unique_ptr<Setting::SettingManager> m_settings;
    std::unique_ptr<Audio::SoundManager> m_sounds;
    std::vector<int16_t> m_output;
};

} // namespace AudioTest
