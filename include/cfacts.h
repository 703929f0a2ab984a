// Shared declarations of cfacts: the line table, the tally and the three jobs.
#ifndef CFACTS_H
#define CFACTS_H

#include <cstddef>
#include <cstdio>

constexpr int table_entries = 1000;  // lines stored; later ones are counted and echoed only
constexpr int text_size = 1000;      // bytes per stored line, its NUL included
constexpr int window_entries = 500;  // entries the scanner examines

// One stored line. An entry the reader filled is never both empty and NUL
// behind its NUL, as an entry no line filled is.
struct s2 {
    char text[text_size];
    int length;  // bytes of text before its NUL
};

// Every figure of the report. All start at 0.
struct tally {
    int lines;
    int void_functions;
    int int_functions;
    int float_functions;
    int printf_calls;
    int scanf_calls;
    int fscanf_calls;
    int fgets_calls;
    int fputs_calls;
    int puts_calls;
    int gets_calls;
    int curly_balance;
    int curve_balance;
    int long_balance;
    int float_declared;
    int int_declared;
    int char_declared;
};

// Reads "test program1.cpp" from the current directory into table, echoing
// every accepted line to standard output. Exits with status 1, after a
// message on standard error, when the file cannot be opened or read, when
// standard output is that same file, or when a write fails.
void file_reading(s2* table, int* lines);

// How a reading ended: the errno of the read of the input that failed and
// of the write of the echo that failed, each 0 when none did; whether the
// input held a NUL byte, from which on the reader passes over its line; and
// how many lines it dropped as their second character is a space.
struct reading_end {
    int read_error;
    int write_error;
    bool held_nul = false;
    unsigned long long dropped_for_space = 0;
};

// The same work on an open stream, echoing to out, line by line when out is
// a terminal. *lines must be 0 or more (anything else aborts): it counts on
// from there and numbers the echo, and the entry of line n is table[n - 1].
// What it returns tells what the reading found (a NUL byte, lines dropped
// for a space); a failure does not return.
reading_end read_lines(std::FILE* in, std::FILE* out, s2* table, int* lines);

// What the reader did with one piece of the input (a line, or up to 999
// bytes of a longer one), for whoever wants to show why.
enum piece_fate { piece_accepted, piece_empty, piece_second_space, piece_comment };
struct piece_seen {
    piece_fate fate;
    const char* bytes;   // the piece as read, CR LF as LF
    std::size_t length;
    int line;            // accepted: its number in the echo
};
using piece_watcher = void (*)(void* context, const piece_seen* piece);

// A reader's blocks of input and of echo, for reading more than one file
// at a time; over 320 KiB, of which the echo's 260 are touched only by a
// reading that echoes.
struct line_reader;
line_reader* make_line_reader();  // null when there is no memory for one
void free_line_reader(line_reader* reader);

// read_lines's work with reader, telling watcher (when not null) of every
// piece it takes and echoing to echo unless it is null. A failed read or
// write ends it, and is told in what it returns, not on standard error.
reading_end read_source(line_reader* reader, std::FILE* in, std::FILE* echo, s2* table, int* lines,
                        piece_watcher watcher, void* context);

// Adds what entries 0 to window_entries - 1 of table hold to the counters,
// up to the first that no line filled.
void chk(const s2* table, int* int_functions, int* curve_balance, int* printf_calls,
         int* scanf_calls, int* fputs_calls, int* fgets_calls, int* float_functions,
         int* fscanf_calls, int* curly_balance, int* long_balance, int* float_declared,
         int* int_declared, int* char_declared, int* puts_calls, int* gets_calls,
         int* void_functions);

// chk on the scanner's sixteen counters of t.
void chk_tally(const s2* table, tally* t);

// Adds to t what chk adds for line alone, as the first entry of a window
// whose others are empty, without a walk over those.
void chk_line(const s2* line, tally* t);

// What the scanner counted, for whoever wants to show why: the counter a
// match changed, by how much, and where in entry the text that made it
// stands, [from, to): a call's pattern with its '(', a definition's keyword,
// a bracket, a declaration's keyword or a ',' it counted.
struct match_seen {
    int entry;
    int* counter;
    int change;
    int from;
    int to;
    int parenthesis;  // the '(' that made a definition one, else -1
    int reach;        // where a declaration's keyword reaches to: its ';', or
                      // the line's length when there is none; else -1
};
using match_watcher = void (*)(void* context, const match_seen* match);

// From now on chk_line (not chk) tells watcher of each match as it counts
// it; a null watcher, as at start, is told nothing.
void watch_matches(match_watcher watcher, void* context);

// Prints the four-section report of t to out; with a null out it prints
// nothing, and only a watcher is told.
void print_report(const tally* t, std::FILE* out);

// The figure a message of the report shows: figures.h lists them.
enum figure_id : int;
// message is the format the report prints with value, at most one "%d" in it.
using report_watcher = void (*)(void* context, figure_id figure, const char* message, int value);

// From now on print_report tells watcher of each message right before
// printing it; a null watcher, as at start, is told nothing.
void watch_report(report_watcher watcher, void* context);

#endif
