#include <fstream>

#include "data/FileManager.h"
#include "graphics/OwnedBoard.h"
#include "graphics/PictureCache.h"
#include "platform/ImageCodec.h"
#include "tests/graphics/GraphicsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using Testing::GraphicsFixture;

class TextureBoardManagerTest : public GraphicsFixture {
protected:
    // A small PNG of the given size, every pixel the colour.
    std::string WritePng(const std::string& name, int w, int h, uint32_t color)
    {
        std::vector<uint32_t> px(static_cast<size_t>(w) * h, color);
        const std::string path = (dir.Path() / name).string();
        EXPECT_TRUE(Platform::ImageCodec::SavePng(path, px.data(), w, h, w * 4));
        return path;
    }
    Testing::TempDir dir;
    Testing::LogCapture log;
};

TEST_F(TextureBoardManagerTest, BoardsOfOnePathShareOneTextureUntilTheLastGoes)
{
    const std::string path = WritePng("a.png", 3, 2, 0xFF102030u);
    Drawing::TextureBoard* a = manager->CreateBoardFromImage(path);
    Drawing::TextureBoard* b = manager->CreateBoardFromFile(8, 8, path);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->texture, b->texture);
    EXPECT_EQ(a->GetWidth(), 3);
    EXPECT_EQ(a->GetHeight(), 2);
    EXPECT_EQ(b->GetWidth(), 8);
    std::weak_ptr<Drawing::Texture> shared = a->texture;
    manager->ReleaseBoard(a);
    ASSERT_FALSE(shared.expired()); // b still draws it
    BeginFrame(0);
    b->Draw();
    EXPECT_EQ(At(EndFrame(), 0, 0), 0x102030u);
    manager->ReleaseBoard(b);
    EXPECT_TRUE(shared.expired());
    Drawing::TextureBoard* c = manager->CreateBoardFromImage(path);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->texture, nullptr);
    manager->ReleaseBoard(nullptr); // ignored
    EXPECT_EQ(manager->GetBoardCount(), 1u);
}

TEST_F(TextureBoardManagerTest, ResourceNamesMatchWithoutRegardToCase)
{
    // Below the game folder the file manager matches each component without
    // regard to case.
    IO::FileManager files(dir.Str());
    WritePng("Face.PNG", 2, 2, 0xFF000000u);
    EXPECT_NE(manager->CreateBoardFromImage((dir.Path() / "face.png").string()), nullptr);
}

// Each broken file says once which file it is and why it failed, beside the
// engine's own lines; a file that is there is never reported missing.
TEST_F(TextureBoardManagerTest, BadPicturesGiveANullBoardAndALoggedReason)
{
    const std::string good = WritePng("good.png", 16, 16, 0xFF00FF00u);
    const std::string bytes = Testing::ReadFile(good);
    // Truncated in the middle of its data.
    const std::string truncated = dir.Write("truncated.png", bytes.substr(0, bytes.size() / 2)).string();
    const std::string text = dir.Write("text.png", "this is no picture").string();
    const std::string empty = dir.Write("empty.png", "").string();
    // A header that claims 65536 x 65536 pixels.
    std::string huge = bytes.substr(0, 33);
    huge[16] = 0; huge[17] = 1; huge[18] = 0; huge[19] = 0;
    huge[20] = 0; huge[21] = 1; huge[22] = 0; huge[23] = 0;
    const std::string hugePath = dir.Write("huge.png", huge).string();
    const std::string created = "Texture: create texture failed.(D3DERR_INVALIDCALL)\n";

    struct Case {
        std::string path;
        std::vector<std::string> lines; // before the exception line; a trailing "*" matches any reason
    } cases[] = {
        {(dir.Path() / "missing.png").string(), {"ファイルが見つかりません。(missing.png)"}},
        {text, {"Texture: not a picture.(text.png: no known picture header)\n"}},
        {empty, {"Texture: not a picture.(empty.png: empty file)\n"}},
        {truncated, {"Texture: decode failed.(truncated.png: *", created}},
        {hugePath, {"Texture: picture refused.(huge.png: 65536x65536 is past the limit of 67108864 pixels)\n", created}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        log.Clear();
        EXPECT_EQ(manager->CreateBoardFromImage(c.path), nullptr);
        const auto lines = log.Messages();
        ASSERT_EQ(lines.size(), c.lines.size() + 1) << log.All();
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const std::string& want = c.lines[i];
            if (want.back() == '*') {
                const std::string head = want.substr(0, want.size() - 1);
                EXPECT_EQ(lines[i].substr(0, head.size()), head);
                // The decoder's own words follow, then the closing bracket.
                EXPECT_GT(lines[i].size(), head.size() + 3) << lines[i];
                EXPECT_EQ(lines[i].substr(lines[i].size() - 2), ")\n");
            } else {
                EXPECT_EQ(lines[i], want);
            }
        }
        EXPECT_EQ(lines.back(), "TextureException: load texture failed.(" + c.path + ")\n");
    }
    EXPECT_EQ(manager->GetBoardCount(), 0u);
}

TEST_F(TextureBoardManagerTest, CreatorsRefuseWhatTheyCannotMake)
{
    EXPECT_EQ(manager->CreateBoardWithBlankTexture(4, 4, 0, 4), nullptr);
    EXPECT_EQ(manager->CreateBoardFromD3DTexture(4, 4, 4, 4, nullptr), nullptr);
    EXPECT_EQ(manager->CloneBoard(nullptr), nullptr);
    Drawing::TextureBoard* plain = manager->CreateBoard(4, 4, 0);
    EXPECT_EQ(manager->CloneBoard(plain), nullptr); // no texture to share
    log.Clear();
    EXPECT_EQ(manager->CreateBoard(4, 100000, 1), nullptr);
    EXPECT_TRUE(log.Contains("Texture: create texture failed.(D3DERR_INVALIDCALL)\n"));
    EXPECT_TRUE(log.Contains("TextureException: load texture failed.\n"));
}

TEST_F(TextureBoardManagerTest, DeviceTexturesAreSharedAndCloned)
{
    Platform::TexturePtr t;
    ASSERT_EQ(Device()->CreateTexture(4, 4, Platform::UsageNone, Platform::PixelFormat::A8R8G8B8,
                                      Platform::Pool::Managed, t),
              Platform::GfxResult::Ok);
    Drawing::TextureBoard* a = manager->CreateBoardFromD3DTexture(4, 4, 2, 2, t);
    Drawing::TextureBoard* b = manager->CreateBoardFromD3DTexture(4, 4, 2, 2, t);
    Drawing::TextureBoard* other = manager->CreateBoardFromD3DTexture(4, 4, 4, 4, t);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(a->texture, b->texture);
    // Another size gets a wrapper of its own over the same device texture:
    // the first boards keep theirs.
    EXPECT_NE(other->texture, a->texture);
    EXPECT_EQ(other->texture->GetDeviceTexture(), t);
    EXPECT_EQ(other->texture->GetWidth(), 4);
    EXPECT_EQ(a->texture->GetWidth(), 2);
    Drawing::TextureBoard* c = manager->CloneBoard(a);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->texture, a->texture);
}

// A picture shared by file name is copied before code writes its pixels, so
// a wipe on one board never shows on another.
TEST_F(TextureBoardManagerTest, WritableTextureIsTheBoardsOwn)
{
    const std::string path = WritePng("shared.png", 2, 2, 0xFF0000FFu);
    Drawing::TextureBoard* a = manager->CreateBoardFromImage(path);
    Drawing::TextureBoard* b = manager->CreateBoardFromImage(path);
    Platform::TexturePtr mine = a->GetWritableTexture();
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, b->texture->GetDeviceTexture());
    Fill(mine, [](int, int) { return 0xFFFF0000u; });
    EXPECT_EQ(Pixels(b->texture->GetDeviceTexture())[0], 0xFF0000FFu);
    EXPECT_EQ(Pixels(mine)[0], 0xFFFF0000u);
    EXPECT_EQ(a->GetWritableTexture(), mine); // already its own
    // A later board of the same file still gets the file's picture.
    Drawing::TextureBoard* c = manager->CreateBoardFromImage(path);
    EXPECT_EQ(c->texture, b->texture);
}

} // namespace

namespace {

TEST_F(TextureBoardManagerTest, OwnedBoardReleasesItsBoardOnceAndDrawsNothingWithout)
{
    const size_t before = manager->GetBoardCount();
    {
        Drawing::OwnedBoard first(manager->CreateBoard(4, 4, 1));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(manager->GetBoardCount(), before + 1);
        // Another board in its place: the first goes back at once.
        first.Reset(manager->CreateBoard(2, 2, 1));
        EXPECT_EQ(manager->GetBoardCount(), before + 1);
        EXPECT_EQ(first.GetWidth(), 2);
        // Moved: one holder releases it, once.
        Drawing::OwnedBoard second(std::move(first));
        EXPECT_EQ(first, nullptr);
        first = std::move(second);
        EXPECT_EQ(manager->GetBoardCount(), before + 1);
        // Detached: the caller gives it back.
        Drawing::TextureBoard* detached = first.Detach();
        EXPECT_EQ(first, nullptr);
        EXPECT_EQ(manager->GetBoardCount(), before + 1);
        manager->ReleaseBoard(detached);
        EXPECT_EQ(manager->GetBoardCount(), before);
        first.Reset(manager->CreateBoard(4, 4, 1));
    }
    EXPECT_EQ(manager->GetBoardCount(), before);

    // A holder without a board sets and draws nothing, and says so.
    Drawing::OwnedBoard empty;
    empty.SetSourcePosition(1, 1);
    empty.SetVertexColors(0, 0, 0, 0, false);
    empty.SetAlpha(7);
    BeginFrame(0xFF000000u);
    empty.Draw();
    const auto px = EndFrame();
    EXPECT_EQ(At(px, 0, 0), 0u);
    EXPECT_EQ(empty.GetWidth(), 0);
    empty.Reset();
    EXPECT_EQ(manager->GetBoardCount(), before);
}

// Every texture load goes through the engine's cache: a picture shown,
// released and shown again, or decoded ahead by the worker, is decoded once,
// and draws the file's pixels.
TEST_F(TextureBoardManagerTest, TextureLoadsShareTheEnginesCache)
{
    Drawing::PictureCache* cache = graphics->GetPictureCache();
    ASSERT_NE(cache, nullptr);
    const std::string shown = WritePng("shown.png", 4, 3, 0xFF336699u);
    const std::string ahead = WritePng("ahead.png", 5, 2, 0xFF884422u);

    manager->ReleaseBoard(manager->CreateBoardFromImage(shown));
    Drawing::TextureBoard* again = manager->CreateBoardFromImage(shown);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(cache->GetDecodeCount(), 1u);

    cache->Prefetch(ahead);
    cache->WaitIdle();
    EXPECT_TRUE(cache->Contains(ahead));
    Drawing::TextureBoard* prefetched = manager->CreateBoardFromImage(ahead);
    ASSERT_NE(prefetched, nullptr);
    EXPECT_EQ(prefetched->GetWidth(), 5);
    EXPECT_EQ(cache->GetDecodeCount(), 2u);

    // A picture file outside the resources is read afresh: a save rewrites
    // its thumbnail under the same name.
    const std::string thumbnail = WritePng("thumbnail.png", 2, 2, 0xFF111111u);
    manager->ReleaseBoard(manager->CreateBoardFromDiskFile(2, 2, thumbnail));
    WritePng("thumbnail.png", 2, 2, 0xFF222222u);
    Drawing::TextureBoard* rewritten = manager->CreateBoardFromDiskFile(2, 2, thumbnail);
    ASSERT_NE(rewritten, nullptr);
    EXPECT_FALSE(cache->Contains(thumbnail, Drawing::PictureCache::Source::Disk));
    BeginFrame(0);
    rewritten->Draw();
    EXPECT_EQ(At(EndFrame(), 1, 1), 0x222222u);

    BeginFrame(0);
    again->Draw();
    EXPECT_EQ(At(EndFrame(), 1, 1), 0x336699u);

    // A resource file changed on disk while kept is read again.
    manager->ReleaseBoard(again);
    const std::uint64_t decodes = cache->GetDecodeCount();
    WritePng("shown.png", 4, 3, 0xFF445566u);
    Drawing::TextureBoard* changed = manager->CreateBoardFromImage(shown);
    ASSERT_NE(changed, nullptr);
    BeginFrame(0);
    changed->Draw();
    EXPECT_EQ(At(EndFrame(), 1, 1), 0x445566u);
    EXPECT_EQ(cache->GetDecodeCount(), decodes + 1);
    BeginFrame(0);
    prefetched->Draw();
    EXPECT_EQ(At(EndFrame(), 4, 1), 0x884422u);
}


} // namespace
