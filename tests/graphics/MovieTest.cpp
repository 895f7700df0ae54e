#include <chrono>
#include <condition_variable>
#include <future>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "GraphicsFixture.h"
#include "graphics/MovieRenderer.h"
#include "graphics/TextureBoard.h"
#include "objects/MovieBoard.h"
#include "platform/AudioMixer.h"
#include "platform/MoviePlayer.h"
#include "platform/MoviePrefetch.h"
#include "tests/support/TestSupport.h"
#include "util/RetiredThreads.h"

namespace {

using Platform::MoviePlayer;

// Frame N of the generated movies has the pixel (x, y) = (3x, 5y, 20N): every
// row, column and frame differs, so a flip, a shift or a wrong frame shows.
const char* kPattern = "nullsrc=s=%dx%d:r=10:d=1,format=rgb24,geq=r='X*3':g='Y*5':b='N*20'";
// The alpha movies: the same colour above, transparency 10 x row below.
const char* kAlphaPattern =
    "nullsrc=s=%dx%d:r=10:d=1,format=rgb24,geq=r='if(lt(Y,H/2),X*3,10*(Y-H/2))':g='if(lt(Y,H/2),Y*5,0)':b='if(lt(Y,H/2),N*20,0)'";

std::string Format(const char* pattern, int w, int h)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, pattern, w, h);
    return buf;
}

// Encodes losslessly with the ffmpeg program, so frames compare exactly.
std::string MakeMovie(const Testing::TempDir& dir, const std::string& name, const std::string& video, bool withSound)
{
    const std::string path = (dir.Path() / (name + ".dat")).string();
    std::string cmd = "ffmpeg -v error -y -f lavfi -i \"" + video + "\"";
    if (withSound)
        cmd += " -f lavfi -i \"sine=frequency=440:duration=1\" -c:a libvorbis";
    cmd += " -c:v ffv1 -pix_fmt bgr0 -f matroska \"" + path + "\"";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return path;
}

uint32_t Expected(int x, int y, int frame, int alpha = 255)
{
    return (uint32_t(alpha) << 24) | (uint32_t(x * 3) << 16) | (uint32_t(y * 5) << 8) | uint32_t(frame * 20);
}

template <class F>
bool WaitFor(F done, int ms = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class MovieTest : public Testing::GraphicsFixture {
protected:
    // Every pixel of the texture against the pattern of one frame. An alpha
    // movie of odd height leaves its top row out: its colour rows start one
    // row down (rowShift 1) and its transparency rows fall half a row off the
    // pattern's middle (alphaBias 5).
    void ExpectFrame(const Platform::TexturePtr& texture, int w, int h, int frame, bool alphaMovie, int rowShift = 0,
                     int alphaBias = 0)
    {
        const std::vector<uint32_t> px = Pixels(texture);
        ASSERT_EQ(px.size(), size_t(w) * h);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t expected = Expected(x, y + rowShift, frame, alphaMovie ? 10 * y + alphaBias : 255);
                if (px[size_t(y) * w + x] != expected && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " of frame " << frame << ": " << std::hex
                                  << px[size_t(y) * w + x] << " expected " << expected;
            }
        EXPECT_EQ(wrong, 0);
    }

    Testing::TempDir dir;
    Testing::LogCapture log;
};

TEST_F(MovieTest, PlainAndAlphaMoviesShowTheirFirstAndLastFramesAndReportTheEnd)
{
    struct Case {
        int w, h;
        bool alpha;
    } cases[] = {
        {66, 50, false}, // a width that is no multiple of 4: every column is still written
        {64, 48, false},
        {66, 50, true},  // alpha: a 66 x 25 texture
        {30, 22, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.alpha ? " alpha" : ""));
        const std::string path = MakeMovie(dir, "m" + std::to_string(c.w) + std::to_string(c.h) + (c.alpha ? "a" : ""),
                                           Format(c.alpha ? kAlphaPattern : kPattern, c.w, c.h), false);
        MoviePlayer player;
        auto lock = std::make_shared<std::mutex>();
        ASSERT_TRUE(player.Open(Device(), path, c.alpha, lock, nullptr));
        const int texH = c.alpha ? c.h / 2 : c.h;
        ASSERT_EQ(player.GetWidth(), c.w);
        ASSERT_EQ(player.GetHeight(), texH);
        EXPECT_NEAR(player.GetStopTime(), 1.0, 0.01);
        EXPECT_EQ(player.GetFramesRendered(), 0); // opening does not start it
        ASSERT_TRUE(player.Run());
        ASSERT_TRUE(WaitFor([&] { return player.GetFramesRendered() > 0; }));
        // Unless the machine stalled long enough for the next frame to be due, this is frame 0.
        {
            std::lock_guard<std::mutex> g(*lock); // the decoder writes frames under this lock
            if (player.GetFramesRendered() == 1 && player.GetFramesDropped() == 0)
                ExpectFrame(player.GetTexture(), c.w, texH, 0, c.alpha);
        }
        ASSERT_TRUE(WaitFor([&] { return player.IsEnded(); }));
        long code = 0;
        ASSERT_TRUE(player.GetEvent(code));
        EXPECT_EQ(code, MoviePlayer::kEventComplete);
        EXPECT_FALSE(player.GetEvent(code));
        EXPECT_DOUBLE_EQ(player.GetCurrentPosition(), player.GetStopTime());
        ExpectFrame(player.GetTexture(), c.w, texH, 9, c.alpha);
        EXPECT_EQ(player.GetFramesRendered() + player.GetFramesDropped(), 10);
    }
}

TEST_F(MovieTest, SteppingWritesEveryFrameInTurnThenReportsTheEnd)
{
    struct Case {
        int w, h;
        bool alpha;
    } cases[] = {{66, 50, false}, {33, 25, false}, {30, 22, true}, {31, 23, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.alpha ? " alpha" : ""));
        const std::string path = MakeMovie(dir, "step" + std::to_string(c.w) + (c.alpha ? "a" : ""),
                                           Format(c.alpha ? kAlphaPattern : kPattern, c.w, c.h), false);
        MoviePlayer player;
        ASSERT_TRUE(player.Open(Device(), path, c.alpha, nullptr, nullptr));
        const int texH = c.alpha ? c.h / 2 : c.h;
        ASSERT_EQ(player.GetWidth(), c.w);
        ASSERT_EQ(player.GetHeight(), texH);
        const bool oddAlpha = c.alpha && c.h % 2 != 0;
        for (int frame = 0; frame < 10; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            ASSERT_TRUE(player.StepFrame());
            ExpectFrame(player.GetTexture(), c.w, texH, frame, c.alpha, oddAlpha ? 1 : 0, oddAlpha ? 5 : 0);
            EXPECT_NEAR(player.GetCurrentPosition(), frame / 10.0, 1e-6);
            long code = 0;
            EXPECT_FALSE(player.GetEvent(code));
        }
        EXPECT_EQ(player.GetFramesRendered(), 10);
        EXPECT_FALSE(player.StepFrame());
        EXPECT_TRUE(player.IsEnded());
        long code = 0;
        ASSERT_TRUE(player.GetEvent(code));
        EXPECT_EQ(code, MoviePlayer::kEventComplete);
        EXPECT_FALSE(player.StepFrame()); // the end is reported once
        EXPECT_FALSE(player.GetEvent(code));
        ExpectFrame(player.GetTexture(), c.w, texH, 9, c.alpha, oddAlpha ? 1 : 0, oddAlpha ? 5 : 0);
    }
}

TEST_F(MovieTest, SteppingHalfwayThenRunningPlaysOnFromThere)
{
    const std::string path = MakeMovie(dir, "stepthenrun", Format(kPattern, 32, 16), false);
    MoviePlayer player;
    ASSERT_TRUE(player.Open(Device(), path, false, nullptr, nullptr));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(player.StepFrame());
    ASSERT_TRUE(player.Run());
    EXPECT_FALSE(player.StepFrame()); // never while the decoding thread runs
    ASSERT_TRUE(WaitFor([&] { return player.IsEnded(); }));
    EXPECT_EQ(player.GetFramesRendered() + player.GetFramesDropped(), 10);
    ExpectFrame(player.GetTexture(), 32, 16, 9, false);
}

// The decoding thread rewrites the texture while the main thread draws it
// (the thread-sanitizer pass runs this too): every drawn frame is one whole
// movie frame, never the top of one and the bottom of the next.
TEST_F(MovieTest, FramesDrawnWhileTheMovieDecodesAreNeverTorn)
{
    const std::string path = MakeMovie(dir, "torn", Format(kPattern, kWidth, kHeight), false);
    Objects::MovieBoard board;
    board.Open(path.substr(0, path.size() - 4), false);
    ASSERT_NE(board.GetBoard(), nullptr);
    ASSERT_TRUE(board.Renderer().Player().Run());
    ASSERT_TRUE(board.WaitFirstFrame());
    int drawn = 0;
    std::vector<int> seen(10, 0);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!board.Renderer().Player().IsEnded() && std::chrono::steady_clock::now() < limit) {
        BeginFrame(0xFF000000u);
        board.Draw();
        const std::vector<uint32_t> px = EndFrame();
        ASSERT_EQ(px.size(), size_t(kWidth) * kHeight);
        const int frame = static_cast<int>(px[0] & 0xFF) / 20;
        ASSERT_LT(frame, 10);
        ++seen[frame];
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(px[size_t(y) * kWidth + x] & 0xFFFFFFu, Expected(x, y, frame) & 0xFFFFFFu)
                    << "pixel " << x << "," << y << " of drawn frame " << drawn;
        ++drawn;
    }
    EXPECT_TRUE(board.Renderer().Player().IsEnded());
    int distinct = 0;
    for (int n : seen)
        distinct += n > 0;
    EXPECT_GE(distinct, 2); // the picture moved while it was drawn
}

// The frame that pauses or closes a movie does not wait for its decoding
// thread, here held in the middle of a frame's copy by the lock a draw holds;
// the same file, opened again at once under the same lock, is a movie of its own.
TEST_F(MovieTest, PausingAndClosingAMovieWhoseDecoderIsHeldReturnAtOnceAndItOpensAgainClean)
{
    const std::string path = MakeMovie(dir, "held", Format(kPattern, 24, 16), false);
    auto lock = std::make_shared<std::mutex>();
    MoviePlayer player;
    ASSERT_TRUE(player.Open(Device(), path, false, lock, nullptr));
    const Platform::TexturePtr first = player.GetTexture();

    // The draw's hold ends once the close returned (or after 2 s without it).
    std::mutex closeLock;
    std::condition_variable closeSaid;
    bool closed = false;
    std::promise<void> holding;
    std::thread draw([&] {
        std::lock_guard<std::mutex> drawing(*lock);
        holding.set_value();
        std::unique_lock<std::mutex> g(closeLock);
        closeSaid.wait_for(g, std::chrono::seconds(2), [&] { return closed; });
    });
    holding.get_future().wait();
    ASSERT_TRUE(player.Run());
    // Frame 0 is due at once: long before this the thread waits for the lock.
    ASSERT_TRUE(WaitFor([&] { return player.GetCurrentPosition() >= 0.2; }));
    auto start = std::chrono::steady_clock::now();
    player.Pause();
    const auto pausing = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(player.IsRunning());
    start = std::chrono::steady_clock::now();
    player.Close();
    const auto closing = std::chrono::steady_clock::now() - start;
    {
        std::lock_guard<std::mutex> g(closeLock);
        closed = true;
    }
    closeSaid.notify_all();
    EXPECT_LT(pausing, std::chrono::milliseconds(500));
    EXPECT_LT(closing, std::chrono::milliseconds(500));
    EXPECT_FALSE(player.IsOpen());

    ASSERT_TRUE(player.Open(Device(), path, false, lock, nullptr));
    EXPECT_NE(player.GetTexture(), first);
    draw.join();
    // The old thread writes its frame into the old texture, and ends.
    Utility::RetiredThreads::JoinAll();
    EXPECT_EQ(Utility::RetiredThreads::Count(), 0);
    EXPECT_EQ(player.GetFramesRendered(), 0);
    ASSERT_TRUE(player.StepFrame());
    EXPECT_EQ(player.GetFramesRendered(), 1);
    ExpectFrame(player.GetTexture(), 24, 16, 0, false);
    long event = 0;
    EXPECT_FALSE(player.GetEvent(event));
    EXPECT_FALSE(player.IsEnded());
}

TEST_F(MovieTest, SeekingBackPlaysAgainFromTheStart)
{
    const std::string path = MakeMovie(dir, "seek", Format(kPattern, 32, 16), false);
    MoviePlayer player;
    ASSERT_TRUE(player.Open(Device(), path, false, nullptr, nullptr));
    ASSERT_TRUE(player.Run());
    ASSERT_TRUE(WaitFor([&] { return player.IsEnded(); }));
    EXPECT_TRUE(player.Run()); // a finished movie stays on its last frame
    EXPECT_TRUE(player.IsEnded());
    const int before = player.GetFramesRendered();
    ASSERT_TRUE(player.PutCurrentPosition(0.0));
    EXPECT_FALSE(player.IsEnded());
    EXPECT_LT(player.GetCurrentPosition(), 0.5);
    ASSERT_TRUE(WaitFor([&] { return player.IsEnded(); }));
    EXPECT_GT(player.GetFramesRendered(), before);
    ExpectFrame(player.GetTexture(), 32, 16, 9, false);
    // Stopping halfway keeps the position, and stopping twice is harmless.
    ASSERT_TRUE(player.PutCurrentPosition(0.0));
    player.Stop();
    player.Stop();
    EXPECT_FALSE(player.IsRunning());
    EXPECT_LT(player.GetCurrentPosition(), 1.0);
}

TEST_F(MovieTest, SoundPlaysThroughTheMixerAndAMuteOrStalledMixerDoesNotStopThePicture)
{
    const std::string path = MakeMovie(dir, "sound", Format(kPattern, 32, 16), true);
    for (bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "muted" : "audible");
        Platform::AudioMixer mixer(44100);
        MoviePlayer player;
        ASSERT_TRUE(player.Open(Device(), path, false, nullptr, &mixer));
        EXPECT_TRUE(player.HasAudio());
        EXPECT_FALSE(player.SetVolume(1));
        EXPECT_FALSE(player.SetVolume(-10001));
        ASSERT_TRUE(player.SetVolume(muted ? -10000 : 0));
        ASSERT_TRUE(player.Run());
        // Nobody pulls this mixer: the picture runs on the wall clock and still ends.
        ASSERT_TRUE(WaitFor([&] { return player.IsEnded(); }));
        ExpectFrame(player.GetTexture(), 32, 16, 9, false);
        EXPECT_EQ(mixer.PlayingCount(), muted ? 0 : 1);
        std::vector<int16_t> out(44100 * 2);
        mixer.Render(out.data(), 22050);
        int loud = 0;
        for (int16_t s : out)
            loud += std::abs(s) > 1000;
        if (muted)
            EXPECT_EQ(loud, 0);
        else
            EXPECT_GT(loud, 1000); // the 440 Hz tone
        player.Close();
        EXPECT_EQ(mixer.PlayingCount(), 0);
    }
}

TEST_F(MovieTest, BadFilesAreLoggedAndOpenNothing)
{
    const std::string good = MakeMovie(dir, "good", Format(kPattern, 32, 16), false);
    const std::string bytes = Testing::ReadFile(good);
    ASSERT_GT(bytes.size(), 400u);
    struct Case {
        std::string name;
        std::string content;
        bool exists;
    } cases[] = {
        {"missing", "", false},
        {"empty", "", true},
        {"header", bytes.substr(0, 64), true},
        {"text", "this is no movie at all\n", true},
        {"garbage", std::string(4096, '\x5a'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir.Path() / (c.name + ".dat")).string();
        if (c.exists)
            dir.Write(c.name + ".dat", c.content);
        log.Clear();
        MoviePlayer player;
        EXPECT_FALSE(player.Open(Device(), path, false, nullptr, nullptr));
        EXPECT_TRUE(log.Contains("ムービーファイルの読み込みに失敗しました。(" + path + ")"));
        EXPECT_FALSE(player.IsOpen());
        EXPECT_FALSE(player.Run());
        EXPECT_EQ(player.GetTexture(), nullptr);
    }
    // A file cut in the middle, or with garbage over its middle, opens on its
    // intact start, shows the frames before the damage and then counts as
    // ended with its event, by stepping and by playing alike.
    std::string garbled = bytes;
    for (size_t i = garbled.size() / 3; i < garbled.size() * 2 / 3; ++i)
        garbled[i] = static_cast<char>(i * 131 + 7);
    const struct Damaged {
        std::string path;
        int frames;
        long event;
    } damaged[] = {{dir.Write("cut.dat", bytes.substr(0, bytes.size() / 2)).string(), 3, MoviePlayer::kEventComplete},
                   {dir.Write("garbled.dat", garbled).string(), 2, MoviePlayer::kEventComplete}};
    for (const Damaged& d : damaged) {
        SCOPED_TRACE(d.path);
        MoviePlayer stepped;
        ASSERT_TRUE(stepped.Open(Device(), d.path, false, nullptr, nullptr));
        int steps = 0;
        while (stepped.StepFrame())
            ASSERT_LT(++steps, 1000);
        EXPECT_EQ(steps, d.frames);
        EXPECT_TRUE(stepped.IsEnded());
        long code = 0;
        EXPECT_TRUE(stepped.GetEvent(code));
        EXPECT_EQ(code, d.event);
        EXPECT_FALSE(stepped.GetEvent(code));

        MoviePlayer played;
        ASSERT_TRUE(played.Open(Device(), d.path, false, nullptr, nullptr));
        ASSERT_TRUE(played.Run());
        ASSERT_TRUE(WaitFor([&] { return played.IsEnded(); }));
        EXPECT_EQ(played.GetFramesRendered() + played.GetFramesDropped(), d.frames);
        EXPECT_TRUE(played.GetEvent(code));
        EXPECT_EQ(code, d.event);
    }
}

TEST_F(MovieTest, MovieBoardShowsTheMovieSilentlyAndLoops)
{
    const std::string path = MakeMovie(dir, "board", Format(kPattern, 40, 20), true);
    Objects::MovieBoard board;
    board.Finalize(); // never opened: nothing happens
    EXPECT_EQ(board.GetWidth(), 0);
    board.x = 7.9f;
    board.y = 3.2f;
    board.Open(path.substr(0, path.size() - 4), false);
    ASSERT_NE(board.GetBoard(), nullptr);
    EXPECT_EQ(board.GetWidth(), 40);
    EXPECT_EQ(board.GetHeight(), 20);
    EXPECT_EQ(board.GetBoard()->x, 7);
    EXPECT_EQ(board.GetBoard()->y, 3);
    EXPECT_EQ(board.Renderer().Player().GetVolume(), -10000);
    board.loop = 1;
    ASSERT_TRUE(board.Renderer().Player().Run());
    EXPECT_TRUE(board.WaitFirstFrame());
    ASSERT_TRUE(WaitFor([&] { return board.Renderer().Player().IsEnded(); }));
    board.Update();
    EXPECT_FALSE(board.Renderer().Player().IsEnded());
    EXPECT_LT(board.Renderer().Player().GetCurrentPosition(), 0.5);

    // The board draws the movie's texture.
    BeginFrame(0xFF000000u);
    board.GetBoard()->x = 0;
    board.GetBoard()->y = 0;
    board.Draw();
    const std::vector<uint32_t> px = EndFrame();
    EXPECT_EQ(At(px, 10, 10) & 0xFFFF00u, (Expected(10, 10, 0) & 0xFFFF00u));
    board.Finalize();
    EXPECT_EQ(board.GetBoard(), nullptr);
    EXPECT_EQ(manager->GetBoardCount(), 0u);
}

// A bare video stream states no length: it still plays at its frame rate,
// reports its end, and a looping board starts it again only once it has ended.
TEST_F(MovieTest, AMovieWithoutAStatedLengthPlaysAtItsPaceAndLoops)
{
    const std::string path = (dir.Path() / "bare.dat").string();
    const std::string cmd = "ffmpeg -v error -y -f lavfi -i \"" + Format(kPattern, 32, 16) +
                            "\" -c:v mpeg4 -q:v 2 -f m4v \"" + path + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    MoviePlayer player;
    ASSERT_TRUE(player.Open(Device(), path, false, nullptr, nullptr));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(player.Run());
    ASSERT_TRUE(WaitFor([&] { return player.IsEnded(); }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800));
    EXPECT_EQ(player.GetFramesRendered() + player.GetFramesDropped(), 10);
    EXPECT_GE(player.GetCurrentPosition(), 0.85);
    player.Close();

    Objects::MovieBoard board;
    board.Open(path.substr(0, path.size() - 4), false);
    ASSERT_NE(board.GetBoard(), nullptr);
    board.loop = 1;
    ASSERT_TRUE(board.Renderer().Player().Run());
    ASSERT_TRUE(board.WaitFirstFrame());
    for (int i = 0; i < 20; ++i) {
        board.Update(); // the length is unknown: nothing to compare the position with
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(board.Renderer().Player().GetCurrentPosition(), 0.15);
    ASSERT_TRUE(WaitFor([&] { return board.Renderer().Player().IsEnded(); }));
    board.Update();
    EXPECT_FALSE(board.Renderer().Player().IsEnded());
    EXPECT_LT(board.Renderer().Player().GetCurrentPosition(), 0.5);
}

TEST_F(MovieTest, TheFirstFrameWaitGivesUpOnAMovieThatShowsNothing)
{
    const std::string path = MakeMovie(dir, "idle", Format(kPattern, 16, 8), false);
    Objects::MovieBoard board;
    board.Open(path.substr(0, path.size() - 4), false);
    ASSERT_NE(board.GetBoard(), nullptr);
    // Never run: no frame will come.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(board.WaitFirstFrame());
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(Objects::MovieBoard::kFirstFrameTimeoutMs));
    EXPECT_LT(waited, std::chrono::milliseconds(Objects::MovieBoard::kFirstFrameTimeoutMs + 3000));
    EXPECT_TRUE(log.Contains("MovieBoard: wait first frame failed."));
}

TEST_F(MovieTest, AMissingMovieMakesNoBoardAndTheFirstFrameWaitReturnsAtOnce)
{
    Objects::MovieBoard board;
    const std::string path = (dir.Path() / "nothing").string();
    board.Open(path, false);
    EXPECT_EQ(board.GetBoard(), nullptr);
    EXPECT_TRUE(log.Contains("ムービーファイルの読み込みに失敗しました。(" + path + ".dat)"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(board.WaitFirstFrame());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    board.Update();
    board.Draw();
    board.Open("", false); // an empty name does nothing
    EXPECT_EQ(board.GetBoard(), nullptr);
}

} // namespace

namespace {

TEST_F(MovieTest, DemoMoviesOpenWithTheirSizesAndSound)
{
    const auto folder = Testing::GameDir() / "Resource" / "Movie";
    MoviePlayer logo;
    ASSERT_TRUE(logo.Open(Device(), (folder / "logo.dat").string(), false, nullptr, nullptr));
    EXPECT_EQ(logo.GetWidth(), 320);
    EXPECT_EQ(logo.GetHeight(), 180);
    EXPECT_TRUE(logo.HasAudio());
    MoviePlayer sparkle;
    ASSERT_TRUE(sparkle.Open(Device(), (folder / "sparkle.dat").string(), true, nullptr, nullptr));
    EXPECT_EQ(sparkle.GetWidth(), 160);
    EXPECT_EQ(sparkle.GetHeight(), 90);
    EXPECT_FALSE(sparkle.HasAudio());
}

// The threads of this process.
size_t ThreadCount()
{
    const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<size_t>(std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks)));
}

// Until the prefetch's worker has begun opening count files.
void WaitForOpens(const Platform::MoviePrefetch& prefetch, size_t count)
{
    ASSERT_TRUE(Testing::SpinUntil([&] { return prefetch.OpenCount() >= count; }));
}

TEST_F(MovieTest, AMovieOpenedAheadIsOpenedOnceAndPlaysAsIfOpenedThen)
{
    const std::string path = MakeMovie(dir, "ahead", Format(kPattern, 64, 48), false);
    Platform::MoviePrefetch prefetch;
    // No thread until a movie is named: a game that names none has none.
    const size_t threads = ThreadCount();
    EXPECT_EQ(prefetch.Take(path), nullptr);
    EXPECT_EQ(ThreadCount(), threads);
    prefetch.Prepare(path);
    EXPECT_EQ(ThreadCount(), threads + 1);
    prefetch.Prepare(path); // named twice, opened once
    WaitForOpens(prefetch, 1);
    // Taken while the worker may still be decoding the first frame: waited for.
    std::unique_ptr<Platform::MovieDecoder> decoder = prefetch.Take(path);
    ASSERT_NE(decoder, nullptr);
    EXPECT_TRUE(decoder->HasCurrent());
    EXPECT_EQ(prefetch.Take(path), nullptr); // handed over once
    EXPECT_EQ(prefetch.OpenCount(), 1u);

    MoviePlayer player;
    ASSERT_TRUE(player.Open(Device(), path, false, nullptr, nullptr, std::move(decoder)));
    EXPECT_NEAR(player.GetStopTime(), 1.0, 0.01);
    for (int frame = 0; frame < 10; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_TRUE(player.StepFrame());
        ExpectFrame(player.GetTexture(), 64, 48, frame, false);
        EXPECT_NEAR(player.GetCurrentPosition(), frame / 10.0, 1e-6);
    }
    EXPECT_FALSE(player.StepFrame());
    EXPECT_TRUE(player.IsEnded());
}

TEST_F(MovieTest, MoviesOpenedAheadAreBoundedAndABrokenOneIsOpenedAgainByItsPlayer)
{
    const std::string first = MakeMovie(dir, "first", Format(kPattern, 32, 24), false);
    const std::string second = MakeMovie(dir, "second", Format(kPattern, 32, 24), false);
    dir.Write("broken.dat", "this is no movie at all\n");
    const std::string broken = (dir.Path() / "broken.dat").string();
    {
        // Holding one: the first goes unused once the second is named.
        Platform::MoviePrefetch prefetch(1);
        prefetch.Prepare(first);
        WaitForOpens(prefetch, 1);
        prefetch.Prepare(second);
        WaitForOpens(prefetch, 2);
        EXPECT_NE(prefetch.Take(second), nullptr);
        EXPECT_EQ(prefetch.Take(first), nullptr);
        EXPECT_EQ(prefetch.Take((dir.Path() / "never.dat").string()), nullptr);
    }
    Platform::MoviePrefetch prefetch;
    prefetch.Prepare(broken);
    WaitForOpens(prefetch, 1);
    std::unique_ptr<Platform::MovieDecoder> none = prefetch.Take(broken);
    EXPECT_EQ(none, nullptr);
    // The player reports the file as it always has.
    MoviePlayer player;
    EXPECT_FALSE(player.Open(Device(), broken, false, nullptr, nullptr, std::move(none)));
    EXPECT_TRUE(log.Contains("ムービーファイルの読み込みに失敗しました。(" + broken + ")"));
}

// The engine's renderer takes a movie the graphics' prefetch opened ahead.
TEST_F(MovieTest, TheRendererTakesTheMovieTheEngineOpenedAhead)
{
    const std::string path = MakeMovie(dir, "engine", Format(kPattern, 64, 48), false);
    Platform::MoviePrefetch* prefetch = graphics->GetMoviePrefetch();
    ASSERT_NE(prefetch, nullptr);
    prefetch->Prepare(path);
    WaitForOpens(*prefetch, 1);
    Drawing::MovieRenderer renderer;
    ASSERT_TRUE(renderer.Open(Device(), path, false));
    EXPECT_EQ(prefetch->Take(path), nullptr); // the renderer has it
    EXPECT_EQ(prefetch->OpenCount(), 1u);
    EXPECT_EQ(renderer.frameWidth, 64);
    ASSERT_TRUE(renderer.Player().StepFrame());
    ExpectFrame(renderer.Player().GetTexture(), 64, 48, 0, false);
}

} // namespace
