#pragma once

#include <atomic>
#include <memory>
#include <thread>

namespace Utility {

// Threads that were told to end and that nobody waits for on a frame. A
// thread's end is not free: it must be given a core to return (a time slice
// away on a busy machine), and its owner's join would hold the frame for
// that. So an owner that goes (a scenario scene's script reader) hands its
// told-to-end thread over here with the flag the thread sets as its last
// step, once it reads nothing of its owner any more. A thread is joined by
// the first hand-over that finds its flag set, and every one that is left
// by JoinAll, which the shutdown calls before the archives and the files go
// (and, for a program that never shuts down the engine, at exit).
class RetiredThreads {
public:
    using EndFlag = std::shared_ptr<std::atomic<bool>>;

    static void Retire(std::thread thread, EndFlag ended);
    // Joins the threads whose flag is set; waits for none that is still
    // ending.
    static void JoinEnded();
    static void JoinAll();
    // Threads handed over and not yet joined (tests).
    static int Count();
};

} // namespace Utility
