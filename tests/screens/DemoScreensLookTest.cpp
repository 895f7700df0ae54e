#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "controls/Control.h"
#include "controls/Scrollbar.h"
#include "controls/WordItem.h"
#include "data/AchievementManager.h"
#include "data/DataBaseManager.h"
#include "data/SaveManager.h"
#include "data/VariableManager.h"
#include "graphics/TextureBoard.h"
#include "objects/BoardObject.h"
#include "objects/Dialog.h"
#include "objects/HistoryTextBox.h"
#include "objects/TextBox.h"
#include "scenario/HistoryManager.h"
#include "screens/HistoryDataParts.h"
#include "screens/HistoryScene.h"
#include "platform/MoviePlayer.h"
#include "screens/ConfigScene.h"
#include "screens/LogoScene.h"
#include "screens/NameEntryScene.h"
#include "screens/PlayDataParts.h"
#include "screens/QuickLoadPlayData.h"
#include "screens/QuickLoadScene.h"
#include "screens/TitleScene.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScenarioSceneVariants.h"
#include "screens/SaveLoadScene.h"
#include "screens/SpecialBookScene.h"
#include "screens/EventGraphicItem.h"
#include "screens/SpecialGraphicScene.h"
#include "screens/SpecialSoundScene.h"
#include "screens/SpecialSubScenarioScene.h"
#include "screens/SpecialVoiceScene.h"
#include "screens/StatusScene.h"
#include "screens/WordScene.h"
#include "tests/screens/ExtrasRig.h"
#include "util/StringUtility.h"

// What the demo's screens look like to a player, frame by frame: every
// picture a screen shows is compared, pixel by pixel, with a reference the
// test makes itself from the same layout: the frame drawn without that
// picture, with the cell the screen should show cut from the picture file
// and laid over it. A number sheet drawn whole, a wrong cell or an empty
// screen each differ from it.
namespace {

using Testing::ExtrasRig;
using Testing::Picture;

struct Rect {
    int x, y, w, h;
};

// A picture of the built demo below its texture folder's "UI".
Picture LoadPicture(const std::string& relative)
{
    return Testing::ReadPictureFile(Testing::GameDir() / "Resource" / "Texture" / "UI" / relative);
}

int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Straight-alpha source over an opaque pixel.
uint32_t Over(uint32_t source, uint32_t under)
{
    const int a = Channel(source, 24);
    uint32_t out = 0xFF000000u;
    for (int s = 0; s < 24; s += 8)
        out |= static_cast<uint32_t>((Channel(source, s) * a + Channel(under, s) * (255 - a) + 127) / 255) << s;
    return out;
}

bool Near(uint32_t a, uint32_t b)
{
    for (int s = 0; s < 24; s += 8)
        if (std::abs(Channel(a, s) - Channel(b, s)) > 4)
            return false;
    return true;
}

int Luminance(uint32_t c) { return (Channel(c, 16) * 3 + Channel(c, 8) * 6 + Channel(c, 0)) / 10; }

bool Overlap(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Picture Frame(ExtrasRig& rig)
{
    rig.Manager().Draw();
    return Testing::ScreenPicture();
}

// The frame shows, at `at`, the cell at (u, v) of `picture` over what the
// frame holds there without it, and nothing of it in a band around `at`.
// `hide` and `show` take the picture out of the frame and put it back.
void ExpectCell(ExtrasRig& rig, const Picture& picture, Rect at, int u, int v, const std::function<void()>& hide,
                const std::function<void()>& show, const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_GT(picture.width, 0) << "picture not built";
    ASSERT_LE(u + at.w, picture.width);
    ASSERT_LE(v + at.h, picture.height);
    const Picture with = Frame(rig);
    hide();
    const Picture without = Frame(rig);
    show();
    int inside = 0, around = 0, drawn = 0;
    constexpr int kBand = 24;
    for (int y = std::max(0, at.y - kBand); y < std::min(with.height, at.y + at.h + kBand); ++y)
        for (int x = std::max(0, at.x - kBand); x < std::min(with.width, at.x + at.w + kBand); ++x) {
            const bool in = x >= at.x && x < at.x + at.w && y >= at.y && y < at.y + at.h;
            if (!in) {
                around += Near(with.At(x, y), without.At(x, y)) ? 0 : 1;
                continue;
            }
            const uint32_t expected = Over(picture.At(u + x - at.x, v + y - at.y), without.At(x, y));
            inside += Near(with.At(x, y), expected) ? 0 : 1;
            drawn += Near(with.At(x, y), without.At(x, y)) ? 0 : 1;
        }
    EXPECT_EQ(inside, 0) << "pixels unlike the cell at (" << u << ", " << v << ")";
    EXPECT_EQ(around, 0) << "pixels drawn outside the cell's rectangle";
    EXPECT_GT(drawn, at.w * at.h / 10) << "the picture adds next to nothing to the frame";
}

// A board or button of the current screen's layout, hidden by its flag.
void ExpectChildCell(ExtrasRig& rig, const std::string& child, const std::string& file, int u, int v)
{
    Objects::Object* object = rig.Current()->GetLayout().FindChild(child);
    ASSERT_NE(object, nullptr) << child;
    const Rect at{static_cast<int>(object->x), static_cast<int>(object->y), object->GetWidth(), object->GetHeight()};
    ExpectCell(
        rig, LoadPicture(file), at, u, v, [&] { object->visible = 0; }, [&] { object->visible = 1; }, child);
}

class DemoScreensLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Ok());
        // The pointer rests where no screen has a button.
        Testing::ScreenRig::Move(1020, 300);
    }
    ExtrasRig rig;
};

// The bounding box of the pixels of `inside` for which `keep` holds; w 0
// when none does.
Rect BoxOf(const Picture& frame, Rect inside, const std::function<bool(int, int)>& keep)
{
    int left = inside.x + inside.w, top = inside.y + inside.h, right = inside.x, bottom = inside.y;
    for (int y = inside.y; y < inside.y + inside.h; ++y)
        for (int x = inside.x; x < inside.x + inside.w; ++x)
            if (keep(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    return right > left ? Rect{left, top, right - left, bottom - top} : Rect{0, 0, 0, 0};
}

Rect RectOf(const Objects::Object& object)
{
    return {static_cast<int>(object.x), static_cast<int>(object.y), object.GetWidth(), object.GetHeight()};
}

Rect Grown(Rect r, int by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

// The part of `r` on the screen.
Rect OnScreen(Rect r, const Picture& frame)
{
    const int left = std::max(0, r.x), top = std::max(0, r.y);
    const int right = std::min(frame.width, r.x + r.w), bottom = std::min(frame.height, r.y + r.h);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// The box of what a part draws, looked for within `around`: where the frame
// differs from the frame drawn with the part moved out of sight along x.
template <class Coordinate> Rect InkOf(ExtrasRig& rig, Rect around, Coordinate& x)
{
    const Picture with = Frame(rig);
    x += 4000;
    const Picture without = Frame(rig);
    x -= 4000;
    return BoxOf(with, OnScreen(around, with), [&](int px, int py) { return !Near(with.At(px, py), without.At(px, py)); });
}

// A part's ink stands, `margin` pixels all round, on the plain ground of its
// frame: inside the frame's rectangle, over pixels of the frame's picture
// (cut from its top left) that all have the colour of the picture's middle,
// clear of its rules, rims, rounded corners and edges.
void ExpectOnPlainGround(Rect ink, Rect frame, const Picture& picture, int margin, const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_GT(ink.w, 0) << "nothing drawn";
    ASSERT_GE(picture.width, frame.w) << "picture not built";
    ASSERT_GE(picture.height, frame.h);
    const uint32_t ground = picture.At(frame.w / 2, frame.h / 2);
    int off = 0;
    const Rect room = Grown(ink, margin);
    for (int y = room.y; y < room.y + room.h; ++y)
        for (int x = room.x; x < room.x + room.w; ++x) {
            const int u = x - frame.x, v = y - frame.y;
            const bool plain = u >= 0 && v >= 0 && u < frame.w && v < frame.h && Near(picture.At(u, v), ground) &&
                               std::abs(Channel(picture.At(u, v), 24) - Channel(ground, 24)) <= 4;
            off += plain ? 0 : 1;
        }
    EXPECT_EQ(off, 0) << "the ink at (" << ink.x << ", " << ink.y << ") " << ink.w << " x " << ink.h
                      << " comes within " << margin << " px of the edge of its frame at (" << frame.x << ", "
                      << frame.y << ") " << frame.w << " x " << frame.h;
}

TEST_F(DemoScreensLook, PictureGallery)
{
    Testing::SetSystem("opening", 2);
    auto* gallery = rig.OpenGallery<Scenes::SpecialGraphicScene>("SpecialGraphicScene");
    ASSERT_NE(gallery, nullptr);
    // The first page's plate names its heroine; the rest of the plate sheet
    // stays out of the frame.
    ExpectChildCell(rig, "sp_gallery_name", "Special/sp_nameplate.png", 528, 0);
    // A fresh save has every picture locked: each slot shows as locked.
    ExpectChildCell(rig, "sp_gallery_item02", "Special/sp_item_locked.png", 0, 0);
    // The caption bar under the slots, above everything, carries its words.
    const Objects::Object* caption = gallery->GetObjectManager().FindInLayer(24, "sp_gallery_txt");
    ASSERT_NE(caption, nullptr);
    const Picture frame = Frame(rig);
    int letters = 0;
    for (int y = static_cast<int>(caption->y); y < static_cast<int>(caption->y) + caption->GetHeight(); ++y)
        for (int x = static_cast<int>(caption->x); x < static_cast<int>(caption->x) + caption->GetWidth(); ++x)
            letters += Luminance(frame.At(x, y)) > 200 ? 1 : 0;
    EXPECT_GT(letters, 300) << "an empty caption bar";

    // The films' page: the play mark stands beside the film's title, on its
    // rows, and covers none of its letters.
    gallery->ShowCharacter(1);
    rig.Frame();
    ASSERT_FALSE(gallery->GetItems().empty());
    Scenes::EventGraphicItem& film = *gallery->GetItems().front();
    ASSERT_TRUE(film.IsMovie() && film.IsUnlocked());
    Objects::Object* mark = film.GetLayout().FindChild("movie_mark");
    ASSERT_NE(mark, nullptr);
    const Rect slot{static_cast<int>(film.x), static_cast<int>(film.y), film.GetWidth(), film.GetHeight()};
    const Picture marked = Frame(rig);
    mark->visible = 0;
    const Picture bare = Frame(rig);
    mark->visible = 1;
    const Rect drawn = BoxOf(marked, slot, [&](int x, int y) { return !Near(marked.At(x, y), bare.At(x, y)); });
    // The title's letters: the thumbnail's lettering colour, unlike its sun's.
    const Rect title = BoxOf(bare, slot, [&](int x, int y) { return Near(bare.At(x, y), 0xfff8e8); });
    ASSERT_GT(drawn.w, 0) << "no play mark";
    ASSERT_GT(title.w, 0) << "no title on the film's thumbnail";
    EXPECT_FALSE(Overlap(drawn, title)) << "the play mark covers the film's title";
    EXPECT_TRUE(drawn.y < title.y + title.h && title.y < drawn.y + drawn.h) << "the play mark is not beside the title";
    // The mark plays: a light triangle on the disc's middle, the disc dark
    // above and below it.
    const int cx = drawn.x + drawn.w / 2, cy = drawn.y + drawn.h / 2;
    EXPECT_GT(Luminance(marked.At(cx, cy)), 200) << "no triangle on the play mark";
    EXPECT_LT(Luminance(marked.At(cx, cy - drawn.h / 4 - 1)), 100);
    EXPECT_LT(Luminance(marked.At(cx, cy + drawn.h / 4 + 1)), 100);
    // The title reads on its picture: the ground from 2 to 5 px around its
    // letters is far darker than they are.
    const Rect around = Grown(title, 5);
    int light = 0;
    for (int y = around.y; y < around.y + around.h; ++y)
        for (int x = around.x; x < around.x + around.w; ++x)
            if (!Overlap({x, y, 1, 1}, Grown(title, 2)))
                light += Luminance(bare.At(x, y)) > 146 ? 1 : 0;
    EXPECT_EQ(light, 0) << "the film's title stands on a light ground";
}

TEST_F(DemoScreensLook, MusicRoomNamesEachTrack)
{
    Testing::SetSystem("BGM_TITLE", 1);
    ASSERT_NE(rig.OpenGallery<Scenes::SpecialSoundScene>("SpecialSoundScene"), nullptr);
    // A heard track is enabled, the others wait; each has its own title.
    ExpectChildCell(rig, "sp_sound_title01", "Special/sp_sound_title.png", 0, 0);
    ExpectChildCell(rig, "sp_sound_title02", "Special/sp_sound_title.png", 300, 120);
    ExpectChildCell(rig, "sp_sound_title03", "Special/sp_sound_title.png", 600, 120);
}

TEST_F(DemoScreensLook, VoiceGalleryShowsOneTitleAStrip)
{
    auto* gallery = rig.OpenGallery<Scenes::SpecialVoiceScene>("SpecialVoiceScene");
    ASSERT_NE(gallery, nullptr);
    ExpectChildCell(rig, "sp_voice_name", "Special/sp_voice_name.png", 0, 0);
    ExpectChildCell(rig, "sp_voice_chara02", "Special/sp_voice_chara.png", 120, 120);
    ExpectChildCell(rig, "sp_voice_VOL2", "Special/sp_voice_vol.png", 120, 120);
    const Picture titles = LoadPicture("sp_exvoice_02_ch1_1.png");
    constexpr int kStripX[] = {894, 834, 774, 714, 654};
    for (int b = 0; b < Scenes::SpecialVoiceScene::StripCount; ++b) {
        Drawing::TextureBoard* strip = gallery->GetStrip(b);
        ASSERT_NE(strip, nullptr);
        const Rect at{kStripX[b], 176, Scenes::SpecialVoiceScene::StripWidth, Scenes::SpecialVoiceScene::StripHeight};
        ExpectCell(
            rig, titles, at, 180 * b, 0, [&] { strip->x += 2000; }, [&] { strip->x -= 2000; },
            "strip " + std::to_string(b));
    }
}

TEST_F(DemoScreensLook, SideStoriesStayInsideTheirColumns)
{
    // Two stories open, the one with Latin letters among them.
    Testing::SetSystem("sub02", 1);
    Testing::SetSystem("sub03", 2);
    ASSERT_NE(rig.OpenGallery<Scenes::SpecialSubScenarioScene>("SpecialSubScenarioScene"), nullptr);
    ExpectChildCell(rig, "sp_memory_ch02", "Special/sp_memory_tab.png", 120, 0);
    // Titles and locked question marks end inside the columns' frames: below
    // them the frame is the background picture.
    const Picture frame = Frame(rig);
    const Picture background = LoadPicture("Special/sp_gallery_bg.png");
    ASSERT_EQ(background.width, frame.width);
    for (int k = 1; k <= 9; ++k) {
        const Objects::Object* column = rig.Current()->GetLayout().FindChild(Utility::AppendTwoDigits("Memory_cursor_", k));
        ASSERT_NE(column, nullptr);
        const int bottom = static_cast<int>(column->y) + column->GetHeight();
        int spilled = 0;
        for (int y = bottom; y < 510; ++y)
            for (int x = static_cast<int>(column->x); x < static_cast<int>(column->x) + column->GetWidth(); ++x)
                spilled += Near(frame.At(x, y), background.At(x, y) | 0xFF000000u) ? 0 : 1;
        EXPECT_EQ(spilled, 0) << "column " << k << " spills below y " << bottom;
    }
}

TEST_F(DemoScreensLook, GlossaryShowsItsSecondTabAndLightPlates)
{
    ASSERT_NE(rig.OpenGallery<Scenes::WordScene>("WordScene"), nullptr);
    ExpectChildCell(rig, "word_02", "Special/word_02.png", 0, 0);
    // Locked entries are written in black: on a light plate they read.
    const Objects::Object* entry = rig.Current()->GetLayout().FindChild("word_box01");
    ASSERT_NE(entry, nullptr);
    const Picture frame = Frame(rig);
    int dark = 0, light = 0;
    for (int y = static_cast<int>(entry->y); y < static_cast<int>(entry->y) + entry->GetHeight(); ++y)
        for (int x = static_cast<int>(entry->x); x < static_cast<int>(entry->x) + entry->GetWidth(); ++x) {
            const uint32_t c = frame.At(x, y);
            const int luminance = (Channel(c, 16) * 3 + Channel(c, 8) * 6 + Channel(c, 0)) / 10;
            dark += luminance < 90 ? 1 : 0;
            light += luminance > 180 ? 1 : 0;
        }
    EXPECT_GT(dark, 40) << "no lettering";
    EXPECT_GT(light, entry->GetWidth() * entry->GetHeight() / 2) << "the lettering stands on a dark ground";
}

// A term opened in the glossary: its name and its explanation stand on the
// one panel, clear of its rules and edges, and the panel is drawn whole.
TEST_F(DemoScreensLook, TheGlossarysTermStandsOnItsPanel)
{
    Testing::SetSystem("tips_andon", 2);
    auto* glossary = rig.OpenGallery<Scenes::WordScene>("WordScene");
    ASSERT_NE(glossary, nullptr);
    const Objects::Object* panel = glossary->GetLayout().FindChild("word_panel");
    ASSERT_NE(panel, nullptr);
    glossary->OnWordClick(glossary->GetItems()[0].get());
    ASSERT_EQ(glossary->GetSelectedRow(), 0);
    const Picture picture = LoadPicture("Special/word_panel.png");
    const Rect at = RectOf(*panel);
    ExpectOnPlainGround(InkOf(rig, Grown(at, 32), glossary->GetTitleText().x), at, picture, 8, "term");
    ExpectOnPlainGround(InkOf(rig, Grown(at, 32), glossary->GetExplanationText().x), at, picture, 8, "explanation");
    glossary->GetTitleText().x += 4000;
    glossary->GetExplanationText().x += 4000;
    ExpectChildCell(rig, "word_panel", "Special/word_panel.png", 0, 0);
}

TEST_F(DemoScreensLook, SettingsExplainTheSettingUnderThePointer)
{
    ASSERT_NE(rig.OpenGallery<Scenes::ConfigScene>("ConfigScene"), nullptr);
    struct Case {
        const char* menu;
        int column;
    } cases[] = {{"config_menu01", 0}, {"config_menu03", 2}, {"config_menu11", 10}};
    for (const Case& c : cases) {
        int x = 0, y = 0;
        ASSERT_TRUE(rig.ChildCentre(c.menu, x, y));
        Testing::ScreenRig::Move(x, y);
        rig.Frame();
        ExpectChildCell(rig, "textbox", "Config/config_explain.png", 20 * c.column, 0);
    }
    // Over a voice switch, the plate names whose voice it is.
    int x = 0, y = 0;
    ASSERT_TRUE(rig.ChildCentre("config_selectbox02", x, y));
    Testing::ScreenRig::Move(x, y);
    rig.Frame();
    ExpectChildCell(rig, "chara_name02", "Config/chara_name02.png", 0, 0);
}

// Before a route the status screen counts each heroine's affection up:
// the first gauge's counter reads 030 over the screen's background.
TEST_F(DemoScreensLook, StatusScreenShowsItsFigures)
{
    auto* status = rig.OpenGallery<Scenes::StatusScene>("StatusScene");
    ASSERT_NE(status, nullptr);
    rig.Frame(40);
    const Picture frame = Frame(rig);
    const Picture background = LoadPicture("Status/status_bg.png");
    const Picture parts = LoadPicture("Status/status_parts.png");
    ASSERT_GT(parts.width, 0);
    const Objects::Object* place = status->GetLayout().FindChild("bar01");
    ASSERT_NE(place, nullptr);
    const int left = static_cast<int>(place->x), top = static_cast<int>(place->y);
    // The counter's digits from the parts sheet at (132 + 56 (d mod 5), 48 (d div 5)),
    // 36 wide each, and the bar, 30 of its 200 pixels' hundred, cut from the
    // gauge picture at x 420.
    struct Piece {
        Rect at;
        int u, v;
    } pieces[] = {{{left, top + 210, 36, 48}, 132, 0},
                  {{left + 36, top + 210, 36, 48}, 132 + 56 * 3, 0},
                  {{left + 72, top + 210, 36, 48}, 132, 0},
                  {{left + 34, top + 200 - 60, 40, 60}, 420, 140}};
    for (const Piece& piece : pieces) {
        int unlike = 0, drawn = 0;
        for (int y = piece.at.y; y < piece.at.y + piece.at.h; ++y)
            for (int x = piece.at.x; x < piece.at.x + piece.at.w; ++x) {
                const uint32_t under = background.At(x, y) | 0xFF000000u;
                const uint32_t expected = Over(parts.At(piece.u + x - piece.at.x, piece.v + y - piece.at.y), under);
                unlike += Near(frame.At(x, y), expected) ? 0 : 1;
                drawn += Near(frame.At(x, y), under) ? 0 : 1;
            }
        EXPECT_EQ(unlike, 0) << "piece at (" << piece.at.x << ", " << piece.at.y << ")";
        EXPECT_GT(drawn, piece.at.w * piece.at.h / 10) << "piece at (" << piece.at.x << ", " << piece.at.y << ") is empty";
    }
}

// Pixels of the frame unlike the picture at the same place.
int Unlike(const Picture& frame, const Picture& picture, Rect at)
{
    int unlike = 0;
    for (int y = at.y; y < at.y + at.h; ++y)
        for (int x = at.x; x < at.x + at.w; ++x)
            unlike += Near(frame.At(x, y), picture.At(x, y) | 0xFF000000u) ? 0 : 1;
    return unlike;
}

// Opened from a scenario, the save and the load screen each name themselves
// in the corner the slots leave free (their backgrounds show there, uncovered),
// and an empty slot's date and time read "----/--/--" and "--:--".
TEST_F(DemoScreensLook, SaveAndLoadScreensSayWhichTheyAre)
{
    rig.WritePages("page", 2);
    rig.Start("page");
    rig.Frame();
    struct Case {
        const char* button;
        const char* background;
    } cases[] = {{"tbD_SAVE", "Save/save_bg.png"}, {"tbD_LOAD", "load_bg.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        rig.Scene().pendingButton = c.button;
        rig.Frame();
        auto* screen = rig.CurrentAs<Scenes::SaveLoadScene>();
        ASSERT_NE(screen, nullptr);
        rig.Settle();
        const Picture frame = Frame(rig);
        const Picture background = LoadPicture(c.background);
        ASSERT_EQ(background.width, frame.width);
        EXPECT_EQ(Unlike(frame, background, {0, 536, 80, 36}), 0);
        // The slot's separators and dashes, light on its dark frame.
        Scenes::PlayDataParts& slot = screen->Slot(0);
        const int sx = static_cast<int>(slot.x), sy = static_cast<int>(slot.y);
        for (const auto& [x, y] : {std::pair{265, 43}, std::pair{320, 43}, std::pair{230, 64}, std::pair{230, 73},
                                   std::pair{190, 43}, std::pair{250, 68}})
            EXPECT_GT(Luminance(frame.At(sx + x, sy + y)), 150) << x << ", " << y;
        EXPECT_LT(Luminance(frame.At(sx + 300, sy + 68)), 120);
        screen->Back(nullptr);
        rig.Settle();
    }
}

// The visible controls (buttons, scroll bars) of a layout, by rectangle.
std::vector<std::pair<std::string, Rect>> ControlRects(const Objects::LayoutObject& layout)
{
    std::vector<std::pair<std::string, Rect>> out;
    for (const Objects::Object* child : layout.GetChildren())
        if (dynamic_cast<const Controls::Control*>(child) != nullptr && child->visible == 1)
            out.push_back({child->name, {static_cast<int>(child->x), static_cast<int>(child->y), child->GetWidth(),
                                         child->GetHeight()}});
    return out;
}

// The save, quick-load and backlog screens, opened over a scenario: no two
// of their controls overlap, and none stands over a control of the message
// window in the picture of the paused game: under each, the frame is the
// same whether or not the window's buttons were on screen when it opened.
// The backlog's records would lie over the window's letters: it hides the
// paused page whole, and its frame is the same whether or not the window
// (letters and all) stood on the page.
TEST_F(DemoScreensLook, MenuScreensOverAScenarioDrawNoControlOverAnother)
{
    rig.WritePages("page", 3);
    rig.Start("page");
    rig.Frame(10);
    IO::SaveManager& saves = *IO::SaveManager::GetInstance();
    saves.SetParticipant(&rig.Scene());
    ASSERT_TRUE(saves.SaveToSlot(Scenes::QuickLoadScene::FirstId));
    Objects::TextBox* box = rig.Scene().GetCurrentTextBox();
    ASSERT_NE(box, nullptr);
    std::vector<Objects::Object*> windowControls;
    for (Objects::Object* child : box->windowLayout.GetChildren())
        if (dynamic_cast<Controls::Control*>(child) != nullptr && child->visible == 1)
            windowControls.push_back(child);
    ASSERT_GE(windowControls.size(), 8u);
    // `shown`: the window's buttons, or the whole window when `whole`.
    const auto open = [&](const char* button, bool shown, bool whole) {
        for (Objects::Object* control : windowControls)
            control->visible = shown || whole ? 1 : 0;
        box->visible = shown || !whole ? 1 : 0;
        Frame(rig);
        rig.Scene().pendingButton = button;
        rig.Frame();
        rig.Settle();
        rig.Frame(3);
        const Picture frame = Frame(rig);
        const auto controls = ControlRects(rig.Current()->GetLayout());
        rig.Current()->Back(nullptr);
        rig.Settle();
        for (Objects::Object* control : windowControls)
            control->visible = 1;
        box->visible = 1;
        return std::pair{frame, controls};
    };
    const struct {
        const char* button;
        bool hidesThePage;
    } screens[] = {{"tbD_SAVE", false}, {"tbU_QLOAD", false}, {"tbD_HISTORY", true}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.button);
        const auto [with, controls] = open(screen.button, true, screen.hidesThePage);
        const auto [without, unused] = open(screen.button, false, screen.hidesThePage);
        ASSERT_GE(controls.size(), 2u);
        for (size_t a = 0; a < controls.size(); ++a)
            for (size_t b = a + 1; b < controls.size(); ++b)
                EXPECT_FALSE(Overlap(controls[a].second, controls[b].second))
                    << controls[a].first << " overlaps " << controls[b].first;
        std::vector<std::pair<std::string, Rect>> looked = controls;
        if (screen.hidesThePage)
            looked = {{"the screen", {0, 0, with.width, with.height}}};
        for (const auto& [name, at] : looked) {
            int shown = 0;
            for (int y = std::max(0, at.y); y < std::min(with.height, at.y + at.h); ++y)
                for (int x = std::max(0, at.x); x < std::min(with.width, at.x + at.w); ++x)
                    shown += Near(with.At(x, y), without.At(x, y)) ? 0 : 1;
            EXPECT_EQ(shown, 0) << "pixels of the message window under " << name;
        }
    }
}

// A narration page of four lines, Latin and Japanese, stands inside the
// narration window: below its top, above its toolbar (clear of every
// button) and so clear of its bottom rule.
TEST_F(DemoScreensLook, TheNarrationWindowHoldsFourLinesAboveItsToolbar)
{
    rig.WriteScript("four", {"<monologue>",
                             "Quietly, the troupe began the play: a paper soldier lifted his spear, a grey wolf "
                             "howled at the jagged moon, and the villagers ran this way and that, hoping nobody "
                             "would spy them by the gate. 子どもたちは身を乗り出して、じっと見ていた。",
                             "<pb>", "<test>"});
    rig.Start("four");
    // One click shows the page's letters at once.
    Objects::TextBox* box = nullptr;
    bool clicked = false;
    for (int frame = 0; frame < 600; ++frame) {
        box = rig.Scene().GetCurrentTextBox();
        if (box != nullptr && !box->body.letters.empty() && box->body.IsRevealed() && box->alpha == 255)
            break;
        if (box != nullptr && box->alpha == 255 && !box->body.letters.empty() && !clicked) {
            rig.Click();
            clicked = true;
        }
        rig.Frame();
    }
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->name, "monologue");
    ASSERT_TRUE(box->body.IsRevealed());
    std::vector<float> lines;
    for (const auto& letter : box->body.letters)
        if (std::find(lines.begin(), lines.end(), letter->y) == lines.end())
            lines.push_back(letter->y);
    ASSERT_EQ(lines.size(), 4u) << "the page does not wrap to four lines";

    const Objects::Object* frame = box->windowLayout.FindChild("frame");
    ASSERT_NE(frame, nullptr);
    const Rect window = RectOf(*frame);
    int toolbar = window.y + window.h;
    for (const Objects::Object* child : box->windowLayout.GetChildren())
        if (child->visible == 1 && dynamic_cast<const Controls::Control*>(child) != nullptr)
            toolbar = std::min(toolbar, static_cast<int>(child->y));
    const Rect ink = InkOf(rig, Grown(window, 24), box->body.x);
    ASSERT_GT(ink.w, 0) << "no text";
    EXPECT_GE(ink.y, window.y + 8) << "the first line reaches the window's top rule";
    EXPECT_LE(ink.y + ink.h, toolbar - 2) << "the last line reaches the toolbar's strip at y " << toolbar;
}

// The script played, clicked through until the backlog holds `records`
// pages, and the backlog opened over it.
Scenes::HistoryScene* OpenBacklog(ExtrasRig& rig, const std::string& script, int records)
{
    rig.Start(script);
    for (int frame = 0; frame < 8000 && Scenario::HistoryManager::GetInstance()->GetCount() < records; ++frame) {
        if (rig.Conductor().stateId == 5)
            rig.Click();
        rig.Frame();
    }
    rig.Scene().pendingButton = "tbD_HISTORY";
    rig.Frame();
    auto* backlog = rig.CurrentAs<Scenes::HistoryScene>();
    if (backlog != nullptr)
        rig.Settle();
    return backlog;
}

// The backlog's narration view opens over the records on its own opaque
// ground, clear of the scroll buttons, and keeps its text inside itself:
// the records under it change none of its pixels, and its letters change
// none outside it.
TEST_F(DemoScreensLook, TheBacklogsNarrationViewStandsClearOfTheScrollButtons)
{
    rig.WriteScript("narration", {"<monologue>",
                                  "地の文のページ。長めに書いて、二行目まで届くように文字を並べておく。さらに続けて三行目に入る。",
                                  "<pb>", "</monologue>", "＠少女", "「せりふのページ」", "<pb>", "＠少女", "「三ページ目」",
                                  "<pb>", "<test>"});
    auto* backlog = OpenBacklog(rig, "narration", 2);
    ASSERT_NE(backlog, nullptr);
    Controls::Control* read = nullptr;
    for (int e = 0; e < Scenes::HistoryScene::EntryCount && read == nullptr; ++e)
        if (auto* button = dynamic_cast<Controls::Control*>(
                backlog->Entry(e).GetEntryLayout().FindChildContaining("history_monologue"));
            button != nullptr && button->visible == 1)
            read = button;
    ASSERT_NE(read, nullptr);
    backlog->OnMonologue(read);
    rig.Frame(2);
    Objects::HistoryTextBox& view = backlog->GetTextBox();
    ASSERT_EQ(view.state, Objects::TextBoxShown);
    const Objects::LayoutObject::Span across = view.windowLayout.ChildrenSpan(false);
    const Objects::LayoutObject::Span down = view.windowLayout.ChildrenSpan(true);
    ASSERT_TRUE(across.any);
    const Rect ground{across.low, down.low, across.high - across.low, down.high - down.low};

    for (const char* scroll : {"history_upup", "history_up", "history_down", "history_downdown", "history_scroll"}) {
        const Objects::Object* control = backlog->GetLayout().FindChild(scroll);
        ASSERT_NE(control, nullptr) << scroll;
        EXPECT_FALSE(Overlap(ground, {static_cast<int>(control->x), static_cast<int>(control->y), control->GetWidth(),
                                      control->GetHeight()}))
            << "the narration view covers " << scroll;
    }
    // It hides the records it lies over whole and ends short of the others.
    for (int e = 0; e < Scenes::HistoryScene::EntryCount; ++e) {
        Scenes::HistoryDataParts& entry = backlog->Entry(e);
        if (entry.visible != 1)
            continue;
        Rect drawn{0, 0, 0, 0};
        for (const Objects::Object* child : entry.GetEntryLayout().GetChildren())
            if (child->visible == 1) {
                const Rect at = RectOf(*child);
                if (drawn.w == 0) {
                    drawn = at;
                    continue;
                }
                const int right = std::max(drawn.x + drawn.w, at.x + at.w), bottom = std::max(drawn.y + drawn.h, at.y + at.h);
                drawn.x = std::min(drawn.x, at.x);
                drawn.y = std::min(drawn.y, at.y);
                drawn.w = right - drawn.x;
                drawn.h = bottom - drawn.y;
            }
        const bool under = drawn.x >= ground.x && drawn.y >= ground.y && drawn.x + drawn.w <= ground.x + ground.w &&
                           drawn.y + drawn.h <= ground.y + ground.h;
        EXPECT_TRUE(under || !Overlap(drawn, Grown(ground, 4)))
            << "the narration view covers record " << entry.recordNumber << " in part";
    }
    const Picture open = Frame(rig);
    for (int e = 0; e < Scenes::HistoryScene::EntryCount; ++e)
        backlog->Entry(e).visible = 0;
    const Picture bare = Frame(rig);
    view.body.Clear();
    const Picture blank = Frame(rig);
    int through = 0, outside = 0, letters = 0;
    for (int y = 0; y < open.height; ++y)
        for (int x = 0; x < open.width; ++x) {
            const bool in = x >= ground.x && x < ground.x + ground.w && y >= ground.y && y < ground.y + ground.h;
            const bool letter = !Near(bare.At(x, y), blank.At(x, y));
            through += in && !Near(open.At(x, y), bare.At(x, y)) ? 1 : 0;
            outside += !in && letter ? 1 : 0;
            letters += letter ? 1 : 0;
        }
    EXPECT_EQ(through, 0) << "pixels of the records show through the narration view";
    EXPECT_EQ(outside, 0) << "letters of the narration outside its view";
    EXPECT_GT(letters, 2000) << "the narration view shows no text";
}

// Each record of the backlog keeps its speaker's name on its name plate and
// its text, two lines too, inside its frame, clear of the frame's rules; the
// scroll bar is one groove with a knob that stands out from it, whole.
TEST_F(DemoScreensLook, TheBacklogKeepsEachRecordInsideItsFrame)
{
    rig.WriteScript("records", {"＠少女", "「一行」", "<pb>", "＠少女",
                                "「二行にわたる台詞を書いておきます。ここで一行目が終わって、ここから二行目になります」",
                                "<pb>", "＠少女", "「三」", "<pb>", "＠少女", "「四」", "<pb>", "＠少女", "「五」", "<pb>",
                                "<test>"});
    auto* backlog = OpenBacklog(rig, "records", 5);
    ASSERT_NE(backlog, nullptr);
    const Picture plate = LoadPicture("name_plate.png");
    const Picture frame = LoadPicture("history_frame.png");
    for (int e = 0; e < Scenes::HistoryScene::EntryCount; ++e) {
        Scenes::HistoryDataParts& entry = backlog->Entry(e);
        ASSERT_EQ(entry.visible, 1) << e;
        const Objects::Object* box = entry.GetEntryLayout().FindChild("name_box");
        const Objects::Object* text = entry.GetEntryLayout().FindChild("history_text1");
        ASSERT_NE(box, nullptr);
        ASSERT_NE(text, nullptr);
        const std::string record = "record " + std::to_string(entry.recordNumber);
        ExpectOnPlainGround(InkOf(rig, Grown(RectOf(*box), 24), entry.GetName().x), RectOf(*box), plate, 2,
                            "name of " + record);
        const Rect ink = InkOf(rig, Grown(RectOf(*text), 24), entry.GetBody().x);
        ExpectOnPlainGround(ink, RectOf(*text), frame, 4, "text of " + record);
        if (entry.recordNumber == 1) {
            EXPECT_GT(ink.h, 48) << "the long line is not on two lines";
        }
    }

    auto* bar = dynamic_cast<Controls::Scrollbar*>(backlog->GetLayout().FindChild("history_scroll"));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->visible, 1);
    const Picture with = Frame(rig);
    bar->knobY += 4000;
    const Picture groove = Frame(rig);
    bar->knobY -= 4000;
    const Rect track = RectOf(*bar);
    // Down the groove's middle, past its rounded ends, one colour: no seam,
    // no rule.
    const int middle = track.x + track.w / 2;
    int seams = 0;
    for (int y = track.y + 12; y < track.y + track.h - 12; ++y)
        seams += Near(groove.At(middle, y), groove.At(middle, track.y + track.h / 2)) ? 0 : 1;
    EXPECT_EQ(seams, 0) << "the scroll bar's groove is not one piece";
    const Rect knob{track.x + bar->knobX, track.y + bar->knobY, bar->knob.w, bar->knob.h};
    int standsOut = 0, lopsided = 0;
    for (int y = knob.y; y < knob.y + knob.h; ++y)
        for (int x = knob.x; x < knob.x + knob.w; ++x) {
            standsOut += std::abs(Luminance(with.At(x, y)) - Luminance(groove.At(x, y))) > 80 ? 1 : 0;
            lopsided += Near(with.At(x, y), with.At(2 * knob.x + knob.w - 1 - x, y)) ? 0 : 1;
        }
    EXPECT_GT(standsOut, knob.w * knob.h / 2) << "the knob is hard to tell from its groove";
    EXPECT_EQ(lopsided, 0) << "the knob's left and right sides differ: it is cut";
}

// A quick-load row's date and time read "2026/12/14 00:26": slashes between
// the year, month and day, a colon between the hour and the minute, light
// on the row's dark frame between the digits.
TEST_F(DemoScreensLook, TheQuickLoadListSeparatesTheDateAndTime)
{
    rig.WritePages("page", 2);
    rig.Start("page");
    rig.Frame();
    IO::SaveManager& saves = *IO::SaveManager::GetInstance();
    saves.SetParticipant(&rig.Scene());
    ASSERT_TRUE(saves.SaveToSlot(Scenes::QuickLoadScene::FirstId));
    rig.Scene().pendingButton = "tbU_QLOAD";
    rig.Frame();
    rig.Settle();
    auto* list = rig.CurrentAs<Scenes::QuickLoadScene>();
    ASSERT_NE(list, nullptr);
    Scenes::QuickLoadPlayData& row = list->Row(0);
    ASSERT_TRUE(row.IsFilled());
    const Picture frame = Frame(rig);
    const int rx = static_cast<int>(row.x), ry = static_cast<int>(row.y);
    // Slashes at x 185 and 235 (their middle), the colon's dots at x 345.
    for (const auto& [x, y] : {std::pair{185, 25}, std::pair{235, 25}, std::pair{345, 21}, std::pair{345, 30}})
        EXPECT_GT(Luminance(frame.At(rx + x, ry + y)), 150) << x << ", " << y;
    // Between the colon's dots, and in the gap between date and time, the frame.
    for (const auto& [x, y] : {std::pair{345, 25}, std::pair{290, 25}})
        EXPECT_LT(Luminance(frame.At(rx + x, ry + y)), 120) << x << ", " << y;
}

// The quick-save button tells the player the game was saved: a notice
// slides in at the top right, the banner picture drawn whole over the game.
TEST_F(DemoScreensLook, AQuickSaveIsAnnounced)
{
    rig.WritePages("page", 2);
    rig.Start("page");
    rig.Frame();
    IO::SaveManager::GetInstance()->SetParticipant(&rig.Scene());
    GameData::AchievementManager& banners = *GameData::AchievementManager::GetInstance();
    banners.Clear();
    const int id = IO::SaveManager::GetQuickSaveId();
    rig.Scene().pendingButton = "tbU_QSAVE";
    rig.Frame(40);
    ASSERT_TRUE(IO::SaveManager::GetInstance()->Exists(id, IO::DataBaseManager::GetInstance()->GetSaveDataBase()));
    ASSERT_EQ(banners.GetQueueSize(), 1u);
    Drawing::TextureBoard* board = banners.GetFront()->board.Get();
    ASSERT_NE(board, nullptr);
    const Picture banner = LoadPicture("../Adv/quicksave.png");
    // At rest against the right edge, below the top.
    EXPECT_NEAR(board->x + banner.width, 1024, 1);
    EXPECT_GT(board->y, 0);
    const Rect at{board->x, board->y, banner.width, banner.height};
    ExpectCell(
        rig, banner, at, 0, 0, [&] { board->x += 2000; }, [&] { board->x -= 2000; }, "quick-save notice");
    // It goes by itself.
    rig.Frame(100);
    EXPECT_EQ(banners.GetQueueSize(), 0u);
}

// Each book of the shelf shows its own cover: the covers of the first three
// books, as the frame shows them, differ from each other over most of
// their area.
TEST_F(DemoScreensLook, EachBookHasItsOwnCover)
{
    for (const char* flag : {"book01", "book02", "book03"})
        Testing::SetSystem(flag, 1);
    auto* shelf = rig.OpenGallery<Scenes::SpecialBookScene>("SpecialBookScene");
    ASSERT_NE(shelf, nullptr);
    ASSERT_GE(shelf->GetEntries().size(), 3u);
    const Picture frame = Frame(rig);
    std::vector<Rect> covers;
    for (size_t i = 0; i < 3; ++i) {
        Scenes::BookItem& book = *shelf->GetEntries()[i];
        const Objects::Object* cover = book.GetLayout().FindChild("thumbnail");
        ASSERT_NE(cover, nullptr);
        ASSERT_EQ(cover->visible, 1) << i;
        covers.push_back({static_cast<int>(book.x + cover->x), static_cast<int>(book.y + cover->y), cover->GetWidth(),
                          cover->GetHeight()});
    }
    for (size_t a = 0; a < covers.size(); ++a)
        for (size_t b = a + 1; b < covers.size(); ++b) {
            int unlike = 0;
            for (int y = 0; y < covers[a].h; ++y)
                for (int x = 0; x < covers[a].w; ++x)
                    unlike += Near(frame.At(covers[a].x + x, covers[a].y + y), frame.At(covers[b].x + x, covers[b].y + y))
                                  ? 0
                                  : 1;
            EXPECT_GT(unlike, covers[a].w * covers[a].h / 2) << "books " << a << " and " << b;
        }
}

// On the shelf each open book's illustration button stands on its cover
// clear of the cover's gilt (its rules and its title), the round mark on the
// card's plain ground under the cover, and a locked card shows where its
// cover would be that it is locked: not the bare card.
TEST_F(DemoScreensLook, TheShelfKeepsItsButtonsInsideTheirCardsAndMarksLockedBooks)
{
    for (const char* flag : {"book01", "book02", "book03"})
        Testing::SetSystem(flag, 2);
    auto* shelf = rig.OpenGallery<Scenes::SpecialBookScene>("SpecialBookScene");
    ASSERT_NE(shelf, nullptr);
    ASSERT_EQ(shelf->GetEntries().size(), 6u);
    const Picture card = LoadPicture("Special/sp_book_frame.png");
    const Picture covers = LoadPicture("Special/sp_book_thumb.png");
    const Picture background = LoadPicture("Special/sp_gallery_bg.png");
    ASSERT_GT(covers.width, 0);
    ASSERT_EQ(background.width, 1024);
    int locked = 0;
    for (size_t i = 0; i < shelf->GetEntries().size(); ++i) {
        SCOPED_TRACE("book " + std::to_string(i));
        Scenes::BookItem& book = *shelf->GetEntries()[i];
        const auto place = [&](const char* child) {
            Objects::Object* found = book.GetLayout().FindChild(child);
            EXPECT_NE(found, nullptr) << child;
            return found;
        };
        const auto on = [&](const Objects::Object* child) {
            return Rect{static_cast<int>(book.x + child->x), static_cast<int>(book.y + child->y), child->GetWidth(),
                        child->GetHeight()};
        };
        Objects::Object* frameChild = place("sp_book_frame");
        Objects::Object* coverChild = place("thumbnail");
        Objects::Object* circle = place("sp_book_circle");
        Objects::Object* illust = place("sp_book_illust");
        ASSERT_TRUE(frameChild != nullptr && coverChild != nullptr && circle != nullptr && illust != nullptr);
        const Rect frame = on(frameChild), cover = on(coverChild);
        const Rect mark = InkOf(rig, Grown(frame, 24), circle->x);
        ExpectOnPlainGround(mark, frame, card, 4, "round mark");
        EXPECT_FALSE(Overlap(Grown(mark, 4), cover)) << "the round mark touches the cover";
        if (book.IsUnlocked()) {
            const Rect room = Grown(InkOf(rig, Grown(frame, 24), illust->x), 6);
            ASSERT_GT(room.w, 12) << "no illustration button";
            int outside = 0, gilt = 0;
            for (int y = room.y; y < room.y + room.h; ++y)
                for (int x = room.x; x < room.x + room.w; ++x) {
                    if (!Overlap({x, y, 1, 1}, cover)) {
                        ++outside;
                        continue;
                    }
                    const int u = x - cover.x + static_cast<int>(i % 3) * 180, v = y - cover.y + static_cast<int>(i / 3) * 208;
                    gilt += Luminance(covers.At(u, v)) > 150 ? 1 : 0;
                }
            EXPECT_EQ(outside, 0) << "the illustration button reaches past its cover";
            EXPECT_EQ(gilt, 0) << "the illustration button lies on the cover's gilt";
            continue;
        }
        ++locked;
        const Picture frameNow = Frame(rig);
        int sign = 0;
        for (int y = cover.y; y < cover.y + cover.h; ++y)
            for (int x = cover.x; x < cover.x + cover.w; ++x) {
                const uint32_t bare = Over(card.At(x - frame.x, y - frame.y), background.At(x, y) | 0xFF000000u);
                sign += Near(frameNow.At(x, y), bare) ? 0 : 1;
            }
        EXPECT_GT(sign, cover.w * cover.h / 20) << "a locked card is blank";
    }
    EXPECT_EQ(locked, 3);
}

// In a book's replay the speaker's name and the page's text stand on the
// book's page, clear of its rules and rounded edges.
TEST_F(DemoScreensLook, ABooksPageKeepsTheSpeakerInside)
{
    Testing::SetSystem("book01", 2);
    ASSERT_NE(rig.OpenGallery<Scenes::SpecialBookScene>("SpecialBookScene"), nullptr);
    rig.ClickAt(60 + 30, 20 + 30);
    auto* replay = rig.CurrentAs<Scenes::BookScene>();
    ASSERT_NE(replay, nullptr);
    ASSERT_TRUE(rig.FrameUntil(
        [&] {
            const Objects::TextBox* box = replay->GetCurrentTextBox();
            return box != nullptr && box->state == Objects::TextBoxShown && box->alpha == 255 && box->body.IsRevealed();
        },
        2000));
    rig.Frame(2);
    Objects::TextBox& box = *replay->GetCurrentTextBox();
    const Objects::Object* page = box.windowLayout.FindChild("page");
    ASSERT_NE(page, nullptr);
    const Picture picture = LoadPicture("book_page.png");
    const Rect at = RectOf(*page);
    ExpectOnPlainGround(InkOf(rig, Grown(at, 24), box.namePlate.x), at, picture, 8, "speaker");
    ExpectOnPlainGround(InkOf(rig, Grown(at, 24), box.body.x), at, picture, 8, "text");
}

// A place of a load screen that a question can ask about, and the asking.
struct Asked {
    Rect at;
    std::function<void()> ask;
};

// Both load screens keep their question clear of what it asks about: the
// slot of the save and load screen, or the row of the quick-load list, shows
// through as it was, only dimmed with the rest of the screen, while the
// question is drawn below the slots.
TEST_F(DemoScreensLook, TheLoadQuestionLeavesItsSlotInSight)
{
    rig.WritePages("page", 2);
    rig.Start("page");
    rig.Frame();
    IO::SaveManager& saves = *IO::SaveManager::GetInstance();
    saves.SetParticipant(&rig.Scene());
    for (int id = 0; id < 10; ++id)
        ASSERT_TRUE(saves.SaveToSlot(id)) << id;
    for (int id = Scenes::QuickLoadScene::FirstId; id < Scenes::QuickLoadScene::FirstId + 8; ++id)
        ASSERT_TRUE(saves.SaveToSlot(id)) << id;
    const auto slots = [&] {
        std::vector<Asked> places;
        auto* screen = rig.CurrentAs<Scenes::SaveLoadScene>();
        for (int row = 0; screen != nullptr && row < 10; ++row) {
            Scenes::PlayDataParts& slot = screen->Slot(row);
            const Objects::Object* box = slot.GetSlotLayout().FindChild("save_box01");
            if (slot.IsFilled() && box != nullptr)
                places.push_back({{static_cast<int>(slot.x), static_cast<int>(slot.y), box->GetWidth(), box->GetHeight()},
                                  [screen, &slot] { screen->RequestLoad(slot.id); }});
        }
        return places;
    };
    const auto rows = [&] {
        std::vector<Asked> places;
        auto* list = rig.CurrentAs<Scenes::QuickLoadScene>();
        for (int r = 0; list != nullptr && r < list->GetRowCount(); ++r) {
            Scenes::QuickLoadPlayData& row = list->Row(r);
            const Objects::Object* box = row.GetRowLayout().FindChild("collision_dammy");
            if (row.IsFilled() && box != nullptr)
                places.push_back({{static_cast<int>(row.x), static_cast<int>(row.y), box->GetWidth(), box->GetHeight()},
                                  [list, &row] { list->OnRowClicked(&row); }});
        }
        return places;
    };
    const struct {
        const char* button;
        std::function<std::vector<Asked>()> places;
        size_t count;
    } cases[] = {{"tbD_LOAD", slots, 10}, {"tbU_QLOAD", rows, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The scenario's frame, which the screen takes for its background.
        Frame(rig);
        rig.Scene().pendingButton = c.button;
        rig.Frame();
        rig.Settle();
        const std::vector<Asked> places = c.places();
        ASSERT_EQ(places.size(), c.count);
        const Picture before = Frame(rig);
        for (size_t i = 0; i < places.size(); ++i) {
            SCOPED_TRACE(i);
            const Rect at = places[i].at;
            places[i].ask();
            ASSERT_NE(rig.Manager().GetDialog(), nullptr);
            const Picture asked = Frame(rig);
            int covered = 0, question = 0;
            for (int y = 0; y < asked.height; ++y)
                for (int x = 0; x < asked.width; ++x) {
                    const bool inPlace = x >= at.x && x < at.x + at.w && y >= at.y && y < at.y + at.h;
                    // The screen under a question: black at half strength over it.
                    const bool unlike = !Near(asked.At(x, y), Over(0x80000000u, before.At(x, y)));
                    (inPlace ? covered : question) += unlike ? 1 : 0;
                }
            EXPECT_EQ(covered, 0) << "pixels of the asked place hidden by the question";
            EXPECT_GT(question, 20000) << "the question draws next to nothing";
            rig.Manager().GetDialog()->SetResult(Objects::Dialog::No);
            rig.Frame();
            ASSERT_EQ(rig.Manager().GetDialog(), nullptr);
        }
        rig.Current()->Back(nullptr);
        rig.Settle();
    }
}

// The title names the game above its menu, once the intro is skipped and
// the cover has faded.
TEST_F(DemoScreensLook, TheTitleNamesTheGame)
{
    auto* title = rig.Open<Scenes::TitleScene>("TitleScene");
    ASSERT_NE(title, nullptr);
    rig.Settle();
    rig.Press(SDL_SCANCODE_SPACE);
    rig.Frame(2);
    rig.Advance(Scenes::TitleScene::SettleMs);
    rig.Frame(60);
    ASSERT_EQ(title->GetPhase(), Scenes::TitleScene::Menu);
    const Picture frame = Frame(rig);
    const Picture background = LoadPicture("Title/title_bg.png");
    EXPECT_EQ(Unlike(frame, background, {0, 0, 1024, 260}), 0);
    // The lettering: light letters across the top of the picture.
    int letters = 0;
    for (int y = 80; y < 220; ++y)
        for (int x = 100; x < 924; ++x)
            letters += Luminance(frame.At(x, y)) > 200 ? 1 : 0;
    EXPECT_GT(letters, 3000);
}

// The name entry's banner, above the field, asks for the name, and an
// empty name is refused with a word.
TEST_F(DemoScreensLook, TheNameEntryBannerAsksForTheName)
{
    auto* entry = rig.Open<Scenes::NameEntryScene>("NameEntryScene");
    ASSERT_NE(entry, nullptr);
    rig.Settle();
    ASSERT_TRUE(rig.FrameUntil([&] { return entry->GetPhase() == Scenes::NameEntryScene::Entry; }, 200));
    ExpectChildCell(rig, "nameentry_title", "NameEntry/nameentry_title.png", 0, 0);
    const Picture banner = LoadPicture("NameEntry/nameentry_title.png");
    int letters = 0;
    for (int y = 0; y < banner.height; ++y)
        for (int x = 0; x < banner.width; ++x)
            letters += Luminance(banner.At(x, y)) > 220 && Channel(banner.At(x, y), 24) > 200 ? 1 : 0;
    EXPECT_GT(letters, 500) << "the banner carries no lettering";
    // An empty name is refused with a word under the field.
    entry->GetTextEdit().SetEnteredText("");
    ASSERT_TRUE(rig.ClickChild("nameentry_ok"));
    rig.Frame(Controls::Button::ZoomUpdates + 1);
    ExpectChildCell(rig, Scenes::NameEntryScene::EmptyNameHint, "NameEntry/nameentry_empty.png", 0, 0);
}

// The maker's logo is drawn at its own size: made at the game's, its first
// frame fills the screen, the disc in the middle and its ground in every
// corner.
TEST_F(DemoScreensLook, TheLogoFillsTheScreen)
{
    auto* logo = rig.Open<Scenes::LogoScene>("LogoScene");
    ASSERT_NE(logo, nullptr);
    rig.Settle(); // the cross-fade's picture is gone
    ASSERT_NE(logo->Movie().GetBoard(), nullptr);
    Platform::MoviePlayer& player = logo->Movie().Renderer().Player();
    player.Stop();
    player.PutCurrentPosition(0.0);
    ASSERT_TRUE(player.StepFrame());
    const Picture frame = Frame(rig);
    EXPECT_GT(Channel(frame.At(512, 288), 16), 200);
    for (const auto& [x, y] : {std::pair{4, 4}, std::pair{1019, 4}, std::pair{4, 571}, std::pair{1019, 571}}) {
        EXPECT_LT(Channel(frame.At(x, y), 16), 40) << x << ", " << y;
        EXPECT_NEAR(Channel(frame.At(x, y), 0), 120, 16) << x << ", " << y;
    }
}

} // namespace
