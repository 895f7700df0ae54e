#pragma once

namespace Audio::TestPoints {

// Places where a test stops a sound's thread on purpose, to make a race
// happen at the one instant it needs. Each is an empty function the compiler
// keeps out of line (it is weak): the engine pays a call that returns at
// once, and a test program that defines the same function replaces it when
// it is linked.

// On a decoding thread, after a block is filled in and before it is
// published to the mixer.
void BlockFilled();
// In the check whether a sound has stopped, between reading whether its
// buffer plays and reading whether its intro has handed over.
void PlayingFlagRead();

} // namespace Audio::TestPoints
