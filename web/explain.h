// Why the report says what it says: for the page, which shows it.
#ifndef CFACTS_EXPLAIN_H
#define CFACTS_EXPLAIN_H

#include <cstdio>

#include "cfacts.h"

// What line alone adds to each counter of the scanner: the scanner run on
// it by itself, since what a line adds depends on that line only.
void line_share(const s2* line, tally* share);

// Reads in as the program does, its echo going to echo, and writes to out,
// a record a line, fields
// apart by spaces:
//   n NAME...                 the names of the figures, in the order they follow
//   p FATE HELD LINE PART ECHO B6 \t TEXT
//                             (past listed_bytes of records, only for examined pieces)
//                             a piece of the input: FATE 0 accepted, 1 empty line,
//                             2 second character a space, 3 a "//" line; HELD 1 when
//                             dropped holding a bracket, else 0; LINE its line
//                             in the file, PART the piece of it (from 0), ECHO its
//                             number in the echo (0 when dropped), B6 its counts of
//                             { } ( ) [ ] when dropped, TEXT its bytes but a final '\n'
//   x COUNT                   how many pieces were not listed
//   s ECHO FIGURES            what an examined line adds to each figure
//   u ECHO AT...              where an examined line holds brackets that were not counted
//   t FIGURES                 the report's figures
//   c FIGURE COEFFICIENTS     how a figure is worked out from the counters
void explain(std::FILE* in, std::FILE* echo, std::FILE* out, unsigned long long listed_bytes);

#endif
