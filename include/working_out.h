// What the explanation works out from the reader's pieces and the scanner's
// matches: where each piece stands in the file, what a dropped one held,
// and what each examined line adds to every figure and where. The records
// for the page and the terminal's own forms are both written from it.
#ifndef CFACTS_WORKING_OUT_H
#define CFACTS_WORKING_OUT_H

#include <cstddef>

#include "cfacts.h"
#include "figures.h"

// The brackets in the order of the explanation's kinds, 0 for { }, 1 for
// ( ), 2 for [ ]: each kind's opener, then its closer.
constexpr char bracket_pairs[] = "{}()[]";
constexpr int bracket_kinds = 3;
// The balance of each kind, in the list's order.
constexpr figure_id balance_figures[bracket_kinds] = {figure_curly_balance, figure_curve_balance,
                                                      figure_long_balance};

// Which of bracket_pairs c is, else -1.
int bracket_of(char c);

// The kind of bracket whose balance figure is, else -1.
int bracket_kind_of(figure_id figure);

// Where the reader's pieces stand and what was made of them, kept up piece
// by piece. Dropped lines are not counted by the reader, so a file's lines
// can pass any int: as many as its bytes.
struct pieces_count {
    unsigned long long line;  // of the next piece, in the file, from 1
    unsigned long long part;  // of the next piece in its line, from 0
    bool last_accepted;
    long long split_lines;     // lines read in more than one piece
    long long split_accepted;  // and how many of their pieces were accepted
    long long pieces[4];       // by fate
    // For each kind of bracket: dropped pieces that held one, and the
    // openers and closers they held together.
    long long holding[bracket_kinds];
    long long opened[bracket_kinds];
    long long closed[bracket_kinds];
};

void start_counting(pieces_count* count);

// One piece, as take_piece places it.
struct piece_place {
    unsigned long long line;  // in the file, from 1
    // The piece of that line, from 1 when the line is known to be read in
    // more than one; a line's first piece says 0 until the second comes.
    unsigned long long part;
    bool ends_line;    // the piece ends with its '\n'
    bool second_part;  // the piece before was the first of this line: its part is 1
    bool examined;     // accepted, within the scanner's window
    bool holds_bracket;          // dropped, holding a bracket
    std::size_t held[6];         // a dropped piece's brackets, in bracket_pairs's order
};

// Places piece and counts it.
piece_place take_piece(pieces_count* count, const piece_seen* piece);

// Where the text the scanner saw of an examined piece ends short of the
// piece's own: the reader stored it up to a NUL, or up to a "//" that it
// made a '\n'; -1 when it saw it all.
int scanned_end(const s2* stored, const piece_seen* piece);

// A match of the scanner on one line, as it counted it.
struct line_match {
    figure_id figure;  // the counter's
    int change;
    int from, to;     // the text that made it: a pattern, a keyword, a bracket or a ','
    int parenthesis;  // the '(' that made a definition one, else -1
    int reach;        // a declaration keyword's: its ';', or the line's length; else -1
};

// What one examined line adds to every figure, and where.
struct line_work {
    tally share;  // lines stays 0
    // In the order the scanner told them: its first walk left to right, a
    // declaration's keyword after its ','s, then its second walk.
    line_match matches[3 * text_size];
    int match_count;
    // Where the line holds brackets of each kind that the scanner counted,
    // and, in a declaration, passed over.
    int counted[bracket_kinds][text_size];
    int counted_count[bracket_kinds];
    int passed[bracket_kinds][text_size];
    int passed_count[bracket_kinds];
};

// One run of the scanner on line alone, watched, and one walk of it for
// the brackets that the scanner passed over.
void work_out_line(const s2* line, line_work* work);

// A message of the report as printed, laid out: [line_from, length) is its
// line without the opening newline, [shown_from, shown_to) the part that
// shows the figure, its number or else its words (the line less its tab
// and trailing spaces).
struct report_line {
    char text[256];  // the longest message is far shorter
    int length;
    int line_from;
    int shown_from;
    int shown_to;
};

void lay_out_report_line(const char* message, int value, report_line* line);

#endif
