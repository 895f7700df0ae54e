#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace Scenario {

// Reads a story's head ahead while a screen that may start it waits for the
// player (the title, the name entry): nothing else reads a script before a
// new game opens it, so its first frame would open the first song itself.
// The script's first chunk is read ahead as a jump's landing is, by the same
// read-ahead: its songs and sounds opened into the sound manager's
// read-ahead, its pictures handed to the picture cache's worker, its movies
// to theirs. The first frame then takes what it needs from there. What the
// player never starts (a load, the settings) waits in those bounded stores
// as every other read-ahead does, until newer reads push it out.
//
// The reading runs on a thread of its own, owned here and joined when the
// owner goes; it reads only files and hands what it opened to the stores,
// which outlive every screen.
class HeadReadAhead {
public:
    HeadReadAhead() = default;
    ~HeadReadAhead();
    HeadReadAhead(const HeadReadAhead&) = delete;
    HeadReadAhead& operator=(const HeadReadAhead&) = delete;

    // Starts reading the head of `scriptName`, once; what the read-ahead
    // needs of the game is taken here, on the main thread. Nothing for an
    // empty name, or when no thread can start (the first frame then opens
    // what it plays, as without this).
    void Start(const std::string& scriptName);
    // Whether the head has been read and handed over.
    bool IsDone() const { return m_done.load(); }

private:
    std::thread m_thread;
    std::atomic<bool> m_done{false};
};

} // namespace Scenario
