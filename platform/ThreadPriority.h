#pragma once

#include <string>

namespace Platform {

// The nice values the threads of a frame ask for. Drawing: about nine times
// the share of a core that a thread at the usual 0 gets when both want it.
// Serving: three times that share, and a third of the drawing's, so a
// worker the frame has woken takes the drawing thread's core only rarely.
constexpr int kFrameWorkNice = -10;
constexpr int kServingNice = -5;

// What a thread does for the frames.
enum class FrameWork {
    // Updates and draws them, or draws a band of one.
    Drawing,
    // Does work a frame may wait for: the script's parse worker and the
    // picture decoder (the chunk or picture in their hands), a sound's or a
    // movie's decoder (closing the sound or the movie joins it), the sound
    // timer (its tick holds the lock the frame's sound calls take). Favoured over other programs
    // too, but less than the drawing.
    Serving,
};

// Asks the scheduler to favour the calling thread, whose work a frame is
// made of or waits for. A frame that costs a few milliseconds of processor
// time then takes about as long on the wall clock on a machine busy on
// every core, instead of sharing each core with whatever else runs there.
// Windows gives the foreground window's threads longer time slices on its
// own; here it is asked for. Threads the calling thread starts later begin
// at the usual nice value, not at the raised one.
//
// Raising a priority takes the right to (root, CAP_SYS_NICE, or a nice limit
// that allows it): without it the thread stays as it was and the answer is
// false, with the system's reason in `whyNot`.
bool FavourFrameWork(FrameWork work, std::string* whyNot = nullptr);

// The calling thread's nice value.
int CurrentThreadNice();

} // namespace Platform
