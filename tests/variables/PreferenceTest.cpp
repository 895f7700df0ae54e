/*
 * Exercises Variable::Preference against the fixture's save database: the default steps and what
 * Reset keeps, the VolumeGain table, the round trip of the systemdata row with id 0 and the
 * clamping of damaged steps, the failure of both directions when that row is missing, and the
 * character voice switches, whose write either lands whole or not at all. Each test works on the
 * save connection and reads results back through OnDisk, so what is checked is what reached the
 * file.
 */
#include "tests/variables/VariablesFixture.h"

#include "data/Preference.h"

using Variable::Preference;

namespace VariablesTest {

// Each test gets a fresh Preference holding its defaults; the save database, savePath and OnDisk
// come from DataBaseFixture.
class PreferenceTest : public DataBaseFixture {
protected:
    Preference preference;
};

TEST_F(PreferenceTest, DefaultsAndResetKeepTheSaveIds)
{
    // The expected defaults, in the same order as the fields lambda lists them; reordering either
    // one breaks the comparison.
    const int defaults[] = {2, 1, 0, 1, 1, 0, 1, 0, 0, 1, 3, 3, 3, 1};
    // Gathers the fourteen steps into one vector so that a single EXPECT compares them all and
    // prints both sequences on a mismatch.
    const auto fields = [this] {
        return std::vector<int>{preference.messagespeed, preference.automodespeed, preference.skipmode,
                                preference.jumpmode, preference.selectstop, preference.fullscreen,
                                preference.heroinefacevisible, preference.cursorautomode, preference.designcursor,
                                preference.screenfade, preference.bgmvolume, preference.sevolume,
                                preference.voicevolume, preference.voicebgmcontrol};
    };
    EXPECT_EQ(fields(), std::vector<int>(std::begin(defaults), std::end(defaults)));
    EXPECT_EQ(preference.lastsaveid, 0);
    EXPECT_EQ(preference.lastquicksaveid, 0);
    EXPECT_TRUE(preference.AllVoicesEnabled());

    preference.messagespeed = 5;
    preference.fullscreen = 1;
    preference.voicevolume = 6;
    preference.lastsaveid = 12;
    preference.lastquicksaveid = 104;
    // Reset restores every step listed above but keeps lastsaveid and lastquicksaveid, so 12 and
    // 104 must survive it.
    preference.Reset();
    EXPECT_EQ(fields(), std::vector<int>(std::begin(defaults), std::end(defaults)));
    EXPECT_EQ(preference.lastsaveid, 12);
    EXPECT_EQ(preference.lastquicksaveid, 104);
}

TEST(VolumeTable, StepsAndClamping)
{
    // The gains for steps 0 to 6: 0.2 apart up to step 3, then 0.1 apart, reaching 1.0 at step 6.
    const double expected[] = {0.01, 0.21, 0.41, 0.61, 0.71, 0.81, 1.0};
    for (int step = 0; step < 7; ++step)
        EXPECT_DOUBLE_EQ(Variable::VolumeGain(step), expected[step]);
    // Steps outside 0..6 clamp to the nearest end: -3 gives step 0's 0.01 and 99 gives step 6's
    // 1.0.
    EXPECT_DOUBLE_EQ(Variable::VolumeGain(-3), 0.01);
    EXPECT_DOUBLE_EQ(Variable::VolumeGain(99), 1.0);
}

TEST_F(PreferenceTest, RowRoundTripsThroughTheFileAndDamagedStepsAreClamped)
{
    preference.messagespeed = 3;
    preference.designcursor = 1;
    preference.bgmvolume = 6;
    preference.lastsaveid = 7;
    preference.lastquicksaveid = 102;
    ASSERT_TRUE(preference.Serialize(save));
    EXPECT_EQ(OnDisk("SELECT messagespeed FROM systemdata WHERE id = 0"), 3);
    EXPECT_EQ(OnDisk("SELECT lastquicksaveid FROM systemdata WHERE id = 0"), 102);
    EXPECT_EQ(OnDisk("SELECT version FROM systemdata WHERE id = 0"), 0);
    // Reset before reading back, so that the step checks below can only pass if the values came
    // from the file.
    preference.Reset();
    ASSERT_TRUE(preference.Deserialize(save));
    EXPECT_EQ(preference.messagespeed, 3);
    EXPECT_EQ(preference.designcursor, 1);
    EXPECT_EQ(preference.bgmvolume, 6);
    EXPECT_EQ(preference.lastsaveid, 7);

    // An edited or damaged row: every step is clamped to what its buttons
    // offer, logged by name, and the clamped value is what goes back.
    const struct {
        const char* column;
        // A pointer to member lets one loop read whichever field the case names.
        int Preference::*field;
        int stored;
        int clamped;
    } cases[] = {
        {"messagespeed", &Preference::messagespeed, 9999, 3}, {"automodespeed", &Preference::automodespeed, -1, 0},
        {"sevolume", &Preference::sevolume, 40, 6},           {"voicevolume", &Preference::voicevolume, -2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        ASSERT_TRUE(save.Execute(std::string("UPDATE systemdata SET ") + c.column + " = " + std::to_string(c.stored) +
                                 " WHERE id = 0"));
        // The capture is made before Deserialize, so the message logged during the read is
        // recorded.
        Testing::LogCapture log;
        preference.Reset();
        ASSERT_TRUE(preference.Deserialize(save));
        EXPECT_EQ(preference.*c.field, c.clamped);
        EXPECT_TRUE(log.Contains(std::string("systemdata ") + c.column + " " + std::to_string(c.stored) +
                                 " out of range"))
            << log.All();
        // Writing back stores the clamped value, so the damaged one is gone from the file.
        ASSERT_TRUE(preference.Serialize(save));
        EXPECT_EQ(OnDisk(std::string("SELECT ") + c.column + " FROM systemdata WHERE id = 0"), c.clamped);
    }
    // Values in range are read without a word.
    Testing::LogCapture quiet;
    // Every column now holds an in-range value, so this read must log nothing.
    ASSERT_TRUE(preference.Deserialize(save));
    EXPECT_FALSE(quiet.Contains("out of range")) << quiet.All();
}

TEST_F(PreferenceTest, AMissingRowIsAnErrorOnBothSides)
{
    Testing::LogCapture log;
    // With the row gone, Serialize fails without inserting a new one, and Deserialize fails,
    // leaves IsLoaded false and keeps messagespeed at 5.
    ASSERT_TRUE(save.Execute("DELETE FROM systemdata"));
    preference.messagespeed = 5;
    EXPECT_FALSE(preference.Serialize(save));
    EXPECT_TRUE(log.Contains("preference serialize error"));
    EXPECT_EQ(OnDisk("SELECT count(*) FROM systemdata"), 0);

    EXPECT_FALSE(preference.Deserialize(save));
    EXPECT_FALSE(preference.IsLoaded());
    EXPECT_TRUE(log.Contains("preference deserialize error"));
    EXPECT_EQ(preference.messagespeed, 5);
}

TEST_F(PreferenceTest, VoiceSwitchesRoundTripAndAreAllOrNothing)
{
    // The fixture's save file holds three voice rows; names are looked up by index, and an index
    // outside 0..2 gives an empty string.
    ASSERT_TRUE(preference.DeserializeCharacterVoices(save));
    ASSERT_EQ(preference.GetCharacterVoices().size(), 3u);
    EXPECT_EQ(preference.GetCharacterVoiceName(0), "葵");
    EXPECT_EQ(preference.GetCharacterVoiceName(-1), "");
    EXPECT_EQ(preference.GetCharacterVoiceName(3), "");

    preference.GetCharacterVoices()[1].play = 0;
    preference.GetCharacterVoices().push_back({"削除済み", 0});  // no row: not written, none inserted
    ASSERT_TRUE(preference.SerializeCharacterVoices(save));
    EXPECT_EQ(OnDisk("SELECT play FROM charactervoicedata WHERE name = '澪'"), 0);
    EXPECT_EQ(OnDisk("SELECT count(*) FROM charactervoicedata"), 3);

    // A write that fails part-way rolls every switch back.
    ASSERT_TRUE(save.Execute("CREATE TRIGGER fail_voice BEFORE UPDATE ON charactervoicedata WHEN NEW.name = 'Other' "
                             "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    // The trigger aborts the update of the row named Other, so this write fails; 葵's row still
    // reading 1 afterwards shows that the changes of the whole call were rolled back together.
    preference.GetCharacterVoices()[0].play = 0;
    EXPECT_FALSE(preference.SerializeCharacterVoices(save));
    EXPECT_EQ(OnDisk("SELECT play FROM charactervoicedata WHERE name = '葵'"), 1);

    // Reading back replaces the list: index 1 keeps the 0 from the earlier successful write, and
    // index 0 returns to 1.
    ASSERT_TRUE(preference.DeserializeCharacterVoices(save));
    EXPECT_EQ(preference.GetCharacterVoicePlay(1), 0);
    EXPECT_EQ(preference.GetCharacterVoicePlay(0), 1);
}

} // namespace VariablesTest
