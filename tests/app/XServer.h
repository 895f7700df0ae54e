#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Testing {

// An X server of the test's own (Xvfb, on a display it finds free) and the
// few Xlib calls a window manager's kill needs, looked up at run time so that
// the tests link no Xlib. Display() is empty when either is missing.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& Display() const { return m_display; }
    // Waits (up to a minute) until a top-level window is shown, then
    // destroys every shown one, as a window manager's kill does; the number
    // destroyed.
    int DestroyShownWindows();
    // What the first shown top-level window shows: its size and its pixels
    // (0xRRGGBB, row by row). False while no window is shown.
    bool CaptureShownWindow(std::vector<uint32_t>& pixels, int& width, int& height);

private:
    void* m_xlib = nullptr;
    pid_t m_pid = -1;
    std::string m_display;
};

} // namespace Testing
