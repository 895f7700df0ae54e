#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "data/SQLiteConnection.h"
#include "data/SQLitePreparedStatement.h"
#include "tests/audio/SoundManagerFixture.h"

namespace AudioTest {
namespace {

using Audio::Sound;
using Audio::SoundManager;

// The save database's table, as the game's template brings it.
class SoundStateTest : public SoundManagerTest {
protected:
    void SetUp() override
    {
        SoundManagerTest::SetUp();
        ASSERT_TRUE(m_db.Open(":memory:"));
        ASSERT_TRUE(m_db.Execute("CREATE TABLE sounddata (playdata_id INTEGER, filename TEXT, type INTEGER, "
                                 "loop INTEGER DEFAULT 0, is_pause INTEGER DEFAULT 0);"));
    }

    std::vector<std::string> Rows(int id)
    {
        std::vector<std::string> rows;
        auto select = m_db.Prepare("SELECT filename, type, loop, is_pause FROM sounddata WHERE playdata_id = ? "
                                   "ORDER BY filename");
        select->BindInt(1, id);
        while (select->Step().IsRow())
            rows.push_back(select->GetColumnText(0) + "/" + std::to_string(select->GetColumnInt(1)) + "/" +
                           std::to_string(select->GetColumnInt(2)) + "/" + std::to_string(select->GetColumnInt(3)));
        return rows;
    }

    SQLite::Connection m_db;
};

TEST_F(SoundStateTest, SavesMusicAndLoopingEffectsAndRestoresThemPlaying)
{
    ASSERT_TRUE(Sounds().Load("bgm01", Audio::Bgm, false, true));
    ASSERT_TRUE(Sounds().Load("se_loop", Audio::Se, false, true));
    ASSERT_TRUE(Sounds().Load("se01", Audio::Se, false, true));
    ASSERT_TRUE(Sounds().Load("a0001", Audio::Voice, false, true));
    Sounds().Play("bgm01", false);  // music is always saved as looping
    Sounds().Play("se_loop", true);
    Sounds().Play("se01", false);
    Sounds().Play("a0001", false);
    // Rows of another id and an older save of this one.
    ASSERT_TRUE(m_db.Execute("INSERT INTO sounddata VALUES (4, 'old', 0, 1, 0), (5, 'other', 1, 1, 0);"));

    Sounds().Serialize(m_db, 4);
    EXPECT_EQ(Rows(4), (std::vector<std::string>{"bgm01/0/1/0", "se_loop/1/1/0"}));
    EXPECT_EQ(Rows(5).size(), 1u);

    Sounds().Deserialize(m_db, 4);
    EXPECT_FALSE(Sounds().Exists("se01"));
    EXPECT_FALSE(Sounds().Exists("a0001"));
    Tick(30);  // longer than either file: both loop
    EXPECT_FALSE(Sounds().IsStopped("bgm01"));
    EXPECT_FALSE(Sounds().IsStopped("se_loop"));
}

TEST_F(SoundStateTest, PausedMusicStaysPausedAfterARestore)
{
    ASSERT_TRUE(m_db.Execute("INSERT INTO sounddata VALUES (7, 'bgm02', 0, 1, 1), (7, 'se02', 1, 0, 1);"));
    Sounds().Deserialize(m_db, 7);
    Tick(2);
    EXPECT_TRUE(Sounds().Exists("bgm02"));
    EXPECT_EQ(Sounds().GetState("bgm02"), Sound::Paused);
    EXPECT_EQ(Sounds().GetPosition("bgm02"), 0);
    // The paused column of effects is not used: the one-shot effect plays.
    EXPECT_NEAR(Sounds().GetPosition("se02"), 100, 2);
}

TEST_F(SoundStateTest, DamagedRowsAreSkippedAndAFailedSaveKeepsTheOldRows)
{
    Testing::LogCapture log;
    ASSERT_TRUE(m_db.Execute("INSERT INTO sounddata VALUES (3, 'bgm01', 0, 1, 0), (3, 'se01', 9, 1, 0), "
                             "(3, 'missing', 1, 1, 0);"));
    Sounds().Deserialize(m_db, 3);
    EXPECT_TRUE(Sounds().Exists("bgm01"));
    EXPECT_FALSE(Sounds().Exists("se01"));
    EXPECT_TRUE(log.Contains("unknown sound type 9"));

    // A table that refuses the insert: the delete is rolled back with it.
    ASSERT_TRUE(m_db.Execute("CREATE TRIGGER refuse BEFORE INSERT ON sounddata BEGIN SELECT RAISE(ABORT, 'no'); END;"));
    Sounds().Serialize(m_db, 3);
    EXPECT_EQ(Rows(3).size(), 3u);

    // A database without the table: logged, nothing loaded.
    SQLite::Connection empty;
    ASSERT_TRUE(empty.Open(":memory:"));
    Sounds().Deserialize(empty, 3);
    EXPECT_TRUE(log.Contains("sound deserialize error(3)"));
    EXPECT_FALSE(Sounds().Exists("bgm01"));
}

// Real threads: the device (SDL's dummy driver in tests) or the silent clock
// pull the mixer, and the 50 ms timer thread reaps. A voice must end on time
// and its end notice reach the main thread either way.
TEST(SoundManagerRealTime, VoicesEndOnTimeWithAndWithoutADevice)
{
    for (auto mode : {SoundManager::ClockMode::Device, SoundManager::ClockMode::Silent}) {
        SCOPED_TRACE(static_cast<int>(mode));
        IO::FileManager files(SoundGameFolder().Str());
        SoundManager sounds;
        SoundManager::Options options;
        options.clock = mode;
        sounds.Initialize(options);
        sounds.SetBgmFadeWhenPlayVoice(1);
        ASSERT_TRUE(sounds.Load("bgm01", Audio::Bgm, false, true));
        sounds.Play("bgm01", true);
        ASSERT_TRUE(sounds.Load("0001", Audio::Voice, false, true));  // 0.3 s
        RecordingListener listener;
        sounds.AddGainListener("0001", &listener);
        const auto start = std::chrono::steady_clock::now();
        sounds.Play("0001", false);
        while (listener.EndNotices() == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sounds.NotifyGainListeners();
        }
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        EXPECT_EQ(listener.EndNotices(), 1);
        EXPECT_GE(elapsed.count(), 250);
        EXPECT_LT(elapsed.count(), 4500);  // ends, and on time even on a loaded machine
        EXPECT_TRUE(sounds.Exists("bgm01"));
        sounds.FadeOutType(-1, 100);
    }
}

} // namespace
} // namespace AudioTest
