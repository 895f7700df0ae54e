#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/FileManager.h"
#include "data/PackedFileManager.h"
#include "data/SettingManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/PictureCache.h"
#include "input/InputManager.h"
#include "scene/EngineServices.h"
#include "scene/SceneManager.h"
#include "tests/support/DemoGameHome.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The demo's pictures below "Texture", largest first: the ones that keep the
// decode worker busiest.
std::vector<std::string> DemoPictures(size_t count)
{
    const fs::path resource = Testing::GameDir() / "Resource";
    std::vector<std::pair<std::uintmax_t, std::string>> found;
    for (const auto& entry : fs::recursive_directory_iterator(resource / "Texture")) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".png" || extension == ".jpg"))
            found.emplace_back(entry.file_size(), fs::relative(entry.path(), resource).generic_string());
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> names;
    for (size_t i = 0; i < found.size() && i < count; ++i)
        names.push_back(found[i].second);
    return names;
}

// Quitting a packed game while the decode worker still has pictures queued:
// the worker reads the archives, so it has to be stopped, not merely left
// with nothing to do, by the time the shutdown deletes them. (Run under the
// address and thread sanitizers, a worker still inside an archive's read
// when it goes is a use after free.)
class QuitWithPicturesQueued : public ::testing::TestWithParam<size_t> {};

TEST_P(QuitWithPicturesQueued, TheWorkerStopsBeforeTheArchivesGo)
{
    Testing::DemoGameHome game(Testing::GameDir().parent_path() / "game-packed");
    ASSERT_TRUE(game.SettingsLoaded());
    ASSERT_NE(Setting::SettingManager::GetInstance()->System.Pack, 0);
    Drawing::DirectXGraphics graphics;
    graphics.Initialize(nullptr, 1024, 576);
    Input::InputManager input;
    input.Initialize();

    Scenes::SceneManager manager;
    manager.Initialize();
    ASSERT_NE(IO::PackedFileManager::GetInstance(), nullptr);
    Drawing::PictureCache& cache = *graphics.GetPictureCache();
    const std::string resource = game.Files().GetPath(IO::FolderKind::Resource);
    const std::vector<std::string> pictures = DemoPictures(GetParam());
    ASSERT_EQ(pictures.size(), GetParam());
    for (const std::string& picture : pictures)
        cache.Prefetch(resource + picture);
    ASSERT_TRUE(cache.IsWorkerRunning());

    bool archivesSeen = false;
    bool workerAtArchives = true;
    std::uint64_t decodesAtArchives = 0;
    manager.GetServices().SetStepObserver([&](Scenes::EngineServices::Phase, const Scenes::EngineServices::Step& step) {
        if (std::string(step.service) != "IO::PackedFileManager")
            return;
        archivesSeen = true;
        workerAtArchives = cache.IsWorkerRunning();
        decodesAtArchives = cache.GetDecodeCount();
    });
    manager.Finalize();
    ASSERT_TRUE(archivesSeen);
    EXPECT_EQ(IO::PackedFileManager::GetInstance(), nullptr);
    EXPECT_FALSE(workerAtArchives);
    // Nothing was decoded once the archives had gone.
    EXPECT_EQ(cache.GetDecodeCount(), decodesAtArchives);
    graphics.Release();
}

INSTANTIATE_TEST_SUITE_P(Pictures, QuitWithPicturesQueued, ::testing::Values(size_t{1}, size_t{96}),
                         [](const auto& info) { return std::to_string(info.param); });

// The stop at shutdown is for good: a picture or a movie named after it is
// refused and logged, and no worker starts again to read what the shutdown
// is about to delete. A picture asked for is still decoded by its caller.
TEST(ShutDownWorkers, APrefetchAfterTheStopIsRefusedAndLogged)
{
    Testing::DemoGameHome game;
    ASSERT_TRUE(game.SettingsLoaded());
    Drawing::DirectXGraphics graphics;
    graphics.Initialize(nullptr, 1024, 576);
    Drawing::PictureCache& cache = *graphics.GetPictureCache();
    const std::string resource = game.Files().GetPath(IO::FolderKind::Resource);
    const std::vector<std::string> pictures = DemoPictures(2);
    ASSERT_EQ(pictures.size(), 2u);
    cache.Prefetch(resource + pictures[0]);
    graphics.StopWorkers();
    EXPECT_FALSE(cache.IsWorkerRunning());

    Testing::LogCapture log;
    const std::uint64_t decodes = cache.GetDecodeCount();
    cache.Prefetch(resource + pictures[1]);
    EXPECT_FALSE(cache.IsWorkerRunning());
    EXPECT_FALSE(cache.Contains(resource + pictures[1]));
    EXPECT_EQ(cache.GetDecodeCount(), decodes);
    EXPECT_TRUE(log.Contains("prefetch after the decode worker stopped, refused")) << log.All();

    Platform::MoviePrefetch& movies = *graphics.GetMoviePrefetch();
    const size_t opened = movies.OpenCount();
    movies.Prepare(resource + "../Movie/no_such_movie.mp4");
    EXPECT_EQ(movies.Take(resource + "../Movie/no_such_movie.mp4"), nullptr);
    EXPECT_EQ(movies.OpenCount(), opened);
    EXPECT_TRUE(log.Contains("prepare after the opener stopped, refused")) << log.All();

    Drawing::Picture picture;
    EXPECT_TRUE(cache.Acquire(resource + pictures[1], Drawing::PictureCache::Source::Resource, picture));
    graphics.Release();
}

} // namespace
