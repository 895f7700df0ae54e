/*
 * Supplies the test support helpers: owned temporary folders, capture of logged messages, the demo
 * game folder and a linked copy that starts at another scene, a scoped save-folder override, and
 * pixel reads from textures and image files. DataHome owns a TempDir and points XDG_DATA_HOME at
 * it for its lifetime. LogCapture is registered as a sink with the debug manager from construction
 * to destruction, and a mutex guards its list so writes and reads from different threads do not
 * race. Pictures come out as tightly packed ARGB rows whatever the source's row pitch.
 */
#include "tests/support/TestSupport.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "audio/SoundManager.h"

namespace Testing {

TempDir::TempDir()
{
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    // Up to 100 names are tried, each with a fresh random number plus the attempt index.
    // create_directory reports false when the name already exists, so a collision just moves on;
    // when every attempt fails, the constructor throws.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("qvtest-" + std::to_string(rd()) + "-" + std::to_string(attempt));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("TempDir: cannot create a temporary folder");
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Owner permissions are added back to the folder first, so a test that made it read-only does
    // not stop remove_all. Errors go into ec and are ignored, so the destructor never throws.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path TempDir::Write(const std::string& relative, std::string_view bytes) const
{
    const auto path = m_path / relative;
    // Unlike the destructor, this has no error_code overload, so a parent that cannot be created
    // throws.
    std::filesystem::create_directories(path.parent_path());
    // trunc replaces any earlier file at the same path, and binary mode writes the bytes
    // unchanged.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

LogCapture::LogCapture() { Debug::DebugManager::AddSink(this); }
LogCapture::~LogCapture() { Debug::DebugManager::RemoveSink(this); }

void LogCapture::Write(std::string_view text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.emplace_back(text);
}

std::vector<std::string> LogCapture::Messages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

std::string LogCapture::All() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string all;
    for (const auto& m : m_messages)
        all += m;
    return all;
}

bool LogCapture::Contains(std::string_view fragment) const
{
    // The search runs over the concatenation, so a fragment that spans two consecutive messages
    // also matches.
    return All().find(fragment) != std::string::npos;
}

void LogCapture::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.clear();
}

std::filesystem::path GameDir()
{
    if (const char* env = std::getenv("QV_GAME_DIR"))
        return env;
    return BinaryDir() / "game";
}

std::filesystem::path GameStartingAt(const std::filesystem::path& into, const std::string& startScene)
{
    namespace fs = std::filesystem;
    const fs::path game = into / "game";
    fs::create_directories(game);
    // Each top-level entry of the game folder is mirrored into into/game. Folders become symbolic
    // links, files become hard links, and a file that cannot be linked is copied.
    for (const auto& entry : fs::directory_iterator(GameDir())) {
        const fs::path name = entry.path().filename();
        // The inverted copy is read first; without it the plain file is.
        if (name == "pf.dat" || name == "Preference.xml")
            continue;
        if (!entry.is_regular_file()) {
            fs::create_directory_symlink(entry.path(), game / name);
            continue;
        }
        // Files are linked hard: the program finds its game beside its own
        // file, which a symbolic link would resolve to the original folder.
        std::error_code error;
        fs::create_hard_link(entry.path(), game / name, error);
        if (error)
            fs::copy_file(entry.path(), game / name);
    }
    // The file is in code page 932; the element and the names are ASCII.
    std::string text = ReadFile(GameDir() / "Preference.xml");
    const std::string open = "<StartSceneName>", close = "</StartSceneName>";
    const size_t from = text.find(open);
    const size_t to = from == std::string::npos ? from : text.find(close, from);
    // The text between the tags is replaced only when both tags are found, the close tag after the
    // open one. The length replaced is to - from - 16, the open tag being 16 characters. Otherwise
    // the settings are written unchanged.
    if (to != std::string::npos)
        text.replace(from + open.size(), to - from - open.size(), startScene);
    // Preference.xml was skipped in the loop, so this is a fresh file of the folder's own and the
    // real game's settings stay untouched.
    std::ofstream(game / "Preference.xml", std::ios::binary) << text;
    return game;
}

std::filesystem::path SourceDir() { return QV_SOURCE_DIR; }

std::filesystem::path BinaryDir() { return QV_BINARY_DIR; }

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    // An unreadable file leaves nothing to stream, and the function answers an empty string, not
    // an error.
    ss << in.rdbuf();
    return ss.str();
}

std::unique_ptr<Audio::SoundManager> MakeManualSoundManager()
{
    Audio::SoundManager::Options options;
    options.clock = Audio::SoundManager::ClockMode::Manual;
    auto sound = std::make_unique<Audio::SoundManager>();
    sound->Initialize(options);
    return sound;
}

DataHome::DataHome()
{
    // Records whether the variable existed at all, so the destructor can unset it rather than set
    // a value that was never there.
    if (const char* previous = std::getenv("XDG_DATA_HOME")) {
        m_previous = previous;
        m_wasSet = true;
    }
    // m_dir is a member and is constructed before this body runs, so its folder already exists
    // here.
    setenv("XDG_DATA_HOME", m_dir.Str().c_str(), 1);
}

DataHome::~DataHome()
{
    if (m_wasSet)
        setenv("XDG_DATA_HOME", m_previous.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

Picture ReadPicture(const Platform::TexturePtr& texture)
{
    Picture out;
    Platform::LockedRect rect;
    // A null texture or a failed read-only lock answers a 0×0 picture with no pixels.
    if (texture == nullptr || texture->LockRect(rect, nullptr, Platform::RasterTexture::LockReadOnly) != Platform::GfxResult::Ok)
        return out;
    out.width = texture->Width();
    out.height = texture->Height();
    out.argb.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        // Rows are stepped by the lock's pitch, which may exceed width × 4, and copied into packed
        // rows. The texture is unlocked only after every row is read.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rect.bits) + static_cast<size_t>(y) * rect.pitch);
        std::copy(row, row + out.width, out.argb.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    }
    texture->UnlockRect();
    return out;
}

Picture ReadPictureFile(const std::filesystem::path& path)
{
    Picture out;
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (loaded == nullptr)
        return out;
    // Converting to ARGB8888 first makes any loaded format read as 0xAARRGGBB words. The loaded
    // surface is freed right away whether or not conversion succeeds.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (argb == nullptr)
        return out;
    out.width = argb->w;
    out.height = argb->h;
    out.argb.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        std::copy_n(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch),
                    out.width, out.argb.begin() + static_cast<ptrdiff_t>(y) * out.width);
    SDL_FreeSurface(argb);
    return out;
}

} // namespace Testing
