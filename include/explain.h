// Why the report says what it says: the program's run, told as records
// that the page and the terminal tools read back.
#ifndef CFACTS_EXPLAIN_H
#define CFACTS_EXPLAIN_H

#include <cstdio>

#include "cfacts.h"

// Why the reader drops a piece of fate: "an empty line" and so on.
const char* dropped_because(piece_fate fate);

// What would have the reader keep a line that it drops for fate, in words;
// null when nothing would but other text.
const char* kept_if(piece_fate fate);

// Why the scanner sees less of a line than was read: the reader cut it at
// a "//", or the line holds a NUL.
const char* unseen_because(bool at_nul);

// Reads in as the program does, its output (the echo, then the report)
// going to echo, and writes to out, a record a line, fields apart by spaces.
// A failed read of in or write of echo ends it, told in what it returns;
// then the summary is not written.
// First a record for each piece of the input, from byte 0 (past
// listed_bytes of them, only for examined pieces):
//   p FATE HELD LINE PART ECHO B6 \t TEXT
//       FATE 0 accepted, 1 an empty line, 2 its second character a space,
//       3 a "//" line; HELD 1 when dropped holding a bracket, else 0; LINE
//       its line in the file, PART the piece of it, from 1 when the line
//       was read in more than one, else 0; ECHO its number
//       in the echo (0 when dropped); B6 its counts of { } ( ) [ ] when
//       dropped; TEXT its bytes but a final '\n'.
// Then the summary, where FIGURE is a place in the list of the figures
// (figures.h, as the first record names them), KIND is 0 for { }, 1 for
// ( ), 2 for [ ], and places in a line are bytes of its TEXT:
//   n KEY...             the figures' short names, in the list's order
//   f FIGURE SORT BRACKET DECLARATION FIRST_PASS \t NAME \t TITLE \t
//     BRACKETS \t RULE...
//                        what the list says of a figure: SORT its
//                        figure_kind, BRACKET its KIND if a balance, else
//                        -1, DECLARATION 1 when its matches are
//                        declarations, FIRST_PASS 1 when declarations hide
//                        text from it; NAME the report's words for it, or
//                        empty, TITLE what a sentence calls it, BRACKETS a
//                        balance's two, else empty, then its rule, a
//                        paragraph a field (the lines figure's is the
//                        reader's)
//   c FIGURE PART SIGN...
//                        a total's parts, in order, each added (SIGN 1)
//                        or taken off (-1)
//   q FATE \t REASON \t KEEP
//                        the words for why a piece of FATE is dropped, and
//                        for what would keep it, or empty
//   v WHY \t WORDS       why the scanned text of a line ends short of it,
//                        WHY as in an e record
//   o \t WORDS           why the figures but the lines leave out accepted
//                        lines past the first 500
//   x COUNT              how many pieces were not listed, when any
//   l LINES ACCEPTED     how many lines were read in more than one piece,
//                        and how many of their pieces were accepted
//   d EMPTY SPACE SLASH  how many pieces were dropped for each reason
//   a AT...              where the record of each examined piece starts
//   b KIND COUNT OPENED CLOSED AT...
//                        for each kind: how many dropped pieces held one,
//                        listed or not, how many of its openers and closers
//                        they held together, and where the records of the
//                        first 1000 of them that are listed start (fewer
//                        when their places of the kind pass 65,536)
//   h KIND AT POS...     for each of those, where its record starts and
//                        where it holds brackets of the kind
//   s ECHO VALUES        what an examined line adds to each figure
//   k ECHO KIND AT...    where it holds brackets of the kind that the
//                        scanner counted, when any
//   u ECHO KIND AT...    where it holds brackets of the kind that the
//                        scanner passed over, in a declaration, when any
//   m ECHO FIGURE FROM TO...
//                        the text [FROM, TO) that changed a counted figure:
//                        a call with its "(", a definition's keyword and
//                        the "(" that made it one, a declaration's keyword
//                        and each "," it counted
//   w ECHO FIGURE FROM TO...
//                        each declaration's reach: from its keyword to
//                        its ";", or to the line's end when it has none
//   e ECHO AT WHY        where the scanned text ends short of TEXT: at a
//                        "//" that the reader cut (WHY 0) or a NUL (WHY 1)
//   t VALUES             the figures of the whole file
//   r KEY LINE_FROM LINE_TO SHOWN_FROM SHOWN_TO
//                        for each line of the report that shows a figure, in
//                        order, in bytes from the report's first: [LINE_FROM,
//                        LINE_TO) the line without its newline, [SHOWN_FROM,
//                        SHOWN_TO) the part shown as the figure, its number,
//                        or else its words (the line less its tab and
//                        trailing spaces)
//   z AT                 where the summary starts
reading_end explain(std::FILE* in, std::FILE* echo, std::FILE* out, unsigned long long listed_bytes);

#endif
