// The program: a thin entry point over the engine library. The game's own
// scenes are linked in beside it and register themselves by name.
#include <cstdio>

int main(int, char**)
{
    std::puts("quorvane: the engine's window comes with the application shell.");
    return 0;
}
