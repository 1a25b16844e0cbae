// The floor under the idle figures: a process that only sleeps in poll,
// waking every 3 seconds as an idle online session does for its clock, and
// does nothing else. bench/online_call_idle.py measures it beside the
// program, so that what the wake-ups themselves cost on the machine can be
// told from what the program adds to them.
//
//     build/bench/wake_floor [seconds]
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    std::puts("ready");
    std::fflush(stdout);
    for (int slept = 0; slept < seconds; slept += 3) poll(nullptr, 0, 3000);
    return 0;
}
