// Loaded into the real program by the whole-program benchmarks
// (LD_PRELOAD): notes when the first picture reaches the window and how many
// presents the run made, in the file named by QV_PROBE_FILE. It wraps the SDL
// calls that show a picture and passes each on unchanged.
#include <dlfcn.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Rect;

namespace {

std::atomic<long> g_presents{0};

long long NowNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void Note(const char* what, long long value)
{
    const char* path = std::getenv("QV_PROBE_FILE");
    if (path == nullptr)
        return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s %lld\n", what, value);
        std::fclose(f);
    }
}

long long CpuMicroseconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec +
           usage.ru_stime.tv_usec;
}

void Presented()
{
    if (g_presents.fetch_add(1) == 0) {
        Note("first", NowNanoseconds());
        // What the start cost in processor time, apart from waiting: the
        // whole process, and the thread that presents.
        Note("first_cpu_us", CpuMicroseconds(RUSAGE_SELF));
        Note("first_thread_cpu_us", CpuMicroseconds(RUSAGE_THREAD));
    }
}

struct AtExit {
    ~AtExit() { Note("presents", g_presents.load()); }
} g_atExit;

template <class F>
F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

void SDL_RenderPresent(SDL_Renderer* renderer)
{
    static auto next = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    Presented();
    next(renderer);
}

int SDL_UpdateWindowSurface(SDL_Window* window)
{
    static auto next = Next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    Presented();
    return next(window);
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count)
{
    static auto next = Next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    Presented();
    return next(window, rects, count);
}

} // extern "C"
