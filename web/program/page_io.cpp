// The page's ways in: the program reads its input and writes its output
// through functions that the worker hands to the module when it makes it
// (cfacts_input, cfacts_input_wait, cfacts_output, cfacts_report_starts,
// and cfacts_figures for a table of many files),
// over C streams of its own, so that nothing depends on how emscripten
// keeps files.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include <emscripten.h>

#include "cfacts.h"
#include "explain.h"
#include "figures.h"

// At most room bytes of the input into to: fewer when a piece ends, 0 at
// its end, -1 when a piece could not be read, -2 when the piece it needs
// has not come yet.
EM_JS(int, take_input, (char* to, int room), {
    const bytes = Module.cfacts_input(room);
    if (bytes === undefined)
        return -2;
    if (!bytes)
        return -1;
    HEAPU8.set(bytes, to >>> 0);
    return bytes.length;
});

// Sleeps until the piece the program needs has come: Asyncify unwinds the
// program and winds it up again then.
EM_ASYNC_JS(void, wait_for_input, (), { await Module.cfacts_input_wait(); });

EM_JS(void, give_output, (const char* bytes, int length), {
    Module.cfacts_output(HEAPU8.subarray(bytes >>> 0, (bytes >>> 0) + length));
});

EM_JS(void, tell_report_starts, (), { Module.cfacts_report_starts(); });

// The report's figures as numbers, for the page's table of many files.
EM_JS(void, give_figures, (const int* values, int count), {
    Module.cfacts_figures(Array.from(HEAP32.subarray(values >>> 2, (values >>> 2) + count)));
});

namespace {

ssize_t read_input(void*, char* to, std::size_t room)
{
    int got;
    while ((got = take_input(to, room > 1 << 30 ? 1 << 30 : static_cast<int>(room))) == -2)
        wait_for_input();
    if (got < 0)
        errno = EIO;
    return got;
}

ssize_t write_output(void*, const char* bytes, std::size_t length)
{
    give_output(bytes, static_cast<int>(length));
    return static_cast<ssize_t>(length);
}

// Unbuffered: the reader reads in blocks of its own, and every read then
// goes straight to the page.
std::FILE* input()
{
    std::FILE* in = fopencookie(nullptr, "rb", {read_input, nullptr, nullptr, nullptr});
    if (in)
        std::setvbuf(in, nullptr, _IONBF, 0);
    return in;
}

std::FILE* output() { return fopencookie(nullptr, "wb", {nullptr, write_output, nullptr, nullptr}); }

// Writes nothing anywhere: the explanation's echo.
std::FILE* nowhere() { return fopencookie(nullptr, "wb", {nullptr, nullptr, nullptr, nullptr}); }

bool opened(std::initializer_list<std::FILE*> streams)
{
    for (std::FILE* stream : streams)
        if (!stream) {
            std::perror("cfacts: cannot start");
            return false;
        }
    return true;
}

// The program, as the console runs it, on the page's input; then, when
// asked, every figure its report shows, in the report's order, each as the
// program works it out: a balance is more opened than closed, 0 when the
// report says "perfectly closed"; a function line left out is its counter,
// 0; the int variables are below 0 where "no int variables used" hides that.
int run_program(bool with_figures)
{
    static s2 table[table_entries];
    static tally t;
    std::FILE* in = input();
    std::FILE* out = output();
    if (!opened({in, out}))
        return 1;
    read_lines(in, out, table, &t.lines);
    tell_report_starts();
    chk_tally(table, &t);
    print_report(&t, out);
    std::fclose(in);
    if (std::fclose(out) != 0)
        return 1;
    if (with_figures) {
        int figures[report_figures];
        for (int k = 0; k < report_figures; ++k)
            figures[k] = figure_value(&t, static_cast<figure_id>(k));
        give_figures(figures, report_figures);
    }
    return 0;
}

}  // namespace

extern "C" int cfacts_run() { return run_program(false); }

// One file of many: the same run, and its figures for the table.
extern "C" int cfacts_run_figures() { return run_program(true); }

// Why the report says what it says, on the same input.
extern "C" int cfacts_explain()
{
    std::FILE* in = input();
    std::FILE* out = output();
    std::FILE* echo = nowhere();
    if (!opened({in, out, echo}))
        return 1;
    reading_end end = explain(in, echo, out, 1ull << 28);
    if (end.read_error)
        std::fprintf(stderr, "cfacts: cannot read: %s\n", std::strerror(end.read_error));
    std::fclose(echo);
    std::fclose(in);
    return std::fclose(out) == 0 && !end.read_error ? 0 : 1;
}
