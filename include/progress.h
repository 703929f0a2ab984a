// A line on a terminal that says how far a long run has got.
#ifndef CFACTS_PROGRESS_H
#define CFACTS_PROGRESS_H

#include <chrono>
#include <cstdio>

struct progress {
    std::FILE* terminal;  // null: nothing is ever shown
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point drawn;
    int shown;  // characters on the line now
};

// Shows progress on stream only when it is a terminal.
void progress_start(progress* p, std::FILE* stream);

// Once the run has taken a second, shows "files done of found", at most ten
// times a second.
void progress_show(progress* p, long done, long found);

// Takes the line away, if shown.
void progress_clear(progress* p);

#endif
