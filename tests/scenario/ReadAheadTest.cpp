#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "data/FileLoader.h"
#include "data/SettingManager.h"
#include "platform/GlyphRasterizer.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/PictureCache.h"
#include "objects/EventImage.h"
#include "objects/LetterCache.h"
#include "objects/TextBox.h"
#include "objects/TextLetter.h"
#include "objects/ShikonSelectObject.h"
#include "objects/ResourcePaths.h"
#include "scenario/Element.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "scenario/commands/ReadAhead.h"
#include "scene/SceneManager.h"
#include "screens/NewGame.h"
#include "screens/TitleScene.h"
#include "screens/EndingScene.h"
#include "screens/MessageBoardScene.h"
#include "tests/support/rigs/ScenarioRig.h"
#include "tests/support/rigs/ScreenRig.h"
#include "util/RetiredThreads.h"

namespace {

Scenario::Element Tag(const std::string& name, std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    Scenario::Element element(name);
    for (const auto& [key, value] : attributes)
        element.AddAttribute(key, value);
    return element;
}

// Waits (without sleeping) for the worker threads to keep every picture,
// bounded by the wall clock, since they run on their own time.
bool KeptSoon(const Drawing::PictureCache& cache, const std::vector<std::string>& paths)
{
    const auto allKept = [&] {
        return std::all_of(paths.begin(), paths.end(), [&](const std::string& p) { return cache.Contains(p); });
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!allKept() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return allKept();
}

// What the read-ahead names for a scenario's end: the title it leads to. A
// chunk that holds the script's end names them last, so once they are kept
// the chunk has been read ahead whole.
std::vector<std::string> TitlePictures() { return Scenario::ReadAhead::Capture().PicturesOf(Tag("scenarioend", {})); }

// Empties the picture cache, starts the script and plays it to its first
// page's wait, while which the page after it is read ahead.
void StartOnFirstPage(Testing::ScenarioRig& rig, Drawing::PictureCache& cache, const std::string& script)
{
    cache.Clear();
    rig.Start(script);
    ASSERT_TRUE(rig.FrameUntil([&] { return rig.Conductor().stateId == 5; }));
}

// The keys the letter cache holds the letters under, written into `box`.
std::vector<Objects::LetterKey> LetterKeys(const Objects::TextBox& box, const std::vector<std::string>& letters)
{
    std::vector<Objects::LetterKey> keys;
    for (const std::string& letter : letters) {
        Objects::LetterKey key;
        Objects::TextLetter::ResolveFont(box.body.fontSpec, key.face, key.size);
        key.letter = letter;
        key.vertical = box.body.vertical != 0;
        key.withShadow = true;
        key.withLine = true;
        key.fore = box.body.CurrentColor();
        key.shadow = box.body.shadowColor;
        key.line = box.body.lineColor;
        keys.push_back(key);
    }
    return keys;
}

// Waits (without sleeping) for a worker to make `done` true.
bool Soon(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return done();
}

// Plays "jumpfrom" to its first page's wait, with "landing" written as a
// page that loads `sound` and writes `letters`, ending with `end`; the
// letter cache is emptied and the sound is not open. The keys the letters
// will be kept under in the current window.
std::vector<Objects::LetterKey> OnAPageBeforeALanding(Testing::ScenarioRig& rig, const std::string& sound,
                                                      const std::vector<std::string>& letters, const std::string& end)
{
    std::string page = "<se name=\"" + sound + "\">";
    for (const std::string& letter : letters)
        page += letter;
    rig.WriteScript("jumpfrom", {"最初のページ<pb>"});
    rig.WriteScript("landing", {page + end});
    rig.Start("jumpfrom");
    EXPECT_TRUE(rig.FrameUntil([&] { return rig.Conductor().stateId == 5; }));
    const Objects::TextBox* box = rig.Scene().GetCurrentTextBox();
    EXPECT_NE(box, nullptr);
    Objects::LetterCache::Get().Clear();
    EXPECT_FALSE(Audio::SoundManager::GetInstance()->IsPrepared(sound, Audio::Se));
    return box != nullptr ? LetterKeys(*box, letters) : std::vector<Objects::LetterKey>();
}

bool AnyKept(const std::vector<Objects::LetterKey>& keys)
{
    return std::any_of(keys.begin(), keys.end(),
                       [](const Objects::LetterKey& key) { return Objects::LetterCache::Get().Contains(key); });
}

bool AllKept(const std::vector<Objects::LetterKey>& keys)
{
    return std::all_of(keys.begin(), keys.end(),
                       [](const Objects::LetterKey& key) { return Objects::LetterCache::Get().Contains(key); });
}

// A click a few frames apart until `done`.
bool ClickUntil(Testing::ScenarioRig& rig, const std::function<bool()>& done)
{
    for (int frame = 0; frame < 600 && !done(); ++frame) {
        if (frame % 10 == 0)
            rig.Click();
        rig.Frame();
    }
    return done();
}

// Each tag names the files its loader will open, spelt as the loader spells
// them, and every named file of the demo is there.
TEST(ReadAheadTest, TagsNameThePicturesTheirLoadersOpen)
{
    Testing::ScenarioRig rig;
    ASSERT_TRUE(rig.Ok());
    const std::string texture = Objects::TextureFolder();
    const Scenario::ReadAhead readAhead = Scenario::ReadAhead::Capture();
    struct Case {
        Scenario::Element tag;
        std::vector<std::string> pictures;
    } cases[] = {
        {Tag("set", {{"position", "背景下"}, {"object", "bg_night.jpg"}}), {texture + "Background/bg_night.jpg"}},
        {Tag("set", {{"position", "イベント下"}, {"object", "ev01a.png"}}), {texture + "Event/ev01a.png"}},
        {Tag("picture", {{"name", "ev01a.png"}, {"position", "イベント上"}}), {texture + "Event/ev01a.png"}},
        {Tag("place", {{"name", "表通り"}}), {texture + "UI/adv_00.png"}},
        // An event page's picture, as the game database lists it.
        {Tag("eventgraphic", {{"name", "ev01"}, {"display", "1"}}), {texture + "Event/ev01b.png"}},
        {Tag("eventgraphic", {{"name", "ev02"}}), {texture + "Event/ev02a.png"}},
        {Tag("set", {{"position", "立ち絵中"}, {"object", "girl"}, {"type", "表情１"}}),
         {texture + "Character/girl_sheet.png"}},
        {Tag("effect", {{"name", "トランジション"}, {"argument", "night;rule_circle;8;32;Show"}}),
         {texture + "Effect/トランジション/night.png", texture + "Effect/トランジション/rule_circle.png"}},
        {Tag("effect", {{"name", "目を開く"}}),
         {texture + "Effect/目を開く/mewohirakuTop.png", texture + "Effect/目を開く/mewohirakuBottom.png"}},
        // The staff roll: the end picture it shows first, then its strips.
        {Tag("ending", {}),
         {texture + "Ending/end.png", texture + "Ending/01.png", texture + "Ending/02.png", texture + "Ending/03.png",
          texture + "Ending/04.png", texture + "Ending/05.png"}},
        // A movie background, a name that leaves its folder, a character
        // without a definition, an event page the game does not list, an
        // effect without pictures of its own and other tags name nothing.
        {Tag("set", {{"position", "背景下"}, {"object", "loop_movie"}}), {}},
        {Tag("set", {{"position", "背景下"}, {"object", "../bg_night.jpg"}}), {}},
        {Tag("set", {{"position", "立ち絵中"}, {"object", "nobody"}}), {}},
        {Tag("eventgraphic", {{"name", "ev01"}, {"display", "7"}}), {}},
        {Tag("eventgraphic", {{"name", "nobody"}}), {}},
        {Tag("eventgraphic", {{"name", "ev01"}, {"display", "-1"}}), {}},
        {Tag("effect", {{"name", "フェードアウト開始"}}), {}},
        {Tag("bgm", {{"name", "bgm_daily"}}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag.GetName() + " " + c.tag.SerializeAttributes());
        const std::vector<std::string> named = readAhead.PicturesOf(c.tag);
        EXPECT_EQ(named, c.pictures);
        for (const std::string& path : named)
            EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    // Screens built from layouts name their boards' and buttons' pictures:
    // the title (where a scenario's end leads) and the four-soul list.
    for (const char* tag : {"scenarioend", "shikon"}) {
        const std::vector<std::string> pictures = readAhead.PicturesOf(Tag(tag, {}));
        EXPECT_FALSE(pictures.empty()) << tag;
        for (const std::string& path : pictures)
            EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    EXPECT_EQ(readAhead.PicturesOf(Tag("effect", {{"name", "電撃"}})).size(), 21u);
    EXPECT_EQ(readAhead.PicturesOf(Tag("effect", {{"name", "光の柱"}})).size(), 13u);
}

// The sounds a tag will load, as its loader names them: music, effects,
// voices and an effect's own chime, each a file of the demo.
TEST(ReadAheadTest, TagsNameTheSoundsTheirLoadersOpen)
{
    Testing::ScenarioRig rig;
    ASSERT_TRUE(rig.Ok());
    using Sounds = std::vector<std::pair<std::string, int>>;
    const struct Case {
        Scenario::Element tag;
        Sounds sounds;
    } cases[] = {
        {Tag("bgm", {{"name", "bgm_daily"}}), {{"bgm_daily", Audio::Bgm}}},
        {Tag("se", {{"name", "se_rain"}, {"loop", "on"}}), {{"se_rain", Audio::Se}}},
        {Tag("voice", {{"name", "A0001"}, {"object", "立ち絵中"}}), {{"A0001", Audio::Voice}}},
        {Tag("effect", {{"name", "キャラ上昇"}, {"position", "立ち絵左"}}), {{"S_se_007b", Audio::Se}}},
        {Tag("effect", {{"name", "好感度ちょっと上昇"}, {"argument", "澪"}}), {{"S_se_005", Audio::Se}}},
        {Tag("effect", {{"name", "花火"}}), {{"se_04_033b", Audio::Se}}},
        {Tag("messageboard", {{"image", "board_letter"}, {"se", "se_board"}}), {{"se_board", Audio::Se}}},
        // The four-soul list: its opening, its choice and both souls' sounds.
        {Tag("shikon", {}),
         {{"S_se_011", Audio::Se}, {"S_se_012", Audio::Se}, {"S_se_015", Audio::Se}, {"S_se_016", Audio::Se}}},
        // A pause of the music, an effect without a sound of its own and
        // other tags open nothing.
        {Tag("bgm", {{"state", "pause"}}), {}},
        {Tag("effect", {{"name", "ぼかし"}}), {}},
        {Tag("set", {{"position", "背景下"}, {"object", "bg_night.jpg"}}), {}},
        {Tag("messageboard", {{"image", "board_letter"}}), {}},
    };
    const Audio::SoundManager& manager = *Audio::SoundManager::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag.GetName() + " " + c.tag.SerializeAttributes());
        const Sounds named = Scenario::ReadAhead::SoundsOf(c.tag);
        EXPECT_EQ(named, c.sounds);
        for (const auto& [name, type] : named)
            EXPECT_TRUE(std::filesystem::exists(manager.MakeSoundPath(type, name))) << name;
    }
}

// A song whose tag is read ahead is opened while the page before it plays:
// its tag takes it, opening nothing on its frame.
TEST(ReadAheadTest, SongsOfTheNextChunkAreOpenedWhileThePagePlays)
{
    Testing::ScenarioRig rig;
    ASSERT_TRUE(rig.Ok());
    rig.WriteScript("prefetch", {"最初のページ<pb>", "<bgm name=\"bgm_night\">次のページ<pb>"});
    Audio::SoundManager& sounds = *Audio::SoundManager::GetInstance();
    rig.Start("prefetch");
    ASSERT_TRUE(rig.FrameUntil([&] { return rig.Conductor().stateId == 5; }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!sounds.IsPrepared("bgm_night", Audio::Bgm) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(sounds.IsPrepared("bgm_night", Audio::Bgm));
    ASSERT_TRUE(ClickUntil(rig, [&] { return sounds.Exists("bgm_night"); }));
    EXPECT_FALSE(sounds.IsPrepared("bgm_night", Audio::Bgm));
    rig.Frame(2);
    EXPECT_EQ(sounds.GetPlayingMusic(), "bgm_night");
}

// An effect whose tag was read ahead finds every picture it shows decoded and
// every frame table its sprites play read: where a cold start reads or
// decodes, its start and first update open no file and decode nothing.
TEST(ReadAheadTest, EffectsNamedAheadOpenAndDecodeNothingWhenTheyStart)
{
    Testing::ScenarioRig rig;
    ASSERT_TRUE(rig.Ok());
    Drawing::PictureCache* cache = Drawing::DirectXGraphics::GetInstance()->GetPictureCache();
    ASSERT_NE(cache, nullptr);
    Effects::EffectManager& effects = *Effects::EffectManager::GetInstance();
    Scenario::ReadAhead readAhead = Scenario::ReadAhead::Capture();
    struct Case {
        const char* name;
        const char* argument;
    } cases[] = {
        {"集中線", ""}, {"空光る", ""},       {"雷", ""},       {"湯気", ""},         {"土煙", ""},
        {"黒煙", ""},   {"忍者", "出現"},     {"カラス出現", "左"}, {"花火", ""},     {"シルエット", "狼"},
        {"刀", "右"},   {"雨", "斜め"},       {"雨", ""},       {"雨ふりはじめ", ""}, {"回想", ""},
        {"夢世界", ""}, {"黒い霧", ""},       {"砂煙", ""},         {"好感度上昇", "澪"}, {"好感度ちょっと上昇", ""},
        // Its first update puts down the first wave.
        {"波動", "100;10;2"},
        // Sprites of frame tables, the sparkles by the character named.
        {"キャラ上昇", ""}, {"キラキラ", ""}, {"キラキラ", "澪"}, {"桜", ""}, {"紙ふぶき", ""},
    };
    const auto start = [&](const Case& c, std::uint64_t& reads, std::uint64_t& decodes) {
        reads = IO::FileLoader::ReadCount();
        decodes = cache->GetDecodeCount();
        Effects::Effect* effect = effects.CreateEffect(c.name, "立ち絵中", c.argument, &rig.Scene());
        ASSERT_NE(effect, nullptr);
        effect->Update();
        reads = IO::FileLoader::ReadCount() - reads;
        decodes = cache->GetDecodeCount() - decodes;
        effects.RemoveEffect(effect);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.argument);
        std::uint64_t reads = 0;
        std::uint64_t decodes = 0;
        cache->Clear();
        start(c, reads, decodes);
        EXPECT_GT(reads + decodes, 0u);
        cache->Clear();
        readAhead(Tag("effect", {{"name", c.name}, {"argument", c.argument}}));
        cache->WaitIdle();
        start(c, reads, decodes);
        EXPECT_EQ(reads, 0u);
        EXPECT_EQ(decodes, 0u);
    }
}

// The screens and event pages a tag opens are named a page ahead: the frame
// that opens the staff roll, the message board, the four-soul list or an
// event's page decodes none of the pictures they list.
TEST(ReadAheadTest, ScreensNamedAheadDecodeNothingWhenTheyOpen)
{
    const auto current = [] { return Scenes::SceneManager::GetInstance()->GetCurrentScene(); };
    struct Case {
        Scenario::Element tag;
        std::vector<std::string> lines;
        std::function<bool(Testing::ScenarioRig&)> opened;
    } cases[] = {
        {Tag("ending", {}), {"<ending>"},
         [&](Testing::ScenarioRig&) {
             const auto* roll = dynamic_cast<Scenes::EndingScene*>(current());
             return roll != nullptr && roll->GetStrips().size() == static_cast<size_t>(Scenes::EndingScene::StripCount);
         }},
        {Tag("messageboard", {{"image", "board_letter"}}), {"<messageboard image=\"board_letter\">"},
         [&](Testing::ScenarioRig&) { return dynamic_cast<Scenes::MessageBoardScene*>(current()) != nullptr; }},
        {Tag("shikon", {}),
         {"<shikon>", "<case value=\"奇の道\" block=\"one\" argument=\"奇\">",
          "<case value=\"荒の道\" block=\"two\" argument=\"荒\">", "</shikon>", "<block name=\"one\">",
          "<block name=\"two\">"},
         [](Testing::ScenarioRig& rig) {
             return dynamic_cast<const Objects::ShikonSelectObject*>(rig.Conductor().GetSelectObject()) != nullptr;
         }},
        {Tag("eventgraphic", {{"name", "ev01"}, {"display", "1"}}), {"<eventgraphic name=\"ev01\" display=\"1\">"},
         [](Testing::ScenarioRig& rig) {
             std::vector<Objects::Object*> upper;
             rig.Scene().GetObjectManager().GetLayerObjects(15, upper);
             return std::any_of(upper.begin(), upper.end(), [](Objects::Object* object) {
                 const auto* page = dynamic_cast<const Objects::EventImage*>(object);
                 return page != nullptr && page->GetBoard() != nullptr;
             });
         }},
    };
    // Each row on its own rig; a row that fails says so and the next runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag.GetName());
        [&] {
            Testing::ScenarioRig rig;
            ASSERT_TRUE(rig.Ok());
            std::vector<std::string> script = {"前のページ<pb>"};
            script.insert(script.end(), c.lines.begin(), c.lines.end());
            rig.WriteScript("screen", script);
            Drawing::PictureCache* cache = Drawing::DirectXGraphics::GetInstance()->GetPictureCache();
            ASSERT_NE(cache, nullptr);
            std::vector<std::string> pictures = Scenario::ReadAhead::Capture().PicturesOf(c.tag);
            ASSERT_FALSE(pictures.empty());
            // The page read ahead ends the script: the count starts once
            // the read-ahead is through with it, the title its end leads to
            // included, so the decode worker has nothing left to do.
            for (std::string& title : TitlePictures())
                pictures.push_back(std::move(title));
            StartOnFirstPage(rig, *cache, "screen");
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(KeptSoon(*cache, pictures));
            cache->WaitIdle();
            const std::uint64_t decoded = cache->GetDecodeCount();
            ASSERT_TRUE(ClickUntil(rig, [&] { return c.opened(rig); }));
            EXPECT_EQ(cache->GetDecodeCount(), decoded);
        }();
    }
}

// The parse worker reads the next chunk while the page plays and hands its
// pictures to the decode worker: when the page after it sets them, nothing
// is decoded on the main thread. A jump into another script is followed: the
// first page it lands on (from the block it names, not the script's top) is
// read ahead the same way, so the frame that opens the other script decodes
// nothing either.
TEST(ReadAheadTest, PicturesOfTheNextChunkAreDecodedWhileThePagePlays)
{
    const std::string sets = "<set position=\"背景下\" object=\"bg_night.jpg\">"
                             "<set position=\"立ち絵中\" object=\"girl\" type=\"表情１\">";
    struct Case {
        const char* name;
        std::vector<std::string> start;
        std::vector<std::string> landing;
        const char* landed; // the first set of the page read ahead, as dispatched
        // Whether the page read ahead holds the script's end, which names
        // the title last.
        bool endsScript;
    } cases[] = {
        {"next page",
         {"最初のページ<pb>", sets + "次のページ<pb>",
          // Not reached: the script's end, read ahead, would name the title.
          "最後のページ<pb>"},
         {},
         "set@1",
         false},
        {"jump into another script",
         {"最初のページ<pb>", "<jump file=\"landing\">"},
         {sets + "着いたページ<pb>"},
         "set@0",
         true},
        // What stands above the block is not the landing page's.
        {"jump to a block of another script",
         {"最初のページ<pb>", "<jump file=\"landing\" block=\"there\">"},
         {"<set position=\"背景下\" object=\"bg_room.png\">来ないページ<pb>", "<block name=\"there\">",
          sets + "着いたページ<pb>"},
         "set@2",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {
            Testing::ScenarioRig rig;
            ASSERT_TRUE(rig.Ok());
            rig.WriteScript("prefetch", c.start);
            if (!c.landing.empty())
                rig.WriteScript("landing", c.landing);
            Drawing::PictureCache* cache = Drawing::DirectXGraphics::GetInstance()->GetPictureCache();
            ASSERT_NE(cache, nullptr);
            const std::string texture = Objects::TextureFolder();
            std::vector<std::string> ahead = {texture + "Background/bg_night.jpg",
                                              texture + "Character/girl_sheet.png"};
            if (c.endsScript)
                for (std::string& title : TitlePictures())
                    ahead.push_back(std::move(title));
            StartOnFirstPage(rig, *cache, "prefetch");
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(KeptSoon(*cache, ahead));
            cache->WaitIdle();
            EXPECT_FALSE(cache->Contains(texture + "Background/bg_room.png"));
            const std::uint64_t decoded = cache->GetDecodeCount();

            const auto landed = [&] {
                const std::vector<std::string>& tags = rig.Dispatched();
                return std::find(tags.begin(), tags.end(), c.landed) != tags.end();
            };
            // Clicks until the page read ahead has set its pictures.
            ASSERT_TRUE(ClickUntil(rig, landed));
            rig.Frame(2);
            EXPECT_EQ(rig.Conductor().scriptFile, c.landing.empty() ? "prefetch" : "landing");
            EXPECT_EQ(cache->GetDecodeCount(), decoded);
        }();
    }
}

// A jump stands in a branch of an "if" the page read ahead holds: the script
// may not take it, and one of two chapters would open its songs for nothing.
// Its landing's pictures are still decoded ahead, its songs are not opened;
// so too for a jump after such a branch, reached only if the branch's jump
// was not taken. A jump the script surely takes opens its songs ahead.
TEST(ReadAheadTest, AJumpTheScriptMayNotTakeOpensNoSongsAhead)
{
    // The landing names its song before its background, so once the
    // background is kept the song has been opened ahead or passed over.
    const std::vector<std::string> landing = {
        "<bgm name=\"bgm_night\"><set position=\"背景下\" object=\"bg_night.jpg\">着いたページ<pb>"};
    const struct Case {
        const char* name;
        std::vector<std::string> page;
        bool songAhead;
    } cases[] = {
        {"a jump outside any branch", {"<jump file=\"landing\">"}, true},
        {"a jump after a branch without one",
         {"<if condition=\"好感度 >= 1\">", "寄り道", "</if>", "<jump file=\"landing\">"},
         true},
        {"a jump inside an if", {"<if condition=\"好感度 >= 1\">", "<jump file=\"landing\">", "</if>"}, false},
        {"a jump inside an else",
         {"<if condition=\"好感度 >= 1\">", "寄り道", "<else>", "<jump file=\"landing\">", "</if>"},
         false},
        {"a jump after a branch's jump",
         {"<if condition=\"好感度 >= 1\">", "<jump file=\"elsewhere\">", "</if>", "<jump file=\"landing\">"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {
            Testing::ScenarioRig rig;
            ASSERT_TRUE(rig.Ok());
            std::vector<std::string> script = {"最初のページ<pb>"};
            script.insert(script.end(), c.page.begin(), c.page.end());
            rig.WriteScript("branch", script);
            rig.WriteScript("landing", landing);
            rig.WriteScript("elsewhere", {"<set position=\"背景下\" object=\"bg_room.png\">よそのページ<pb>"});
            Drawing::PictureCache* cache = Drawing::DirectXGraphics::GetInstance()->GetPictureCache();
            ASSERT_NE(cache, nullptr);
            Audio::SoundManager& sounds = *Audio::SoundManager::GetInstance();
            ASSERT_FALSE(sounds.IsPrepared("bgm_night", Audio::Bgm));
            StartOnFirstPage(rig, *cache, "branch");
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_TRUE(KeptSoon(*cache, {Objects::TextureFolder() + "Background/bg_night.jpg"}));
            EXPECT_EQ(sounds.IsPrepared("bgm_night", Audio::Bgm), c.songAhead);
        }();
    }
}


// The parse worker draws the letters of the next chunk into the letter cache
// while the page plays, in the style of the window they will be written
// into, a window the chunk changes to included: the frame that writes them
// draws none.
TEST(ReadAheadTest, LettersOfTheNextChunkAreDrawnWhileThePagePlays)
{
    const std::string letters[] = {"鶴", "亀", "龍", "鳳"};
    const std::string page = letters[0] + letters[1] + letters[2] + letters[3];
    struct Case {
        const char* name;
        std::string second; // the page read ahead
        const char* window; // the window its letters go to
    } cases[] = {
        {"the same window", page + "<pb>", "dialogue"},
        {"a monologue", "<monologue>" + page + "<pb>", "monologue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::ScenarioRig rig;
        ASSERT_TRUE(rig.Ok());
        // The page after is read ahead while the second plays: its letters
        // are the second's, so that only the frame draws any it draws.
        rig.WriteScript("letters", {"最初のページ<pb>", c.second, page + "<pb>"});
        Objects::LetterCache::Get().Clear();
        rig.Start("letters");
        ASSERT_TRUE(rig.FrameUntil([&] { return rig.Conductor().stateId == 5; }));
        const Objects::TextBox* box = rig.Scene().FindTextBox(c.window);
        ASSERT_NE(box, nullptr);
        const std::vector<Objects::LetterKey> keys = LetterKeys(*box, {std::begin(letters), std::end(letters)});
        ASSERT_TRUE(Soon([&] { return AllKept(keys); }));
        const std::uint64_t drawn = Platform::GlyphRasterizer::Get().RenderCount();

        ASSERT_TRUE(ClickUntil(rig, [&] {
            const Objects::TextBox* current = rig.Scene().GetCurrentTextBox();
            return current != nullptr && current == box && current->body.text.find(page) != std::string::npos;
        }));
        EXPECT_EQ(Platform::GlyphRasterizer::Get().RenderCount(), drawn);
    }
}

// A jump to a block of the playing script is followed like a jump into
// another: the sound its landing plays is opened while the page before the
// jump plays, though the reader goes on to another block, and the tag plays
// that very copy. (Whether the reader opens another afterwards depends on
// when it reads the landing for the jump itself, so the copy is told by
// which one plays, not by what waits.)
TEST(ReadAheadTest, AJumpToABlockOfThePlayingScriptIsReadAhead)
{
    Testing::ScenarioRig rig;
    ASSERT_TRUE(rig.Ok());
    // While the first page waits, the chunk after it (the jump and the
    // near block's first page) is read ahead.
    rig.WriteScript("blockjump", {"最初のページ<pb>", "<jump block=\"far\">", "<block name=\"near\">", "近いページ<pb>",
                                  "次のページ<pb>", "<block name=\"far\">", "<se name=\"se_rain\">遠いページ<pb>"});
    Audio::SoundManager& sounds = *Audio::SoundManager::GetInstance();
    rig.Start("blockjump");
    ASSERT_TRUE(rig.FrameUntil([&] { return rig.Conductor().stateId == 5; }));
    ASSERT_TRUE(Soon([&] { return sounds.IsPrepared("se_rain", Audio::Se); }));
    const Audio::Sound* ahead = sounds.FindPrepared("se_rain", Audio::Se);
    const Audio::Sound* played = nullptr;
    ASSERT_TRUE(ClickUntil(rig, [&] { return (played = sounds.Find("se_rain")) != nullptr; }));
    EXPECT_EQ(played, ahead) << "the frame opened the file itself";
}

// Nothing else reads the story a new game starts before it starts: while
// the title waits for the player, its head is read ahead as a jump's landing
// is. Its first song is opened and its first background decoded before the
// player starts, and the new game's first frame takes the song opened ahead
// rather than opening the file.
TEST(ReadAheadTest, TheTitleReadsTheHeadOfTheStoryANewGameStarts)
{
    Testing::ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    rig.WriteScript("story", {"<bgm name=\"bgm_night\"><set position=\"背景下\" object=\"bg_night.jpg\">最初のページ<pb>"});
    Setting::SettingManager::GetInstance()->System.StartScriptFile = "story";
    Drawing::PictureCache* cache = Drawing::DirectXGraphics::GetInstance()->GetPictureCache();
    ASSERT_NE(cache, nullptr);
    cache->Clear();
    Audio::SoundManager& sounds = *Audio::SoundManager::GetInstance();
    ASSERT_FALSE(sounds.IsPrepared("bgm_night", Audio::Bgm));

    ASSERT_NE(rig.Open<Scenes::TitleScene>(Scenes::SceneManager::TitleSceneName), nullptr);
    rig.Frame();
    EXPECT_TRUE(Soon([&] { return sounds.IsPrepared("bgm_night", Audio::Bgm); }));
    EXPECT_TRUE(KeptSoon(*cache, {Objects::TextureFolder() + "Background/bg_night.jpg"}));

    // The new game's worker is held over its first frames: it reads the
    // same head ahead again and would open the song anew once the tag took
    // the copy opened at the title.
    std::mutex held;
    held.lock();
    Scenario::ScenarioConductor::SetWorkerHook([&] { std::lock_guard<std::mutex> wait(held); });
    const bool started = Scenes::StartNewGame(rig.Current(), Scenes::DefaultGivenName, Scenes::DefaultFamilyName);
    Scenario::ScenarioConductor::SetWorkerHook(nullptr);
    const bool played = started && rig.FrameUntil([&] { return sounds.Exists("bgm_night"); }, 10);
    const bool stillAhead = sounds.IsPrepared("bgm_night", Audio::Bgm);
    held.unlock();
    ASSERT_TRUE(played);
    EXPECT_FALSE(stillAhead) << "the first frame opened the song itself";
}

void JumpLeavesItsReadAheadToTheWorker(const std::string& end);

// The chunk a jump lands on plays at once, so the main thread reads it; but
// what it reads ahead (its sounds opened, its letters drawn) is the
// worker's, done before the worker reads on: the frame that jumps does none
// of it.
TEST(ReadAheadTest, TheFrameThatJumpsLeavesTheLandingsReadAheadToTheWorker)
{
    // The chunk ends at the page's end, or at the script's end (nothing is
    // left to read there, but the read-ahead of what was read still is).
    for (const char* end : {"<pb>", ""}) {
        SCOPED_TRACE(end);
        JumpLeavesItsReadAheadToTheWorker(end);
    }
}

void JumpLeavesItsReadAheadToTheWorker(const std::string& end)
{
    Testing::ScenarioRig rig;
    ASSERT_TRUE(rig.Ok());
    const std::vector<Objects::LetterKey> keys = OnAPageBeforeALanding(rig, "se_04_033b", {"鷺", "鶯", "鴎", "鷹"}, end);
    ASSERT_EQ(keys.size(), 4u);
    Audio::SoundManager& sounds = *Audio::SoundManager::GetInstance();

    // The worker is held before the landing's chunk until the jump is over.
    std::mutex held;
    held.lock();
    Scenario::ScenarioConductor::SetWorkerHook([&] { std::lock_guard<std::mutex> wait(held); });
    ASSERT_TRUE(rig.Conductor().JumpToLine("landing", 0));
    Scenario::ScenarioConductor::SetWorkerHook(nullptr);
    EXPECT_FALSE(sounds.IsPrepared("se_04_033b", Audio::Se));
    EXPECT_FALSE(AllKept(keys));
    held.unlock();

    EXPECT_TRUE(Soon([&] { return sounds.IsPrepared("se_04_033b", Audio::Se); }));
    EXPECT_TRUE(Soon([&] { return AllKept(keys); }));
}

// A script closed (by a jump, or at the story's end) while the worker still
// reads ahead for it: the worker leaves what nobody will use, so the frame
// that closes the script does not wait for it.
TEST(ReadAheadTest, AScriptClosedWhileItsWorkerReadsAheadDoesNotWaitForTheReadAhead)
{
    Testing::ScenarioRig rig;
    ASSERT_TRUE(rig.Ok());
    const std::vector<Objects::LetterKey> keys = OnAPageBeforeALanding(rig, "se_03_011", {"鴨", "鵜", "鴫", "鶉"}, "<pb>");
    ASSERT_EQ(keys.size(), 4u);

    // The worker holds the landing's chunk until the script has been closed;
    // then it ends, having read ahead nothing of it.
    Scenario::ScenarioConductor& conductor = rig.Conductor();
    std::atomic<bool> closed{false};
    Scenario::ScenarioConductor::SetWorkerHook([&] { Soon([&] { return closed.load(); }); });
    ASSERT_TRUE(conductor.JumpToLine("landing", 0));
    Scenario::ScenarioConductor::SetWorkerHook(nullptr);
    conductor.Close();
    closed = true;
    Utility::RetiredThreads::JoinAll();
    EXPECT_FALSE(Audio::SoundManager::GetInstance()->IsPrepared("se_03_011", Audio::Se));
    EXPECT_FALSE(AnyKept(keys));
}

} // namespace
