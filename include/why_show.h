// How cfacts-why's text shows things in a terminal: colours as compilers
// use them, and a line of the source with carets under it.
#ifndef CFACTS_WHY_SHOW_H
#define CFACTS_WHY_SHOW_H

#include <cstdio>

struct terminal {
    std::FILE* out;
    bool colour;
};

enum paint_kind {
    paint_none,
    paint_bold,     // a place, a heading, a quoted text
    paint_added,    // a change above 0
    paint_taken,    // a change below 0
    paint_dropped,  // a line the reader dropped
    paint_note,     // what was not examined
    paint_caret,
};

// The length of the UTF-8 character at bytes[0], at most left bytes, with
// its code point, or 0 when no valid one starts there.
int utf8_length(const unsigned char* bytes, int left, unsigned long* code);

// Starts writing in kind's colour, when there is colour; paint_none ends it.
void paint(const terminal* t, paint_kind kind);

// Writes bytes[0, length) of a piece after gutter, as a terminal shows it
// (tabs to stops of 8, a '?' for a control character or a byte of no
// character), then, when any byte is marked, a line with marks[i] under
// byte i: '^' under the first column, '~' under the others. From grey_from
// on (unless it is -1) the text is dimmed, when there is colour.
void show_source(const terminal* t, const char* gutter, const char* bytes, int length, const char* marks,
                 int grey_from);

#endif
