#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "graphics/DirectXGraphics.h"
#include "graphics/PictureCache.h"
#include "objects/ResourcePaths.h"
#include "scenario/Element.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/commands/PicturePrefetch.h"
#include "tests/support/rigs/ScenarioRig.h"

namespace {

Scenario::Element Tag(const std::string& name, std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    Scenario::Element element(name);
    for (const auto& [key, value] : attributes)
        element.AddAttribute(key, value);
    return element;
}

// Each tag names the files its loader will open, spelt as the loader spells
// them, and every named file of the demo is there.
TEST(PicturePrefetchTest, TagsNameThePicturesTheirLoadersOpen)
{
    Testing::ScenarioRig rig;
    ASSERT_TRUE(rig.Ok());
    const std::string texture = Objects::TextureFolder();
    const Scenario::PicturePrefetch prefetch = Scenario::PicturePrefetch::Capture();
    struct Case {
        Scenario::Element tag;
        std::vector<std::string> pictures;
    } cases[] = {
        {Tag("set", {{"position", "背景下"}, {"object", "bg_night.jpg"}}), {texture + "Background/bg_night.jpg"}},
        {Tag("set", {{"position", "イベント下"}, {"object", "ev01a.png"}}), {texture + "Event/ev01a.png"}},
        {Tag("set", {{"position", "立ち絵中"}, {"object", "girl"}, {"type", "表情１"}}),
         {texture + "Character/girl_sheet.png"}},
        {Tag("effect", {{"name", "トランジション"}, {"argument", "night;rule_circle;8;32;Show"}}),
         {texture + "Effect/トランジション/night.png", texture + "Effect/トランジション/rule_circle.png"}},
        {Tag("effect", {{"name", "目を開く"}}),
         {texture + "Effect/目を開く/mewohirakuTop.png", texture + "Effect/目を開く/mewohirakuBottom.png"}},
        // A movie background, a name that leaves its folder, a character
        // without a definition, an effect without pictures of its own and
        // other tags name nothing.
        {Tag("set", {{"position", "背景下"}, {"object", "loop_movie"}}), {}},
        {Tag("set", {{"position", "背景下"}, {"object", "../bg_night.jpg"}}), {}},
        {Tag("set", {{"position", "立ち絵中"}, {"object", "nobody"}}), {}},
        {Tag("effect", {{"name", "フェードアウト開始"}}), {}},
        {Tag("bgm", {{"name", "bgm_daily"}}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag.GetName() + " " + c.tag.SerializeAttributes());
        const std::vector<std::string> named = prefetch.PicturesOf(c.tag);
        EXPECT_EQ(named, c.pictures);
        for (const std::string& path : named)
            EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    EXPECT_EQ(prefetch.PicturesOf(Tag("effect", {{"name", "電撃"}})).size(), 21u);
    EXPECT_EQ(prefetch.PicturesOf(Tag("effect", {{"name", "光の柱"}})).size(), 13u);
}

// The parse worker reads the next chunk while the page plays and hands its
// pictures to the decode worker: when the page after it sets them, nothing
// is decoded on the main thread.
TEST(PicturePrefetchTest, PicturesOfTheNextChunkAreDecodedWhileThePagePlays)
{
    Testing::ScenarioRig rig;
    ASSERT_TRUE(rig.Ok());
    rig.WriteScript("prefetch", {
                                    "最初のページ<pb>",
                                    "<set position=\"背景下\" object=\"bg_night.jpg\">"
                                    "<set position=\"立ち絵中\" object=\"girl\" type=\"表情１\">次のページ<pb>",
                                });
    Drawing::PictureCache* cache = Drawing::DirectXGraphics::GetInstance()->GetPictureCache();
    ASSERT_NE(cache, nullptr);
    const std::string texture = Objects::TextureFolder();
    const std::string background = texture + "Background/bg_night.jpg";
    const std::string sheet = texture + "Character/girl_sheet.png";
    cache->Clear();
    rig.Start("prefetch");
    ASSERT_TRUE(rig.FrameUntil([&] { return rig.Conductor().stateId == 5; }));
    // The worker threads run on their own time: wait (without sleeping) for
    // both pictures, bounded by the wall clock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(cache->Contains(background) && cache->Contains(sheet)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(cache->Contains(background));
    ASSERT_TRUE(cache->Contains(sheet));
    const std::uint64_t decoded = cache->GetDecodeCount();

    auto setsRan = [&] {
        for (const std::string& tag : rig.Dispatched())
            if (tag.rfind("set@1", 0) == 0)
                return true;
        return false;
    };
    // A click a few frames apart until the next page has set its pictures.
    for (int frame = 0; frame < 600 && !setsRan(); ++frame) {
        if (frame % 10 == 0)
            rig.Click();
        rig.Frame();
    }
    ASSERT_TRUE(setsRan());
    rig.Frame(2);
    EXPECT_EQ(cache->GetDecodeCount(), decoded);
}

} // namespace
