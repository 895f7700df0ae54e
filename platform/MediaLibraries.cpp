#include "platform/MediaLibraries.h"

#include <dlfcn.h>

#include <mutex>
#include <thread>

#include "debug/DebugManager.h"

namespace Platform {

namespace {

#define QV_STRINGIFY2(x) #x
#define QV_STRINGIFY(x) QV_STRINGIFY2(x)

// The libraries of the major versions the engine was built against, in the
// order their dependencies need (each brings its own in any case).
struct Library {
    const char* file;
    void* handle = nullptr;
};

} // namespace

// Owns the preload thread, which is joined before the program's statics go.
class MediaLoader {
public:
    ~MediaLoader()
    {
        if (m_preload.joinable())
            m_preload.join();
    }
    static MediaLoader& Instance()
    {
        static MediaLoader loader;
        return loader;
    }
    const MediaLibraries& Get()
    {
        std::call_once(m_once, [this] { m_libraries.Open(); });
        return m_libraries;
    }
    void Preload()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_preload.joinable())
            m_preload = std::thread([this] { Get(); });
    }

private:
    std::once_flag m_once;
    MediaLibraries m_libraries;
    std::mutex m_mutex;
    std::thread m_preload;
};

const MediaLibraries& MediaLibraries::Get() { return MediaLoader::Instance().Get(); }

void MediaLibraries::Preload() { MediaLoader::Instance().Preload(); }

void MediaLibraries::Open()
{
    Library avutil{"libavutil.so." QV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR)};
    Library swresample{"libswresample.so." QV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR)};
    Library swscale{"libswscale.so." QV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR)};
    Library avcodec{"libavcodec.so." QV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR)};
    Library avformat{"libavformat.so." QV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR)};
    for (Library* library : {&avutil, &swresample, &swscale, &avcodec, &avformat}) {
        // Kept open for the life of the program: decoders may be running on
        // other threads until its very end.
        library->handle = dlopen(library->file, RTLD_NOW | RTLD_LOCAL);
        if (library->handle == nullptr) {
            const char* why = dlerror();
            m_error = std::string(library->file) + ": " + (why != nullptr ? why : "not found");
            break;
        }
    }
    if (m_error.empty()) {
#define QV_MEDIA_LOOKUP(library, name)                                                                                 \
    name = reinterpret_cast<decltype(name)>(dlsym(library.handle, #name));                                            \
    if (name == nullptr && m_error.empty())                                                                            \
        m_error = std::string(library.file) + ": no " #name;
        QV_MEDIA_FUNCTIONS(QV_MEDIA_LOOKUP)
#undef QV_MEDIA_LOOKUP
    }
    if (!m_error.empty()) {
#define QV_MEDIA_CLEAR(library, name) name = nullptr;
        QV_MEDIA_FUNCTIONS(QV_MEDIA_CLEAR)
#undef QV_MEDIA_CLEAR
        Debug::DebugManager::LogF("Media: open FFmpeg failed.(%s)\n", m_error.c_str());
        return;
    }
    // FFmpeg's own messages would go to the terminal; failures are reported
    // by the engine where they happen.
    av_log_set_level(AV_LOG_QUIET);
    m_ok = true;
}

} // namespace Platform
