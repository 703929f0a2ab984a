// The table of many files: which files a folder gives, and its columns.
#include "file_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "explain.h"

// Sorts the paths found in a folder into hidden ones, source files and the rest, and makes the
// table's text: column headings, grouped numbers and the notes on a file. Nothing is kept between
// calls, and text goes into buffers the caller owns. The notes are cut to the room given, while
// write_grouped trusts its buffer to be large enough.
const char cannot_be_read[] = "it cannot be read: ";

namespace {

// Kept in lower case, as ends_in lowers the name's letters but not the ending's. The null ends the
// loop in is_source_name.
const char* const source_endings[] = {".c", ".h", ".cpp", ".cc", ".cxx", ".hpp", nullptr};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool ends_in(const char* name, std::size_t length, const char* ending)
{
    std::size_t size = std::strlen(ending);
    // Without this, length - size would wrap round for a name shorter than the ending.
    if (size > length)
        return false;
    for (std::size_t i = 0; i < size; ++i)
        if (lower(name[length - size + i]) != ending[i])
            return false;
    return true;
}

}  // namespace

bool is_source_name(const char* name)
{
    std::size_t length = std::strlen(name);
    for (const char* const* ending = source_endings; *ending; ++ending)
        if (ends_in(name, length, *ending))
            return true;
    return false;
}

// Does not check at: count up from 0 and stop at the null.
const char* source_ending(int at) { return source_endings[at]; }

found_fate fate_of_found(const char* path)
{
    // Looks behind each slash, so a hidden folder on the way hides "a/.b/c.c" too; what comes
    // before the first slash is not tested.
    for (const char* slash = std::strchr(path, '/'); slash; slash = std::strchr(slash + 1, '/'))
        if (is_hidden_name(slash + 1))
            return found_hidden;
    return is_source_name(path) ? found_taken : found_not_source;
}

const char* column_name(int column)
{
    if (column == path_column)
        return "path";
    if (column == size_column)
        return "size (bytes)";
    if (column == problem_column)
        return "problem";
    return facts_of(static_cast<figure_id>(column - first_figure_column)).name;
}

// Returns the length without the NUL. A 64-bit value needs up to 27 bytes: 20 digits, 6 commas and
// the NUL.
std::size_t write_grouped(unsigned long long value, char* to)
{
    char digits[32];
    int length = std::snprintf(digits, sizeof digits, "%llu", value);
    std::size_t at = 0;
    for (int i = 0; i < length; ++i) {
        to[at++] = digits[i];
        int left = length - i - 1;
        // For 1234567, 6 digits are left after the 1 and 3 after the 4, which gives "1,234,567".
        if (left > 0 && left % 3 == 0)
            to[at++] = ',';
    }
    to[at] = '\0';
    return at;
}

namespace {

// Adds words to the notes at *at, after a "; " if there are some already.
void add_note(char* to, std::size_t room, std::size_t* at, const char* words)
{
    if (*at >= room)
        return;
    // snprintf returns the length it wanted, so a note cut short moves *at to room and later notes
    // are skipped.
    int added = std::snprintf(to + *at, room - *at, "%s%s", *at ? "; " : "", words);
    *at = std::min(room, *at + static_cast<std::size_t>(added > 0 ? added : 0));
}

}  // namespace

// room must be at least 1, as the empty string is written first.
void write_notes(const reading_end* end, int lines, char* to, std::size_t room)
{
    std::size_t at = 0;
    to[0] = '\0';
    if (end->held_nul)
        add_note(to, room, &at, "not text: it holds a NUL byte, and from a NUL on the program passes over the rest "
                                "of its line");
    char words[300];
    char count[32];
    if (end->dropped_for_space > 0) {
        bool one = end->dropped_for_space == 1;
        write_grouped(end->dropped_for_space, count);
        std::snprintf(words, sizeof words, "%s line%s dropped, %s %s (to keep %s, %s)", count, one ? "" : "s",
                      one ? "as" : "each as", dropped_because(piece_second_space), one ? "it" : "one",
                      kept_if(piece_second_space));
        add_note(to, room, &at, words);
    }
    if (lines > window_entries) {
        char looked_at[32];
        write_grouped(window_entries, looked_at);
        write_grouped(static_cast<unsigned long long>(lines - window_entries), count);
        std::snprintf(words, sizeof words, "only its first %s lines are looked at for the figures; the other %s "
                      "count in the lines only", looked_at, count);
        add_note(to, room, &at, words);
    }
}
