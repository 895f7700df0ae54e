#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Button.h"
#include "objects/Character.h"
#include "screens/SpecialSoundScene.h"
#include "screens/SpecialVoiceScene.h"
#include "tests/screens/ExtrasRig.h"
#include "util/StringUtility.h"

namespace {

using Scenes::SpecialSoundScene;
using Scenes::SpecialVoiceScene;
using Testing::ExtrasRig;

// ---- Music room

SpecialSoundScene* OpenMusicRoom(ExtrasRig& rig)
{
    // Heard before: the title's music (the title plays it too) and the
    // daily one; the night's not.
    ExtrasRig::System().SetValue("BGM_TITLE", 1);
    ExtrasRig::System().SetValue("BGM_DAILY", 1);
    ExtrasRig::System().SetValue("BGM_NIGHT", 0);
    return rig.OpenGallery<SpecialSoundScene>("SpecialSoundScene");
}

Controls::Button* RoomButton(Scenes::Scene& room, const std::string& name)
{
    return dynamic_cast<Controls::Button*>(room.GetLayout().FindChild(name));
}

// Clicks a point and waits out the buttons' zoom. The frame is drawn first,
// as in the game: a button answers only once drawn at full alpha.
void ClickRoom(ExtrasRig& rig, int x, int y)
{
    rig.DrawFrame();
    rig.ClickAt(x, y);
    rig.Frame(Controls::Button::ZoomUpdates + 3);
}

TEST(MusicRoom, TracksPlayOncePauseAndStop)
{
    ExtrasRig rig;
    ASSERT_TRUE(rig.Ok());
    SpecialSoundScene* room = OpenMusicRoom(rig);
    ASSERT_NE(room, nullptr);
    auto& sounds = ExtrasRig::Sounds();
    ASSERT_EQ(room->GetTracks().size(), 3u);
    // Entering stopped the menu's music.
    EXPECT_FALSE(ExtrasRig::MenuMusicPlays());
    EXPECT_EQ(room->GetState(), SpecialSoundScene::Stopped);
    // Unlocked at the room's start: the title's music was heard, the night's not.
    EXPECT_EQ(RoomButton(*room, "sp_sound_title01")->enabled, 1);
    EXPECT_EQ(RoomButton(*room, "sp_sound_frame01")->enabled, 1);
    EXPECT_EQ(RoomButton(*room, "sp_sound_title03")->enabled, 0);
    EXPECT_EQ(RoomButton(*room, "sp_sound_frame03")->enabled, 0);

    // Inside the title's picture but below its quadrilateral: nothing; a
    // disabled title: nothing; right of the picture inside the
    // quadrilateral: the track starts.
    ClickRoom(rig, 200, 155);
    EXPECT_EQ(room->GetState(), SpecialSoundScene::Stopped);
    ClickRoom(rig, 200, 215);
    EXPECT_EQ(room->GetState(), SpecialSoundScene::Stopped);
    ClickRoom(rig, 410, 135);
    ASSERT_EQ(room->GetState(), SpecialSoundScene::Playing);
    EXPECT_EQ(room->GetCurrentTrack(), 0);
    EXPECT_TRUE(sounds.Exists("BGM_TITLE"));
    EXPECT_EQ(RoomButton(*room, "sp_sound_title01")->checked, 1);
    EXPECT_EQ(RoomButton(*room, "sp_sound_stop01")->visible, 1);
    EXPECT_EQ(RoomButton(*room, "sp_sound_pause01")->visible, 1);
    EXPECT_EQ(RoomButton(*room, "sp_sound_stop02")->visible, 0);

    // Pause, then the same title: on from where it stood.
    rig.Frame(20);
    ClickRoom(rig, 510 + 32, 120 + 16);
    ASSERT_EQ(room->GetState(), SpecialSoundScene::Paused);
    const int32_t paused = sounds.GetPosition("BGM_TITLE");
    EXPECT_GT(paused, 0);
    rig.Frame(10);
    EXPECT_EQ(sounds.GetPosition("BGM_TITLE"), paused);
    ClickRoom(rig, 410, 135);
    EXPECT_EQ(room->GetState(), SpecialSoundScene::Playing);
    EXPECT_GE(sounds.GetPosition("BGM_TITLE"), paused);

    // Pause, then another title: that track from its beginning, the old one gone.
    ClickRoom(rig, 510 + 32, 120 + 16);
    ASSERT_EQ(room->GetState(), SpecialSoundScene::Paused);
    ClickRoom(rig, 410, 175);
    EXPECT_EQ(room->GetState(), SpecialSoundScene::Playing);
    EXPECT_EQ(room->GetCurrentTrack(), 1);
    EXPECT_FALSE(sounds.Exists("BGM_TITLE"));
    ASSERT_TRUE(sounds.Exists("BGM_DAILY"));
    EXPECT_LT(sounds.GetPosition("BGM_DAILY"), 1000);
    EXPECT_EQ(RoomButton(*room, "sp_sound_title01")->checked, 0);
    EXPECT_EQ(RoomButton(*room, "sp_sound_title02")->checked, 1);

    // Stop, then the title again: from the beginning.
    rig.Frame(30);
    ClickRoom(rig, 440 + 32, 160 + 16);
    EXPECT_EQ(room->GetState(), SpecialSoundScene::Stopped);
    EXPECT_EQ(room->GetCurrentTrack(), -1);
    EXPECT_EQ(RoomButton(*room, "sp_sound_stop02")->visible, 0);
    ClickRoom(rig, 410, 175);
    ASSERT_EQ(room->GetState(), SpecialSoundScene::Playing);
    EXPECT_LT(sounds.GetPosition("BGM_DAILY"), 1000);

    // One pass, without its loop points: it ends and the room stops by itself.
    EXPECT_TRUE(rig.FrameUntil([&] { return room->GetState() == SpecialSoundScene::Stopped; }, 3000));
    EXPECT_EQ(room->GetCurrentTrack(), -1);
    EXPECT_EQ(RoomButton(*room, "sp_sound_title02")->checked, 0);

    // Leaving releases the room's music and plays the menu's again.
    ClickRoom(rig, 410, 175);
    ASSERT_TRUE(sounds.Exists("BGM_DAILY"));
    room->Back(nullptr);
    rig.Settle();
    EXPECT_EQ(rig.Current(), rig.menu);
    EXPECT_FALSE(sounds.Exists("BGM_DAILY"));
    EXPECT_TRUE(ExtrasRig::MenuMusicPlays());
}

// A missing music file plays nothing and stops at the next update; more
// than 99 tracks are cut to 99; a degenerate quadrilateral is never hit.
TEST(MusicRoom, BadTracks)
{
    std::string sql = "CREATE TABLE special_sound (\"index\" INTEGER, name TEXT, u INTEGER, v INTEGER, x1 INTEGER,"
                      " y1 INTEGER, x2 INTEGER, y2 INTEGER, x3 INTEGER, y3 INTEGER, x4 INTEGER, y4 INTEGER);"
                      "INSERT INTO special_sound VALUES (1, ' BGM_MISSING ', 0, 0, 100, 120, 420, 120, 420, 150, 100,"
                      " 150);"
                      "INSERT INTO special_sound VALUES (2, 'BGM_DAILY', 0, 0, 200, 175, 200, 175, 200, 175, 200, 175);";
    for (int i = 3; i <= 150; ++i)
        sql += "INSERT INTO special_sound VALUES (" + std::to_string(i) + ", 'BGM_NIGHT', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);";
    ExtrasRig rig;
    ASSERT_TRUE(rig.Ok());
    ASSERT_TRUE(rig.UseGameData(sql));
    SpecialSoundScene* room = OpenMusicRoom(rig);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->GetTracks().size(), 99u);
    EXPECT_TRUE(rig.log.Contains("number of tracks 150 outside 0..99, 99 used"));
    // The degenerate title is never hit, even at its one point.
    ClickRoom(rig, 200, 175);
    EXPECT_EQ(room->GetState(), SpecialSoundScene::Stopped);
    // The missing file: playing, then stopped at the next update.
    room->OnTitleClicked(RoomButton(*room, "sp_sound_title01"));
    EXPECT_EQ(room->GetState(), SpecialSoundScene::Playing);
    EXPECT_EQ(room->TrackSoundName(0), "BGM_MISSING");
    rig.Frame();
    EXPECT_EQ(room->GetState(), SpecialSoundScene::Stopped);
    EXPECT_EQ(room->GetCurrentTrack(), -1);
}

// ---- Voice gallery

// Voice tables of the test's own over the demo's voices and characters.
std::string VoiceTables(const std::string& rows)
{
    return "CREATE TABLE special_voice_menu (character_id INTEGER, vol_id INTEGER, voice_id INTEGER, voice TEXT,"
           " title TEXT);"
           "CREATE TABLE special_voice_vol (character_id INTEGER, vol_id INTEGER, background TEXT,"
           " object_name TEXT, information TEXT, open_flags TEXT, face INTEGER);"
           "CREATE TABLE special_voice_character (voice_name TEXT, kind INTEGER, time INTEGER, layer TEXT,"
           " object_name TEXT, face INTEGER);" +
           rows;
}

// The centre of voice title b (0-based) of "SP_Voice".
Utility::Point TitlePoint(int b) { return {894 - b * 60 + 30, 176 + 136}; }

SpecialVoiceScene* OpenVoices(ExtrasRig& rig) { return rig.OpenGallery<SpecialVoiceScene>("SpecialVoiceScene"); }

Controls::Button* VoiceButton(Scenes::Scene& gallery, const std::string& name)
{
    return dynamic_cast<Controls::Button*>(gallery.GetLayout().FindChild(name));
}

// The demo's gallery: the first character's volume with five voices; a
// voice whose timeline sets the picture again at 0 and changes its face
// later, its mouth following the voice, its title unchecked at its end.
TEST(VoiceGallery, AVoicePlaysWithItsTimeline)
{
    ExtrasRig rig;
    ASSERT_TRUE(rig.Ok());
    SpecialVoiceScene* gallery = OpenVoices(rig);
    ASSERT_NE(gallery, nullptr);
    auto& sounds = ExtrasRig::Sounds();
    // The second character waits for the clear flag.
    EXPECT_EQ(VoiceButton(*gallery, "sp_voice_chara01")->enabled, 1);
    EXPECT_EQ(VoiceButton(*gallery, "sp_voice_chara01")->checked, 1);
    EXPECT_EQ(VoiceButton(*gallery, "sp_voice_chara02")->enabled, 0);
    EXPECT_EQ(VoiceButton(*gallery, "sp_voice_VOL1")->checked, 1);
    EXPECT_EQ(gallery->GetItems().size(), 5u);
    ASSERT_NE(gallery->GetStandingPicture(), nullptr);
    ASSERT_NE(gallery->GetBackground(), nullptr);
    for (int b = 0; b < SpecialVoiceScene::StripCount; ++b) {
        ASSERT_NE(gallery->GetStrip(b), nullptr);
        EXPECT_EQ(Testing::SourceOf(gallery->GetStrip(b)), (Utility::Point{b * 180, 0}));
    }
    // Hovering the volume shows its information.
    ExtrasRig::Move(100, 180);
    rig.Frame(2);
    EXPECT_EQ(gallery->GetInformation().text, "朝のあいさつ");
    ExtrasRig::Move(500, 20);
    rig.Frame(2);
    EXPECT_EQ(gallery->GetInformation().GetLetterCount(), 0u);

    const uint64_t before = gallery->GetStandingPicture()->GetSerial();
    const Utility::Point title = TitlePoint(0);
    ExtrasRig::Move(title.x, title.y);
    rig.ClickAt(title.x, title.y);
    rig.FrameUntil([&] { return !gallery->GetVoiceName().empty(); }, 30);
    ASSERT_EQ(gallery->GetVoiceName(), "A0001");
    ASSERT_TRUE(sounds.Exists("A0001"));
    // The event at 0 replaced the picture before the voice was heard.
    Objects::Character* standing = gallery->GetStandingPicture();
    ASSERT_NE(standing, nullptr);
    EXPECT_NE(standing->GetSerial(), before);
    EXPECT_EQ(standing->face.currentEntry, 0);
    EXPECT_EQ(VoiceButton(*gallery, "sp_voice_titlebase1")->checked, 1);
    rig.Frame();
    EXPECT_EQ(Testing::SourceOf(gallery->GetStrip(0)), (Utility::Point{120, 0}));
    // Past 300 ms the face changes; the mouth moves while the voice sounds.
    bool mouthMoved = false;
    rig.FrameUntil(
        [&] {
            mouthMoved = mouthMoved || gallery->GetStandingPicture()->mouth.currentFrame != 0;
            return !sounds.Exists("A0001");
        },
        600);
    EXPECT_FALSE(sounds.Exists("A0001"));
    EXPECT_TRUE(mouthMoved);
    EXPECT_EQ(gallery->GetStandingPicture()->face.currentEntry, 1);
    EXPECT_TRUE(gallery->GetTimeline().empty());
    rig.Frame(3);
    EXPECT_EQ(VoiceButton(*gallery, "sp_voice_titlebase1")->checked, 0);
    gallery->Back(nullptr);
    rig.Settle();
    EXPECT_EQ(rig.Current(), rig.menu);
}

// The edge cases of the voice tables, each on its own data.
TEST(VoiceGallery, EdgeCasesOfTheTables)
{
    struct Case {
        const char* what;
        std::string rows;
        int clickTitle;  // 0-based title clicked, -1 none
        std::string logged;
        bool standing;
        int volume;
        int face;  // of the standing picture after the click, -1 not checked
    };
    const std::string menu5 =
        "INSERT INTO special_voice_menu VALUES (0, 0, 0, 'A0001', 'a'), (0, 0, 1, 'A0002', 'b'),"
        " (0, 1, 0, 'B0001', 'c'), (0, 1, 1, 'C0001', 'd'), (0, 1, 2, '0001', 'e'), (0, 1, 3, 'A0001', 'f'),"
        " (0, 1, 4, 'A0002', 'g');";
    const Case cases[] = {
        {"no unlocked character",
         menu5 + "INSERT INTO special_voice_vol VALUES (0, 0, 'bg_demo', 'girl', 'i', 'nosuch', 1);", -1, "", false, 0,
         -1},
        {"no enabled volume: volume 0, whose record is missing",
         menu5 + "INSERT INTO special_voice_vol VALUES (0, 7, 'bg_demo', 'girl', 'i', '', 1);", -1, "", false, 0, -1},
        {"a title past the volume's voices",
         menu5 + "INSERT INTO special_voice_vol VALUES (0, 0, 'bg_demo', 'girl', 'i', '', 1);", 3,
         "no voice 4 in this volume", true, 0, -1},
        {"a volume's record found by its id, not by its place in the table",
         menu5 + "INSERT INTO special_voice_vol VALUES (0, 1, 'bg_demo', 'girl', 'i', '', 2),"
                 " (0, 2, 'bg_demo', 'girl', 'i', '', 1);",
         -1, "", true, 1, 1},
        {"face 0", menu5 + "INSERT INTO special_voice_vol VALUES (0, 0, 'bg_demo', 'girl', 'i', '', 0);", -1, "",
         true, 0, 0},
        {"face 200", menu5 + "INSERT INTO special_voice_vol VALUES (0, 0, 'bg_demo', 'girl', 'i', '', 200);", -1, "",
         true, 0, 0},
        {"no such character",
         menu5 + "INSERT INTO special_voice_vol VALUES (0, 0, 'bg_demo', 'nosuch', 'i', '', 1);", 0,
         "キャラクターファイルが見つかりません:nosuch", false, 0, -1},
        {"a character outside its folder",
         menu5 + "INSERT INTO special_voice_vol VALUES (0, 0, '../bg', '../girl', 'i', '', 1);", -1,
         "resource name refused: ../girl", false, 0, -1},
        {"two pictures and faces from the timeline, one event never due",
         menu5 + "INSERT INTO special_voice_vol VALUES (0, 0, 'bg_demo', 'girl', 'i', '', 1);"
                 "INSERT INTO special_voice_character VALUES ('A0001', 0, 0, '立ち絵右', 'friend', 1),"
                 " ('A0001', 0, 0, '未知', 'girl', 2), ('A0001', 7, 0, '', '', 1), ('A0001', 1, -1, '', '', 1);",
         0, "", true, 0, 1},
        {"six voices",
         "INSERT INTO special_voice_menu VALUES (0, 0, 0, 'A0001', 'a'), (0, 0, 1, 'A0002', 'b'),"
         " (0, 0, 2, 'B0001', 'c'), (0, 0, 3, 'C0001', 'd'), (0, 0, 4, '0001', 'e'), (0, 0, 5, 'A0001', 'f');"
         "INSERT INTO special_voice_vol VALUES (0, 0, 'bg_demo', 'girl', 'i', '', 1);",
         -1, "has 6 voices", true, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExtrasRig rig;
        ASSERT_TRUE(rig.Ok());
        ASSERT_TRUE(rig.UseGameData(VoiceTables(c.rows)));
        SpecialVoiceScene* gallery = OpenVoices(rig);
        ASSERT_NE(gallery, nullptr);
        EXPECT_EQ(gallery->GetCurrentVolume(), c.volume);
        if (std::string(c.what) == "no unlocked character") {
            for (const char* name : {"sp_voice_chara01", "sp_voice_VOL1", "sp_voice_VOL2", "sp_voice_titlebase1"}) {
                ASSERT_NE(VoiceButton(*gallery, name), nullptr) << name;
                EXPECT_EQ(VoiceButton(*gallery, name)->enabled, 0) << name;
            }
            EXPECT_TRUE(gallery->GetItems().empty());
        }
        if (c.clickTitle >= 0)
            gallery->OnVoiceClicked(VoiceButton(*gallery, Utility::FormatNameNumber("sp_voice_titlebase", c.clickTitle + 1)));
        EXPECT_EQ(gallery->GetStandingPicture() != nullptr, c.standing);
        if (c.face >= 0 && gallery->GetStandingPicture() != nullptr) {
            EXPECT_EQ(gallery->GetStandingPicture()->face.currentEntry, c.face);
        }
        if (!c.logged.empty()) {
            EXPECT_TRUE(rig.log.Contains(c.logged)) << rig.log.All();
        }
        if (std::string(c.what).rfind("two pictures", 0) == 0) {
            // Both kind-0 events fired in order: the newest picture (the
            // girl, at (0, 0) for the unknown layer) follows the voice.
            Objects::Character* standing = gallery->GetStandingPicture();
            EXPECT_EQ(standing->name, "少女");
            EXPECT_EQ(standing->x, 0.0f);
            // The kind-1 event at -1 is never due; the kind-7 one did nothing.
            ASSERT_EQ(gallery->GetTimeline().size(), 1u);
            EXPECT_EQ(gallery->GetTimeline()[0].time, 0xFFFFFFFFu);
            bool mouthMoved = false;
            rig.FrameUntil(
                [&] {
                    mouthMoved = mouthMoved || gallery->GetStandingPicture()->mouth.currentFrame != 0;
                    return !ExtrasRig::Sounds().Exists("A0001");
                },
                600);
            EXPECT_TRUE(mouthMoved);
            EXPECT_EQ(gallery->GetTimeline().size(), 1u);
        }
        gallery->Back(nullptr);
        rig.Settle();
        EXPECT_EQ(rig.Current(), rig.menu);
    }
}

} // namespace
