// What a movie frame costs at the game size: decoding the next frame and
// writing it into the movie texture, as the decoding thread does for every
// frame shown. Figures: movie.decode_upload.ms (a 1024 x 576 H.264 movie),
// movie.decode_upload_alpha.ms (a 1024 x 1152 alpha movie: colour over
// transparency, combined into a 1024 x 576 texture).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>

#include "graphics/DirectXGraphics.h"
#include "platform/MoviePlayer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kW = 1024;
constexpr int kH = 576;

// The movies, made once by the ffmpeg program: moving test patterns, so the
// codec has real motion to decode, three seconds at 30 frames a second.
class Movies {
public:
    Movies()
    {
        m_root = fs::temp_directory_path() / ("qvbench-movie-" + std::to_string(getpid()));
        fs::create_directories(m_root);
        plain = Make("plain", "testsrc2=s=" + std::to_string(kW) + "x" + std::to_string(kH) + ":r=30:d=3");
        alpha = Make("alpha", "testsrc2=s=" + std::to_string(kW) + "x" + std::to_string(kH * 2) + ":r=30:d=3");
        graphics = std::make_unique<Drawing::DirectXGraphics>();
        if (!graphics->Initialize(nullptr, kW, kH))
            graphics.reset();
    }
    ~Movies()
    {
        graphics.reset();
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    std::string plain;
    std::string alpha;
    std::unique_ptr<Drawing::DirectXGraphics> graphics;

private:
    std::string Make(const std::string& name, const std::string& source)
    {
        const std::string path = (m_root / (name + ".dat")).string();
        const std::string cmd = "ffmpeg -v error -y -f lavfi -i \"" + source +
                                "\" -c:v libx264 -preset medium -pix_fmt yuv420p -f matroska \"" + path + "\"";
        return std::system(cmd.c_str()) == 0 ? path : std::string();
    }

    fs::path m_root;
};

Movies& GetMovies()
{
    static Movies movies;
    return movies;
}

void DecodeUpload(benchmark::State& state, bool alphaMovie)
{
    Movies& movies = GetMovies();
    const std::string& path = alphaMovie ? movies.alpha : movies.plain;
    if (path.empty() || movies.graphics == nullptr) {
        state.SkipWithError("the benchmark movie could not be made (is the ffmpeg program installed?)");
        return;
    }
    auto lock = std::make_shared<std::mutex>();
    Platform::MoviePlayer player;
    if (!player.Open(movies.graphics->GetDevice(), path, alphaMovie, lock, nullptr) || player.GetWidth() != kW ||
        player.GetHeight() != kH) {
        state.SkipWithError("the benchmark movie did not open at the game size");
        return;
    }
    for (auto _ : state) {
        if (!player.StepFrame()) {
            // Back to the start between passes; the seek is not a frame's cost.
            state.PauseTiming();
            player.PutCurrentPosition(0.0);
            state.ResumeTiming();
            player.StepFrame();
        }
    }
}

void DecodeUploadPlain(benchmark::State& state) { DecodeUpload(state, false); }
void DecodeUploadAlpha(benchmark::State& state) { DecodeUpload(state, true); }

} // namespace

BENCHMARK(DecodeUploadPlain)->Name("movie.decode_upload.ms")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DecodeUploadAlpha)->Name("movie.decode_upload_alpha.ms")->Unit(benchmark::kMillisecond)->UseRealTime();
