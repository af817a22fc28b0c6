// The game's program entry.
#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::puts("Quillmoor: the engine core is built; the window and the game are not yet.");
    return 0;
}
