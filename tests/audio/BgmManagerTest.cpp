// The scene music table against the music the sound manager is really asked
// to load and play, on real Ogg files.
#include <string>
#include <vector>

#include "audio/BgmManager.h"
#include "data/SQLiteConnection.h"
#include "tests/audio/SoundManagerFixture.h"

namespace {

using AudioTest::SoundManagerTest;

// Each step is one call on the music manager, followed by a sound-manager tick. A PlayCurrent step
// ignores its name.
struct Step {
    enum Kind { Scene, Request, PlayCurrent } kind;
    std::string name;
};

struct MusicCase {
    const char* title;
    const char* rows;  // the "bgm" table's rows
    std::vector<Step> steps;
    // Every music load asked of the sound manager, in order (upper case, as
    // the heard hook is told).
    std::vector<std::string> loaded;
    std::string playing;  // the music playing at the end; empty: none
};

// Makes gtest print a case by its title rather than as raw bytes.
void PrintTo(const MusicCase& c, std::ostream* os) { *os << c.title; }

class BgmManagerTest : public SoundManagerTest, public testing::WithParamInterface<MusicCase> {};

TEST_P(BgmManagerTest, RequestsReachTheSoundManager)
{
    const MusicCase& c = GetParam();
    std::vector<std::string> loaded;
    // The hook collects every music load in order, in the upper case the expected lists use, so
    // "bgm01" arrives as "BGM01".
    Sounds().SetMusicHeardHook([&](const std::string& name) { loaded.push_back(name); });

    SQLite::Connection game;
    ASSERT_TRUE(game.Open(":memory:"));
    // The rows are SQL statements run after the CREATE. An empty string leaves the table empty, so
    // only direct requests can name music.
    ASSERT_TRUE(game.Execute(std::string("CREATE TABLE bgm (scenename TEXT, bgmname TEXT);") + c.rows));
    Testing::LogCapture log;
    Audio::BgmManager bgm;
    bgm.Load(game);
    for (const Step& step : c.steps) {
        switch (step.kind) {
        case Step::Scene: bgm.PlaySceneBgm(step.name); break;
        case Step::Request: bgm.RequestBgm(step.name); break;
        case Step::PlayCurrent: bgm.PlayCurrentBgm(); break;
        }
        // Ticking after each step lets the sound manager act on a request before the next one.
        Tick();
    }
    EXPECT_EQ(loaded, c.loaded);
    // Each music must be loaded and not stopped exactly when it is the expected one. An empty
    // expectation requires both to be silent.
    for (const char* music : {"bgm01", "bgm02"}) {
        const bool expected = c.playing == music;
        EXPECT_EQ(Sounds().Exists(music) && !Sounds().IsStopped(music), expected) << music;
    }
    // Only the case whose names carry a path ("../", "BGM/") expects the refusal in the log.
    if (std::string(c.title) == "PathRefused") {
        EXPECT_TRUE(log.Contains("music name refused")) << log.All();
    }
}

const MusicCase kCases[] = {
    {"SceneNotInTheTableLeavesTheMusicPlaying", "INSERT INTO bgm VALUES ('A', 'bgm01');",
     {{Step::Scene, "A"}, {Step::Scene, "Other"}}, {"BGM01"}, "bgm01"},
    {"SameMusicAgainRestartsIt", "INSERT INTO bgm VALUES ('A', 'bgm01'), ('B', 'bgm01');",
     {{Step::Scene, "A"}, {Step::Scene, "B"}}, {"BGM01", "BGM01"}, "bgm01"},
    {"LastRequestIsTheCurrentMusic", "INSERT INTO bgm VALUES ('A', 'bgm01'), ('B', 'bgm02');",
     {{Step::Scene, "A"}, {Step::Scene, "B"}, {Step::PlayCurrent, ""}}, {"BGM01", "BGM02", "BGM02"}, "bgm02"},
    {"DirectRequestsFollowTheSameRules", "",
     {{Step::Request, "bgm02"}, {Step::Request, "bgm01"}, {Step::Request, "bgm01"}}, {"BGM02", "BGM01", "BGM01"},
     "bgm01"},
    {"FirstRowOfASceneWins", "INSERT INTO bgm VALUES ('A', 'bgm01'), ('A', 'bgm02');", {{Step::Scene, "A"}},
     {"BGM01"}, "bgm01"},
    {"PathRefused", "INSERT INTO bgm VALUES ('A', '../bgm01'), ('B', 'BGM/bgm01');",
     {{Step::Scene, "A"}, {Step::Scene, "B"}}, {}, ""},
    {"NoRequestPlaysNothing", "INSERT INTO bgm VALUES ('A', 'bgm01');", {{Step::PlayCurrent, ""}}, {}, ""},
};

// The title becomes the test name, so each title must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Sequences, BgmManagerTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.title); });

} // namespace
