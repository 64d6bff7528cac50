#include <cstdio>

#include "engine/core/engine.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    sky::Engine engine;
    for (int i = 0; i < 10; ++i) engine.Tick(1.f / 60.f);
    std::printf("frames %llu\n", static_cast<unsigned long long>(sky::Time::frameCount()));
    return 0;
}
