#pragma once

#include <cstdint>

namespace Times {

// The frame pacer. A frame is due when at least one interval has passed since
// the last due time; the due time then advances by one interval, or by two
// when two or more have passed, truncated to whole milliseconds. Lost time is
// never skipped: after a stall frames run back to back until the due time
// has caught up.
class FPSManager {
public:
    using Clock = uint32_t (*)();

    // The clock defaults to the engine's millisecond clock; tests inject one.
    explicit FPSManager(Clock clock = nullptr);
    virtual ~FPSManager() = default;

    // Interval := 1000 / gameFps, last due time := now. A rate of 0 or less
    // has no usable interval; the pacer then runs at 60 frames a second.
    void Arm(int gameFps);
    bool IsFrameDue();
    // Counts a finished frame for the measured rate.
    void CountFrame();

    // Milliseconds until the next frame is due (0 when it is due now); the
    // idle loop sleeps this long at most.
    uint32_t GetWaitMilliseconds() const;
    float GetInterval() const { return m_interval; }
    uint32_t GetLastDueTime() const { return m_lastDue; }
    // Frames counted during the last whole second.
    int GetMeasuredFps() const { return m_measuredFps; }

    static constexpr int FallbackFps = 60;
    // The rate the pacer really runs at for a settings rate: the fallback for
    // 0 or less.
    static int UsableFps(int gameFps) { return gameFps > 0 ? gameFps : FallbackFps; }

private:
    uint32_t Now() const;

    Clock m_clock;
    uint32_t m_lastDue = 0;
    float m_interval = 1000.0f / FallbackFps;
    uint32_t m_countStart = 0;
    int m_frameCount = 0;
    int m_measuredFps = 0;
};

} // namespace Times
