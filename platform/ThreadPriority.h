#pragma once

namespace Platform {

// Lets the calling thread give way to the others of the process: background
// work (decoding ahead of playback) that is many times faster than it needs
// to be, and must never keep the frame, the sound timer or the mixer from a
// lock they wait for on a machine with few cores. False when the system
// refused; the thread then runs as before.
bool LowerCurrentThreadPriority();

} // namespace Platform
