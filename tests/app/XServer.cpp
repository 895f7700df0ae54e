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
#include <vector>

extern char** environ;

namespace Testing {

XServer::XServer()
{
    m_xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (m_xlib == nullptr || !std::filesystem::exists("/usr/bin/Xvfb"))
        return;
    int fds[2];
    if (pipe(fds) != 0)
        return;
    std::string path = "/usr/bin/Xvfb";
    std::vector<std::string> args = {path, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                                     "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const bool spawned = posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // The server writes its display number once it takes connections.
    std::string number;
    char c = 0;
    while (spawned && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty())
        m_display = ":" + number;
}

XServer::~XServer()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_xlib != nullptr)
        dlclose(m_xlib);
}

int XServer::DestroyShownWindows()
{
    if (m_display.empty())
        return 0;
    auto open = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(m_xlib, "XOpenDisplay"));
    auto root = reinterpret_cast<decltype(&XDefaultRootWindow)>(dlsym(m_xlib, "XDefaultRootWindow"));
    auto tree = reinterpret_cast<decltype(&XQueryTree)>(dlsym(m_xlib, "XQueryTree"));
    auto attributes = reinterpret_cast<decltype(&XGetWindowAttributes)>(dlsym(m_xlib, "XGetWindowAttributes"));
    auto destroy = reinterpret_cast<decltype(&XDestroyWindow)>(dlsym(m_xlib, "XDestroyWindow"));
    auto sync = reinterpret_cast<decltype(&XSync)>(dlsym(m_xlib, "XSync"));
    auto release = reinterpret_cast<decltype(&XFree)>(dlsym(m_xlib, "XFree"));
    auto close = reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(m_xlib, "XCloseDisplay"));
    if (!open || !root || !tree || !attributes || !destroy || !sync || !release || !close)
        return 0;
    ::Display* display = open(m_display.c_str());
    if (display == nullptr)
        return 0;
    int destroyed = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (destroyed == 0 && std::chrono::steady_clock::now() < end) {
        Window top = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (tree(display, root(display), &top, &parent, &children, &count) != 0) {
            for (unsigned int i = 0; i < count; ++i) {
                XWindowAttributes shown{};
                if (attributes(display, children[i], &shown) != 0 && shown.map_state == IsViewable) {
                    destroy(display, children[i]);
                    ++destroyed;
                }
            }
            if (children != nullptr)
                release(children);
        }
        sync(display, False);
        if (destroyed == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    close(display);
    return destroyed;
}

bool XServer::CaptureShownWindow(std::vector<uint32_t>& pixels, int& width, int& height)
{
    if (m_display.empty())
        return false;
    auto open = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(m_xlib, "XOpenDisplay"));
    auto root = reinterpret_cast<decltype(&XDefaultRootWindow)>(dlsym(m_xlib, "XDefaultRootWindow"));
    auto tree = reinterpret_cast<decltype(&XQueryTree)>(dlsym(m_xlib, "XQueryTree"));
    auto attributes = reinterpret_cast<decltype(&XGetWindowAttributes)>(dlsym(m_xlib, "XGetWindowAttributes"));
    auto image = reinterpret_cast<decltype(&XGetImage)>(dlsym(m_xlib, "XGetImage"));
    auto release = reinterpret_cast<decltype(&XFree)>(dlsym(m_xlib, "XFree"));
    auto close = reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(m_xlib, "XCloseDisplay"));
    if (!open || !root || !tree || !attributes || !image || !release || !close)
        return false;
    ::Display* display = open(m_display.c_str());
    if (display == nullptr)
        return false;
    bool captured = false;
    Window top = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (tree(display, root(display), &top, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count && !captured; ++i) {
            XWindowAttributes shown{};
            if (attributes(display, children[i], &shown) == 0 || shown.map_state != IsViewable)
                continue;
            XImage* picture = image(display, children[i], 0, 0, static_cast<unsigned>(shown.width),
                                    static_cast<unsigned>(shown.height), AllPlanes, ZPixmap);
            if (picture == nullptr)
                continue;
            // The test server's screen is 24-bit TrueColor: 32 bits a pixel.
            if (picture->bits_per_pixel == 32) {
                width = shown.width;
                height = shown.height;
                pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                            *reinterpret_cast<const uint32_t*>(picture->data + y * picture->bytes_per_line + x * 4) &
                            0xFFFFFFu;
                captured = true;
            }
            picture->f.destroy_image(picture);
        }
        if (children != nullptr)
            release(children);
    }
    close(display);
    return captured;
}

} // namespace Testing
