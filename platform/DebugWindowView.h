#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "util/Point.h"

namespace Platform {

// What the debug window shows. The engine fills it; the view writes the
// player's watch selections back into it.
struct DebugWindowModel {
    static constexpr int WatchCount = 3;

    std::string log;
    bool logChanged = false; // scroll to the end on the next draw
    std::string scriptFile;
    std::string scriptLine;
    std::vector<std::string> globalNames; // sorted
    std::vector<std::string> localNames;  // sorted
    std::array<int, WatchCount> globalSelected{-1, -1, -1};
    std::array<int, WatchCount> localSelected{-1, -1, -1};
    std::array<std::string, WatchCount> globalValues;
    std::array<std::string, WatchCount> localValues;
};

// What the player did in the debug window during one draw.
struct DebugWindowActions {
    bool clearLog = false;
    bool close = false; // Escape
};

// The developer's debug window: a utility window off the taskbar, drawn with
// Dear ImGui through SDL's renderer, with a Japanese font so that its labels
// and the logged texts show.
class DebugWindowView {
public:
    DebugWindowView();
    ~DebugWindowView();
    DebugWindowView(const DebugWindowView&) = delete;
    DebugWindowView& operator=(const DebugWindowView&) = delete;

    // Creates the window with its top-left corner at `topLeft` (screen
    // coordinates) and shows it. False when it cannot be created.
    bool Create(const std::string& title, Utility::Point topLeft);
    void Destroy();
    bool IsCreated() const;
    uint32_t GetWindowId() const;

    // Draws the model and reports what the player did.
    DebugWindowActions Render(DebugWindowModel& model);

    static constexpr Utility::Size ClientSize{480, 400};

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Platform
