// The table of many files, as the page and the terminal both give it:
// which files a folder gives, and the table's columns.
#ifndef CFACTS_FILE_TABLE_H
#define CFACTS_FILE_TABLE_H

#include <cstddef>

#include "cfacts.h"
#include "figures.h"

// Whether a file found in a folder is taken: its name ends in .c, .h, .cpp,
// .cc, .cxx or .hpp, in any case. A file named alone is always taken.
bool is_source_name(const char* name);

// Those endings in lower case, from 0; null past the last.
const char* source_ending(int at);

// Whether a name found in a folder is hidden: it starts with ".". A folder's
// walk leaves hidden files and folders out, as line counters do; a path
// named is taken as it is. Names are of the system's own characters.
template <typename Char>
bool is_hidden_name(const Char* name)
{
    return name[0] == Char('.');
}

// What a folder's walk does with a file found in it, by its path from the
// folder named, "/" between names: the folder's own name first, which is
// named and so never hidden.
enum found_fate : int { found_taken, found_not_source, found_hidden };
found_fate fate_of_found(const char* path);

// The columns in order: the path, the size, the report's figures in the
// report's order, the problem.
constexpr int path_column = 0;
constexpr int size_column = 1;
constexpr int first_figure_column = 2;
constexpr int problem_column = first_figure_column + report_figures;
constexpr int table_columns = problem_column + 1;

// A column's heading, also its key in JSON: a figure's is the report's name
// for it.
const char* column_name(int column);

// The problem of a file that could not be read starts so; its reason follows.
extern const char cannot_be_read[];

// Writes into to, cut short to room bytes with its NUL, what the figures of
// a file that was read do not show, for its problem column: a NUL byte,
// from which on the program passes over its line, lines dropped as their
// second character is a space, and lines past those the figures look at,
// from how its reading ended and the lines it accepted. Empty when there
// is nothing to say.
void write_notes(const reading_end* end, int lines, char* to, std::size_t room);

// Writes value into to with its thousands apart, "12,345"; returns its
// length. to has room for 32 bytes.
std::size_t write_grouped(unsigned long long value, char* to);

#endif
