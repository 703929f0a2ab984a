// The progress line: drawn over itself with a carriage return, cleared
// with spaces, which every terminal understands.
#include "progress.h"

#include "platform.h"

using std::chrono::steady_clock;

void progress_start(progress* p, std::FILE* stream)
{
    p->terminal = is_terminal(stream) ? stream : nullptr;
    p->started = p->drawn = steady_clock::now();
    p->shown = 0;
}

void progress_show(progress* p, long done, long found)
{
    if (!p->terminal)
        return;
    steady_clock::time_point now = steady_clock::now();
    if (now - p->started < std::chrono::seconds(1) || now - p->drawn < std::chrono::milliseconds(100))
        return;
    p->drawn = now;
    int length = std::fprintf(p->terminal, "\rcfacts-table: %ld of %ld files", done, found);
    // A shorter line than the last leaves no characters of it behind.
    int width = length - 1;
    if (width < p->shown)
        std::fprintf(p->terminal, "%*s", p->shown - width, "");
    p->shown = width > p->shown ? width : p->shown;
    std::fflush(p->terminal);
}

void progress_clear(progress* p)
{
    if (!p->terminal || p->shown == 0)
        return;
    std::fprintf(p->terminal, "\r%*s\r", p->shown, "");
    std::fflush(p->terminal);
    p->shown = 0;
}
