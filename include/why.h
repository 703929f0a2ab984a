// cfacts-why: why each figure of the report is what it is, for one file,
// in the forms a terminal, an editor and a grader read.
#ifndef CFACTS_WHY_H
#define CFACTS_WHY_H

#include <cstdio>

#include "cfacts.h"
#include "figures.h"
#include "working_out.h"

// A piece of the input kept to be shown: where it is, what the reader did
// with it, and its bytes as read, without a final '\n'.
struct kept_piece {
    unsigned long long line;  // in the file, from 1
    unsigned long long part;  // from 1 in a line read in more than one piece, else 0
    piece_fate fate;
    std::size_t held[6];  // a dropped piece's brackets, in bracket_pairs's order
    int scanned_end;      // an examined piece's text that the scanner saw ends here, else -1
    const char* bytes;
    int length;
};

// A piece's first byte is this far into its line: the pieces before it
// are each 999 bytes.
unsigned long long piece_offset(const kept_piece* piece);

// Dropped pieces kept, at most, for each reason and for each kind of
// bracket held; the others are only counted. Bounds what a file of any
// size can make the program keep.
constexpr int listed_dropped = 1000;
constexpr int most_dropped = 3 * listed_dropped + bracket_kinds * listed_dropped;

// All the program keeps of one run: a fixed size, whatever the input.
struct gathered {
    s2 table[table_entries];
    tally total;
    pieces_count count;
    int examined;  // accepted pieces the scanner saw, at most window_entries
    kept_piece examined_pieces[window_entries];
    tally shares[window_entries];  // what each adds to every counter
    int dropped;
    kept_piece dropped_pieces[most_dropped];
    // The kept pieces' bytes, one after another, so that short lines touch
    // few pages: room for the longest pieces, which most are not.
    char bytes[(window_entries + most_dropped) * (text_size - 1)];
    std::size_t bytes_used;
    int dropped_listed[4];             // by fate
    int holders_listed[bracket_kinds];
    long long dropped_unlisted;
    // The first accepted piece that the scanner did not see, if any.
    bool past_window;
    unsigned long long past_line, past_part;
    // The part of the last piece kept, until the next piece tells
    // whether its line goes on.
    unsigned long long* open_part;
    bool shown[figure_count];  // the report prints a line for it
    report_line report[figure_count];
};

// Reads in as cfacts does, keeping what the explanation shows. A failed
// read ends it, told in what it returns.
reading_end gather(std::FILE* in, gathered* g);

// The lines in the file, a last one without its '\n' included.
unsigned long long lines_in_file(const gathered* g);

// Where a declaration's reach ends in piece: at its ';', or at the end of
// the text that the scanner saw.
int reach_end(const kept_piece* piece, const line_match* declaration);

// The places in work->matches of its matches in the order of the line, a
// declaration's keyword before its ','s, the scanner's order kept between
// matches at one place.
void order_matches(const line_work* work, int* order);

// How the explanation is written.
struct why_options {
    bool selected[figure_count];  // the figures to explain
    bool colour;
    const char* name;  // of the file, as its places say it
};

// The explanation as text, diagnostics as compilers print them. Returns
// false when a write to out failed.
bool write_text(std::FILE* out, const gathered* g, const why_options* options);

// The explanation as JSON.
bool write_json(std::FILE* out, const gathered* g, const why_options* options);

#endif
