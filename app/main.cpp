// The program: a thin entry point over the engine library. The game's own
// scenes are linked in beside it and register themselves by name.
//
// QUORVANE_TEST_FRAMES=N ends the game after N frames through the same
// confirmed quit a player takes (the state is saved, the window closes),
// so that tests can run the real program headless.
#include <cstdlib>

#include "app/QuorvaneApp.h"

int main(int, char**)
{
    CQuorvaneApp app;
    if (const char* frames = std::getenv("QUORVANE_TEST_FRAMES"))
        app.SetFrameLimit(std::strtol(frames, nullptr, 10));
    if (!app.InitInstance())
        return app.ExitInstance();
    return app.Run();
}
