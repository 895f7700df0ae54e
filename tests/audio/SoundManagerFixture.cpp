/*
 * Builds the shared sound folder and runs the SoundManagerTest fixture. SetUp points the engine
 * clock at the static counter s_now, opens files and settings on that folder, and starts a
 * manually clocked manager. AdvanceMs and Tick raise s_now and pump, keeping the mixed output in
 * m_output. TearDown undoes SetUp in reverse.
 */
#include "tests/audio/SoundManagerFixture.h"

#include "tests/audio/AudioFixtures.h"

namespace AudioTest {

// Static and never reset by SetUp, so time keeps rising from 100000 across tests in one program.
std::atomic<uint32_t> SoundManagerTest::s_now{100000};

const Testing::TempDir& SoundGameFolder()
{
    // Made once and removed when the test program ends.
    static const std::unique_ptr<Testing::TempDir> folder = [] {
        auto dir = std::make_unique<Testing::TempDir>();
        const auto write = [&dir](const std::string& relative, int channels, int rate, int frames) {
            dir->Write(relative, AsString(MakeOgg(channels, rate, frames)));
        };
        for (const char* name : {"bgm01", "bgm02", "bgm05"})
            write(std::string("Resource/Sound/BGM/") + name + ".ogg", 2, 44100, 44100);
        write("Resource/Sound/SE/se01.ogg", 2, 44100, 8820);
        write("Resource/Sound/SE/se02.ogg", 2, 44100, 8820);
        write("Resource/Sound/SE/se_loop.ogg", 2, 44100, 22050);
        write("Resource/Voice01/a0001.ogg", 1, 22050, 13230);
        write("Resource/Voice01/ab_0001.ogg", 1, 22050, 6615);
        write("Resource/Voice03/cd_0001.ogg", 1, 22050, 6615);
        write("Resource/VoiceEx/0001.ogg", 1, 22050, 6615);
        return dir;
    }();
    return *folder;
}

void SoundManagerTest::SetUp()
{
    Platform::SetClockSource(&SoundManagerTest::Now);
    m_files = std::make_unique<IO::FileManager>(SoundGameFolder().Str());
    m_settings = std::make_unique<Setting::SettingManager>();
    m_sounds = std::make_unique<Audio::SoundManager>();
    Audio::SoundManager::Options options;
    options.clock = Audio::SoundManager::ClockMode::Manual;
    m_sounds->Initialize(options);
    m_sounds->Pump();
}

void SoundManagerTest::TearDown()
{
    m_sounds.reset();
    m_settings.reset();
    m_files.reset();
    Platform::SetClockSource(nullptr);
}

void SoundManagerTest::AdvanceMs(uint32_t ms)
{
    s_now += ms;
    m_sounds->Pump(&m_output);
}

void SoundManagerTest::Tick(int count)
{
    // Each pass moves the clock by one timer period, so count ticks cover count periods.
    for (int i = 0; i < count; ++i)
        AdvanceMs(Audio::SoundManager::kTimerPeriodMs);
}

} // namespace AudioTest
