// Why the report says what it says: for the page, which shows it.
#ifndef CFACTS_EXPLAIN_H
#define CFACTS_EXPLAIN_H

#include <cstdio>

#include "cfacts.h"

// What line alone adds to each counter of the scanner: the scanner run on
// it by itself, since what a line adds depends on that line only.
void line_share(const s2* line, tally* share);

// Reads in as the program does, its echo going to echo, and writes to out,
// a record a line, fields apart by spaces. First a record for each piece of
// the input, from byte 0 (past listed_bytes of them, only for examined
// pieces):
//   p FATE HELD LINE PART ECHO B6 \t TEXT
//       FATE 0 accepted, 1 an empty line, 2 its second character a space,
//       3 a "//" line; HELD 1 when dropped holding a bracket, else 0; LINE
//       its line in the file, PART the piece of it (from 0); ECHO its number
//       in the echo (0 when dropped); B6 its counts of { } ( ) [ ] when
//       dropped; TEXT its bytes but a final '\n'.
// Then the summary:
//   n NAME...            the names of the figures, in the order they follow
//   x COUNT              how many pieces were not listed, when any
//   d EMPTY SPACE SLASH  how many pieces were dropped for each reason
//   a AT...              where the record of each examined piece starts
//   b KIND COUNT AT...   for { } ( ) [ ] as kind 0, 1, 2: how many dropped
//                        pieces held one, and where the first 1000 of them start
//   s ECHO FIGURES       what an examined line adds to each figure
//   u ECHO AT...         where an examined line holds brackets that were not counted
//   t FIGURES            the report's figures
//   c FIGURE COEFFICIENTS how a figure is worked out from the counters
//   z AT                 where the summary starts
void explain(std::FILE* in, std::FILE* echo, std::FILE* out, unsigned long long listed_bytes);

#endif
