#pragma once

#include <string>

namespace Platform {

// The nice value the threads of a frame ask for: about nine times the share
// of a core that a thread at the usual 0 gets when both want it.
constexpr int kFrameWorkNice = -10;

// Asks the scheduler to favour the calling thread, one whose work a frame is
// made of or waits for: the thread that updates and draws, the drawing's
// band threads, the script's parse worker and the picture decoder (a frame
// waits for the chunk or the picture they have in hand). A frame that costs
// a few milliseconds of processor time then takes about as long on the wall
// clock on a machine busy on every core, instead of sharing each core with
// whatever else runs there. Windows gives the foreground window's threads
// longer time slices on its own; here it is asked for. Threads the calling
// thread starts later begin at the usual priority, not at the raised one.
//
// Raising a priority takes the right to (root, CAP_SYS_NICE, or a nice limit
// that allows it): without it the thread stays as it was and the answer is
// false, with the system's reason in `whyNot`.
bool FavourFrameWork(std::string* whyNot = nullptr);

// The calling thread's nice value.
int CurrentThreadNice();

} // namespace Platform
