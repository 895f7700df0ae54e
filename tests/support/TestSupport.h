#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "data/ByteBuffer.h"
#include "data/InvertedStorage.h"
#include "debug/DebugManager.h"
#include "platform/RasterTexture.h"

namespace Audio {
class SoundManager;
}

namespace Testing {

// Spins, yielding and never sleeping, until done() holds or ten seconds
// pass; answers done(), for the test to assert on. For a worker thread's
// progress.
template <class Done>
bool SpinUntil(Done done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    return done();
}

// A fresh folder below the system temporary folder, removed with everything in
// it when the object goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string Str() const { return m_path.string(); }
    // Writes a file below the folder (creating parent folders) and returns its path.
    std::filesystem::path Write(const std::string& relative, std::string_view bytes) const;

private:
    std::filesystem::path m_path;
};

// A save folder of the test's own while it lives: $XDG_DATA_HOME points into
// a fresh temporary folder, so that what the engine stores at shutdown never
// reaches other tests; the previous value comes back afterwards.
class DataHome {
public:
    DataHome();
    ~DataHome();
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

    const std::filesystem::path& Path() const { return m_dir.Path(); }

private:
    TempDir m_dir;
    std::string m_previous;
    bool m_wasSet = false;
};

// Collects every message logged while it lives.
class LogCapture : public Debug::ILogSink {
public:
    LogCapture();
    ~LogCapture() override;

    void Write(std::string_view text) override;
    std::vector<std::string> Messages() const;
    std::string All() const;
    bool Contains(std::string_view fragment) const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_messages;
};

// An engine clock for Platform::SetClockSource that moves only when a test
// sets `now`.
struct ManualClock {
    static inline uint32_t now = 0;
    static uint32_t Read() { return now; }
};

// The bytes of a text, as the file readers take them.
inline IO::ByteBuffer Bytes(std::string_view text) { return IO::ByteBuffer(text.begin(), text.end()); }
// Bytes as the game's inverted storage holds them.
inline std::string Inverted(std::string bytes)
{
    IO::InvertBytes(bytes);
    return bytes;
}

// The assembled demo game folder (the build's game/ folder).
std::filesystem::path GameDir();
// The demo game as a folder of links into GameDir() whose settings start at
// another scene (the demo starts at its logo): made inside `into`, returned.
// The program in it reads this folder's settings.
std::filesystem::path GameStartingAt(const std::filesystem::path& into, const std::string& startScene);
// The source tree's root.
std::filesystem::path SourceDir();
// The build folder (fixtures compiled at build time, the test homes).
std::filesystem::path BinaryDir();
// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// An initialised sound manager whose sound time follows the engine clock and
// advances only when Pump is called.
std::unique_ptr<Audio::SoundManager> MakeManualSoundManager();

// Every pixel of a texture, ARGB, row by row; empty when it cannot be read.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
    uint32_t Rgb(int x, int y) const { return At(x, y) & 0x00FFFFFFu; }
};
Picture ReadPicture(const Platform::TexturePtr& texture);
// A picture file (a demo picture the build drew), as 0xAARRGGBB; empty when
// it cannot be read.
Picture ReadPictureFile(const std::filesystem::path& path);

} // namespace Testing
