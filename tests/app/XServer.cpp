// Compiled on its own: Xlib's header defines macros (None, Status, Bool)
// that no other test may see.
#include "tests/app/XServer.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

// The spawned server receives this process's environment through posix_spawn.
extern char** environ;

namespace Testing {

// If libX11 or the Xvfb binary is missing, or the pipe or spawn fails, the constructor returns
// with m_display empty. DestroyShownWindows and CaptureShownWindow then return 0 or false without
// touching X.
XServer::XServer()
{
    // RTLD_LOCAL keeps Xlib's symbols out of the global lookup, so the tests reach Xlib only
    // through the dlsym pointers in XlibCalls.
    m_xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (m_xlib == nullptr || !std::filesystem::exists("/usr/bin/Xvfb"))
        return;
    int fds[2];
    if (pipe(fds) != 0)
        return;
    std::string path = "/usr/bin/Xvfb";
    // -displayfd makes the server write its chosen display number to the pipe's write end, so no
    // fixed display number is needed.
    std::vector<std::string> args = {path, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                                     "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server's stderr (fd 2) is reopened on /dev/null so its log stays out of the test output.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const bool spawned = posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its own write end so that the read below sees end of file if the server
    // exits without writing, instead of waiting on a pipe this process still holds open.
    close(fds[1]);
    // The server writes its display number once it takes connections.
    std::string number;
    char c = 0;
    // The number is read one byte at a time up to the newline; "1\n" gives "1" and a display of
    // ":1". If the spawn failed, nothing is read.
    while (spawned && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty())
        m_display = ":" + number;
}

XServer::~XServer()
{
    // The server is sent SIGTERM and then reaped, so no zombie process outlives the test.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_xlib != nullptr)
        dlclose(m_xlib);
}

namespace {

// A window listed a moment ago may be gone when it is asked about (the
// program makes and destroys windows as it starts): that is no failure of
// the test, whose Xlib would otherwise end the process.
int IgnoreXError(::Display*, XErrorEvent*) { return 0; }

// The few Xlib calls the tests make, looked up in the loaded library.
struct XlibCalls {
    // Each pointer stays null until dlsym finds its symbol, and Ok() needs every one of them.
    decltype(&XOpenDisplay) open = nullptr;
    decltype(&XDefaultRootWindow) root = nullptr;
    decltype(&XQueryTree) tree = nullptr;
    decltype(&XGetWindowAttributes) attributes = nullptr;
    decltype(&XDestroyWindow) destroy = nullptr;
    decltype(&XGetImage) image = nullptr;
    decltype(&XSync) sync = nullptr;
    decltype(&XFree) release = nullptr;
    decltype(&XCloseDisplay) close = nullptr;
    decltype(&XSetErrorHandler) setErrorHandler = nullptr;

    explicit XlibCalls(void* xlib)
    {
        // With no library, every pointer stays null, so Ok() is false and both public calls give
        // up.
        if (xlib == nullptr)
            return;
        open = reinterpret_cast<decltype(open)>(dlsym(xlib, "XOpenDisplay"));
        root = reinterpret_cast<decltype(root)>(dlsym(xlib, "XDefaultRootWindow"));
        tree = reinterpret_cast<decltype(tree)>(dlsym(xlib, "XQueryTree"));
        attributes = reinterpret_cast<decltype(attributes)>(dlsym(xlib, "XGetWindowAttributes"));
        destroy = reinterpret_cast<decltype(destroy)>(dlsym(xlib, "XDestroyWindow"));
        image = reinterpret_cast<decltype(image)>(dlsym(xlib, "XGetImage"));
        sync = reinterpret_cast<decltype(sync)>(dlsym(xlib, "XSync"));
        release = reinterpret_cast<decltype(release)>(dlsym(xlib, "XFree"));
        close = reinterpret_cast<decltype(close)>(dlsym(xlib, "XCloseDisplay"));
        setErrorHandler = reinterpret_cast<decltype(setErrorHandler)>(dlsym(xlib, "XSetErrorHandler"));
    }
    bool Ok() const
    {
        return open && root && tree && attributes && destroy && image && sync && release && close && setErrorHandler;
    }

    // The shown top-level windows with their attributes.
    std::vector<std::pair<Window, XWindowAttributes>> ShownWindows(::Display* display) const
    {
        std::vector<std::pair<Window, XWindowAttributes>> shown;
        Window top = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        // Only the root's direct children are examined. A failed XQueryTree gives an empty list.
        if (tree(display, root(display), &top, &parent, &children, &count) == 0)
            return shown;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes state{};
            // XGetWindowAttributes returns nonzero on success. A child destroyed since the tree
            // query fails this check and is skipped, since IgnoreXError swallows the error.
            if (attributes(display, children[i], &state) != 0 && state.map_state == IsViewable)
                shown.emplace_back(children[i], state);
        }
        // XQueryTree allocates the children array, and it is released with XFree.
        if (children != nullptr)
            release(children);
        return shown;
    }
};

} // namespace

int XServer::DestroyShownWindows()
{
    const XlibCalls x(m_xlib);
    if (m_display.empty() || !x.Ok())
        return 0;
    ::Display* display = x.open(m_display.c_str());
    if (display == nullptr)
        return 0;
    // The previous handler is kept and restored after the display is closed, so this handler
    // covers only this connection's calls.
    const auto previous = x.setErrorHandler(IgnoreXError);
    int destroyed = 0;
    // The loop polls every 20 ms for up to 60 seconds until a pass finds at least one shown
    // window. It destroys every window in that pass and returns their count, or 0 on timeout.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (destroyed == 0 && std::chrono::steady_clock::now() < end) {
        for (const auto& [window, state] : x.ShownWindows(display)) {
            x.destroy(display, window);
            ++destroyed;
        }
        // Passing False to XSync flushes the destroy requests and waits for the server without
        // discarding queued events.
        x.sync(display, False);
        if (destroyed == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    x.close(display);
    x.setErrorHandler(previous);
    return destroyed;
}

bool XServer::CaptureShownWindow(std::vector<uint32_t>& pixels, int& width, int& height)
{
    const XlibCalls x(m_xlib);
    if (m_display.empty() || !x.Ok())
        return false;
    ::Display* display = x.open(m_display.c_str());
    if (display == nullptr)
        return false;
    const auto previous = x.setErrorHandler(IgnoreXError);
    bool captured = false;
    for (const auto& [window, state] : x.ShownWindows(display)) {
        // The first shown window whose image is 32 bits a pixel is captured. Windows with any
        // other depth are freed and skipped.
        XImage* picture = x.image(display, window, 0, 0, static_cast<unsigned>(state.width),
                                  static_cast<unsigned>(state.height), AllPlanes, ZPixmap);
        if (picture == nullptr)
            continue;
        // The test server's screen is 24-bit TrueColor: 32 bits a pixel.
        if (picture->bits_per_pixel == 32) {
            width = state.width;
            height = state.height;
            // Pixels are stored row by row, so pixel (x, y) sits at y * width + x.
            pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
            for (int y = 0; y < height; ++y)
                for (int px = 0; px < width; ++px)
                    pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(px)] =
                        *reinterpret_cast<const uint32_t*>(picture->data + y * picture->bytes_per_line + px * 4) &
                        0xFFFFFFu;
            captured = true;
        }
        // Each fetched image is freed whether or not it was captured.
        picture->f.destroy_image(picture);
        if (captured)
            break;
    }
    x.close(display);
    x.setErrorHandler(previous);
    return captured;
}

} // namespace Testing
