#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/SoundManager.h"
#include "controls/Button.h"
#include "data/DataBaseManager.h"
#include "data/Preference.h"
#include "data/SettingManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "graphics/TextureBoard.h"
#include "graphics/Vertex.h"
#include "input/IMainWindow.h"
#include "objects/BoardObject.h"
#include "objects/Dialog.h"
#include "scenario/AlreadyReadTextManager.h"
#include "screens/ConfigScene.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/rigs/ScreenRig.h"
#include "tests/support/TestSupport.h"

namespace {

using Scenes::ConfigScene;
using Testing::ScreenRig;

std::string SavePath() { return IO::DataBaseManager::GetInstance()->GetSaveDataBasePath(); }

long long OnDisk(const std::string& column)
{
    return Testing::QueryFileInt(SavePath(), "SELECT " + column + " FROM systemdata WHERE id = 0");
}

// The settings screen called from the scene current at the start.
ConfigScene* OpenConfig(ScreenRig& rig)
{
    auto* config = rig.Open<ConfigScene>("ConfigScene", rig.Current());
    if (config != nullptr)
        rig.Settle();
    return config;
}

// Clicks a button of the screen and runs its zoom (if it has one) to its click.
bool Press(ScreenRig& rig, const std::string& name)
{
    if (!rig.ClickChild(name))
        return false;
    rig.Frame(Controls::Button::ZoomUpdates + 1);
    return true;
}

void Answer(ScreenRig& rig, const char* dialog, int result)
{
    Objects::Dialog* open = rig.Manager().GetDialog();
    ASSERT_NE(open, nullptr) << dialog;
    ASSERT_EQ(open->GetDialogName(), dialog);
    open->SetResult(result);
    rig.Frame();
}

// Every group and bar: the preference field it sets, written at once for
// full screen, cursor-auto, the designed cursor, music and effects, the
// others when the player leaves and keeps the changes.
TEST(ConfigScene, EveryControlSetsItsFieldAndIsWritten)
{
    struct Case {
        const char* button;
        const char* column;
        int Variable::Preference::*field;
        int value;
        bool atOnce;
    } cases[] = {
        {"config_message_fast", "messagespeed", &Variable::Preference::messagespeed, 1, false},
        {"config_auto_slow", "automodespeed", &Variable::Preference::automodespeed, 2, false},
        {"config_skip_all", "skipmode", &Variable::Preference::skipmode, 1, false},
        {"config_off_jump", "jumpmode", &Variable::Preference::jumpmode, 0, false},
        {"config_off_stop", "selectstop", &Variable::Preference::selectstop, 0, false},
        {"config_on_full", "fullscreen", &Variable::Preference::fullscreen, 1, true},
        {"config_off_heroine", "heroinefacevisible", &Variable::Preference::heroinefacevisible, 0, false},
        {"config_on_cursor", "cursorautomode", &Variable::Preference::cursorautomode, 1, true},
        {"config_on_design", "designcursor", &Variable::Preference::designcursor, 1, true},
        {"config_off_screen", "screenfade", &Variable::Preference::screenfade, 0, false},
        {"config_BGM_6", "bgmvolume", &Variable::Preference::bgmvolume, 5, true},
        {"config_SE_2", "sevolume", &Variable::Preference::sevolume, 1, true},
        {"config_VOICE_7", "voicevolume", &Variable::Preference::voicevolume, 6, false},
    };
    // One engine for the table: each case opens the screen anew from the
    // same caller and leaves it again.
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    Scenes::Scene* caller = rig.Current();
    for (const Case& c : cases) {
        ConfigScene* config = OpenConfig(rig);
        ASSERT_NE(config, nullptr);
        const long long before = OnDisk(c.column);
        ASSERT_NE(before, c.value) << c.button;
        ASSERT_TRUE(Press(rig, c.button)) << c.button;
        // The others reach the preference when the player leaves.
        if (c.atOnce) {
            EXPECT_EQ(Variable::Preference::GetInstance()->*c.field, c.value) << c.button;
        }
        EXPECT_EQ(OnDisk(c.column), c.atOnce ? c.value : before) << c.button;
        // Leaving asks; yes keeps the screen's values.
        ASSERT_TRUE(Press(rig, "!_back"));
        Answer(rig, "AskSaveDialog", 2);
        EXPECT_EQ(rig.Current(), caller) << c.button;
        EXPECT_EQ(Variable::Preference::GetInstance()->*c.field, c.value) << c.button;
        EXPECT_EQ(OnDisk(c.column), c.value) << c.button;
    }
}

TEST(ConfigScene, LeavingWithoutChangesReturnsAtOnce)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    Scenes::Scene* caller = rig.Current();
    ASSERT_NE(OpenConfig(rig), nullptr);
    ASSERT_TRUE(Press(rig, "!_back"));
    EXPECT_EQ(rig.Manager().GetDialog(), nullptr);
    EXPECT_EQ(rig.Current(), caller);
}

// No on leaving puts the opening volume back, in the database and in the
// music channel's gain.
TEST(ConfigScene, NoOnLeavingRestoresTheOpeningVolume)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    ASSERT_NE(OpenConfig(rig), nullptr);
    const long long opening = OnDisk("bgmvolume");
    ASSERT_TRUE(Press(rig, "config_BGM_7"));
    EXPECT_EQ(OnDisk("bgmvolume"), 6);
    EXPECT_DOUBLE_EQ(Audio::SoundManager::GetInstance()->GetChannelGain(0), Variable::VolumeGain(6));
    ASSERT_TRUE(Press(rig, "!_back"));
    Answer(rig, "AskSaveDialog", 1);
    EXPECT_EQ(OnDisk("bgmvolume"), opening);
    EXPECT_DOUBLE_EQ(Audio::SoundManager::GetInstance()->GetChannelGain(0),
                     Variable::VolumeGain(static_cast<int>(opening)));
}

// The defaults come back on screen and in the preference, nothing is
// written until the player leaves, and leaving then asks.
TEST(ConfigScene, ResetRestoresTheDefaultsWithoutWriting)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    Variable::Preference::GetInstance()->messagespeed = 0;
    ConfigScene* config = OpenConfig(rig);
    ASSERT_NE(config, nullptr);
    ASSERT_TRUE(Press(rig, "config_reset"));
    Answer(rig, "ResetDialog", 2);
    EXPECT_EQ(Variable::Preference::GetInstance()->messagespeed, 2);
    EXPECT_EQ(config->GetGroup(ConfigScene::MessageSpeed).GetSelectedIndex(), 2);
    EXPECT_TRUE(config->HasChanges());
    ASSERT_TRUE(Press(rig, "!_back"));
    EXPECT_NE(rig.Manager().GetDialog(), nullptr);
}

TEST(ConfigScene, TitleWithChangesAsksToSaveThenGoesToANewTitle)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    ASSERT_NE(OpenConfig(rig), nullptr);
    ASSERT_TRUE(Press(rig, "config_off_jump"));
    ASSERT_TRUE(Press(rig, "!_title"));
    Answer(rig, "Title", 2);
    Answer(rig, "AskSaveDialog", 2);
    rig.Frame();
    EXPECT_EQ(rig.CurrentName(), "title");
    EXPECT_EQ(OnDisk("jumpmode"), 0);
    EXPECT_EQ(rig.Manager().GetScenes().size(), 1u);
}

// A main window that records the quit instead of closing.
class QuitRecorder : public Input::IMainWindow {
public:
    QuitRecorder() { SetMain(this); }
    ~QuitRecorder() override { SetMain(nullptr); }
    void AddMessageListener(uint32_t, Input::IMessageListener*) override {}
    void RemoveMessageListener(uint32_t, Input::IMessageListener*) override {}
    void SetClosing(int value) override { closing = value; }
    int GetClosing() const override { return closing; }
    void PostClose() override { ++closes; }
    void LeaveScreen() override {}
    Utility::Point GetScreenTopRight() const override { return {}; }
    int closing = 0;
    int closes = 0;
};

TEST(ConfigScene, QuitClosesWithoutTheVoice)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    QuitRecorder frame;
    ASSERT_NE(OpenConfig(rig), nullptr);
    ASSERT_TRUE(Press(rig, "!_quit"));
    Answer(rig, "GameEnd", 2);
    EXPECT_EQ(frame.closing, 1);
    EXPECT_EQ(frame.closes, 1);
    EXPECT_FALSE(Audio::SoundManager::GetInstance()->Exists("sys_exit"));
}

// The character buttons toggle their switches; a character beyond the
// voice list shows off and is not stored.
TEST(ConfigScene, CharacterButtonsToggleTheirVoices)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    auto& voices = Variable::Preference::GetInstance()->GetCharacterVoices();
    ASSERT_EQ(voices.size(), 3u);
    voices.pop_back();
    ConfigScene* config = OpenConfig(rig);
    ASSERT_NE(config, nullptr);
    ASSERT_EQ(config->GetCharacterCount(), 3);
    EXPECT_EQ(config->GetCharacterGroup(3).GetSelectedIndex(), 1) << "beyond the list: off";
    struct Case {
        const char* button;
        int k;
        int play;
    } cases[] = {{"config_chara02", 2, 0}, {"config_chara02", 2, 1}, {"config_chara01", 1, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Press(rig, c.button));
        EXPECT_EQ(config->GetCharacterGroup(c.k).GetSelectedIndex(), c.play == 1 ? 0 : 1) << c.button;
    }
    ASSERT_TRUE(Press(rig, "config_chara03"));
    config->SaveToPreference();
    EXPECT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[0].play, 0);
    EXPECT_EQ(voices[1].play, 1);
    EXPECT_EQ(Testing::QueryFileInt(SavePath(), "SELECT play FROM charactervoicedata WHERE rowid = 1"), 0);
}

TEST(ConfigScene, ACharacterCountBeyondTwelveIsClamped)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    Setting::SettingManager::GetInstance()->Config.CharacterCount = 13;
    ConfigScene* config = OpenConfig(rig);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetCharacterCount(), 12);
    EXPECT_TRUE(rig.log.Contains("Config/CharacterCount 13"));
    // The characters the layout lacks are left out; the screen still works.
    ASSERT_TRUE(Press(rig, "config_off_jump"));
    EXPECT_EQ(Variable::Preference::GetInstance()->jumpmode, 1) << "not stored before leaving";
    config->SaveToPreference();
    EXPECT_EQ(Variable::Preference::GetInstance()->jumpmode, 0);
}

// A stored value that selects no button (a damaged row) is kept as it was.
TEST(ConfigScene, AValueOutOfRangeIsKept)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    Variable::Preference::GetInstance()->messagespeed = 9;
    ConfigScene* config = OpenConfig(rig);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetGroup(ConfigScene::MessageSpeed).GetSelectedIndex(), -1);
    config->SaveToPreference();
    EXPECT_EQ(Variable::Preference::GetInstance()->messagespeed, 9);
}

// No on leaving puts every field back as it was, also one whose stored value
// no control can show, after a change that wrote all of them at once.
TEST(ConfigScene, NoOnLeavingPutsBackDamagedFields)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    Variable::Preference& preference = *Variable::Preference::GetInstance();
    struct Case {
        int Variable::Preference::*field;
        const char* column;
        int damaged;
        const char* pressed;
    } cases[] = {{&Variable::Preference::messagespeed, "messagespeed", 9, "config_message_fast"},
                 {&Variable::Preference::jumpmode, "jumpmode", 5, "config_off_jump"},
                 {&Variable::Preference::voicevolume, "voicevolume", -4, "config_VOICE_2"},
                 {&Variable::Preference::bgmvolume, "bgmvolume", 9, "config_BGM_3"}};
    for (const Case& c : cases)
        preference.*c.field = c.damaged;
    ConfigScene* config = OpenConfig(rig);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetGroup(ConfigScene::MessageSpeed).GetSelectedIndex(), -1);
    EXPECT_EQ(config->GetBar(ConfigScene::BgmBar).level, -1);
    // The music bar writes every field at once.
    for (const Case& c : cases)
        ASSERT_TRUE(Press(rig, c.pressed)) << c.pressed;
    EXPECT_EQ(OnDisk("messagespeed"), 1);
    EXPECT_EQ(OnDisk("bgmvolume"), 2);
    ASSERT_TRUE(Press(rig, "!_back"));
    Answer(rig, "AskSaveDialog", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(preference.*c.field, c.damaged);
        EXPECT_EQ(OnDisk(c.column), c.damaged);
    }

    // Opened again, the screen shows the same and leaves without asking.
    config = OpenConfig(rig);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetGroup(ConfigScene::MessageSpeed).GetSelectedIndex(), -1);
    EXPECT_FALSE(config->HasChanges());
    ASSERT_TRUE(Press(rig, "config_message_fast"));
    ASSERT_TRUE(Press(rig, "!_back"));
    Answer(rig, "AskSaveDialog", 1);
    EXPECT_EQ(preference.messagespeed, 9);
}

// Read marks whose table could not be read are not rewritten by the screen.
TEST(ConfigScene, ADamagedReadMarksTableIsLeftAlone)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    SQLite::Connection& save = IO::DataBaseManager::GetInstance()->GetSaveDataBase();
    ASSERT_TRUE(save.Execute("INSERT INTO alreadyreaddata VALUES ('kept', 7, 1);"));
    SQLite::Connection broken;
    ASSERT_TRUE(broken.Open(":memory:"));
    Scenario::AlreadyReadTextManager::GetInstance()->Load(broken);
    ASSERT_FALSE(Scenario::AlreadyReadTextManager::GetInstance()->IsLoaded());
    const std::string before = Testing::DumpFile(SavePath(), "SELECT * FROM alreadyreaddata ORDER BY rowid");
    ASSERT_NE(OpenConfig(rig), nullptr);
    ASSERT_TRUE(Press(rig, "config_BGM_2"));
    EXPECT_EQ(OnDisk("bgmvolume"), 1);
    EXPECT_EQ(Testing::DumpFile(SavePath(), "SELECT * FROM alreadyreaddata ORDER BY rowid"), before);
}

// The explanation strip shows the caption of the menu entry under the
// pointer, 20 pixels a caption, and with nothing under the pointer the
// picture at (220, 0), after the last caption.
TEST(ConfigScene, TheExplanationFollowsThePointer)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    ConfigScene* config = OpenConfig(rig);
    ASSERT_NE(config, nullptr);
    auto* strip = dynamic_cast<Objects::BoardObject*>(config->GetLayout().FindChild("textbox"));
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(strip->GetBoard(), nullptr);
    const float width = static_cast<float>(strip->GetBoard()->texture->GetWidth());
    struct Case {
        const char* over; // null: nowhere near a caption
        int caption;
    } cases[] = {{"config_menu01", 0}, {"config_menu03", 2}, {"config_menu11", 10}, {nullptr, 11}};
    for (const Case& c : cases) {
        int x = 1000, y = 560;
        if (c.over != nullptr) {
            ASSERT_TRUE(rig.ChildCentre(c.over, x, y));
        }
        rig.Move(x, y);
        rig.Frame(2);
        const Platform::RasterVertex* v = strip->GetBoard()->quad->GetVertices();
        const float left = std::min({v[0].u, v[1].u, v[2].u, v[3].u});
        EXPECT_FLOAT_EQ(left * width, static_cast<float>(20 * c.caption)) << (c.over ? c.over : "none");
    }
    // Idle, the frame shows the picture's own pixels from (220, 0) where the
    // strip stands, blended by their alpha over what lies under the strip.
    auto screen = [] {
        return Testing::ReadPicture(Drawing::DirectXGraphics::GetInstance()->GetScreen()->GetRenderTarget());
    };
    strip->visible = 0;
    rig.DrawFrame();
    const Testing::Picture under = screen();
    strip->visible = 1;
    rig.DrawFrame();
    const Testing::Picture frame = screen();
    const Testing::Picture picture = Testing::ReadPicture(strip->GetBoard()->texture->GetDeviceTexture());
    ASSERT_GE(picture.width, 220 + strip->GetWidth());
    ASSERT_GE(picture.height, strip->GetHeight());
    const int atX = static_cast<int>(strip->x);
    const int atY = static_cast<int>(strip->y);
    int differ = 0;
    for (int y = 0; y < strip->GetHeight(); ++y)
        for (int x = 0; x < strip->GetWidth(); ++x) {
            const uint32_t source = picture.At(220 + x, y);
            const double a = (source >> 24) / 255.0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const double expected =
                    ((source >> shift) & 0xFF) * a + ((under.At(atX + x, atY + y) >> shift) & 0xFF) * (1.0 - a);
                if (std::abs(expected - ((frame.At(atX + x, atY + y) >> shift) & 0xFF)) > 1.5) {
                    ++differ;
                    break;
                }
            }
        }
    EXPECT_EQ(differ, 0);
    // The idle picture is not the last caption's.
    int fromLastCaption = 0;
    for (int y = 0; y < strip->GetHeight(); ++y)
        for (int x = 0; x < strip->GetWidth(); ++x)
            fromLastCaption += picture.Rgb(200 + x, y) != picture.Rgb(220 + x, y) ? 1 : 0;
    EXPECT_NE(fromLastCaption, 0);
}

} // namespace
