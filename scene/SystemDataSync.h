#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "data/SystemDataWriter.h"

namespace Scenes {

// Carries the player's system data to the save database while the game
// runs: the read marks of every page the reader leaves, at that page's end,
// and the system variables and named strings that changed (gallery unlocks,
// music heard, the last name given), at a page end or a second after the
// last look at the latest. The frame only collects what changed and hands
// it to the writer's thread. The shutdown still writes every table whole.
// Rows the file does not take (a full disk, a file made read-only) are kept
// and tried again at each look; the player is told once, by a banner, and
// again when they ask to quit while the rows are still unwritten.
class SystemDataSync {
public:
    static constexpr std::uint32_t kLookIntervalMs = 1000;
    // The banner "Adv/<name>.png" that tells the player their progress is
    // not being kept.
    static constexpr const char* kUnwrittenBanner = "systemdata_unwritten";

    // Takes the system variables as they are now as what the database
    // holds, and starts the writer on the save database. False when the
    // file cannot be opened (the shutdown then still stores everything).
    bool Start(const std::string& savePath, std::uint32_t now);
    // Once a frame with the engine's clock.
    void Update(std::uint32_t now);
    // Hands what changed to the writer now, whatever the time since the
    // last look ("save" in a script): the frame never waits for the disk.
    // False when no writer runs.
    bool LookNow(std::uint32_t now);
    // Waits until what was handed over is written (the tests, the bench).
    void Flush() { m_writer.Flush(); }
    // Waits for what was handed over and stops the writer.
    void Stop();
    bool IsRunning() const { return m_writer.IsRunning(); }
    // True while rows handed over could not be written.
    bool HasUnwritten() const { return m_writer.HasUnwritten(); }
    const IO::SystemDataWriter& GetWriter() const { return m_writer; }
    IO::SystemDataWriter& GetWriter() { return m_writer; }

private:
    void Look(std::uint32_t now);
    void Collect(IO::SystemDataWriter::Batch& batch);

    IO::SystemDataWriter m_writer;
    // The values as last handed over (or loaded).
    std::map<std::string, int> m_values;
    std::map<std::string, std::string> m_strings;
    std::uint32_t m_lastLook = 0;
    // The banner was queued for the failure that lasts now.
    bool m_told = false;
};

} // namespace Scenes
