// The table of many files: which files a folder gives, and its columns.
#include "file_table.h"

#include <cstdio>
#include <cstring>

#include "cfacts.h"

const char cannot_be_read[] = "it cannot be read: ";

namespace {

const char* const source_endings[] = {".c", ".h", ".cpp", ".cc", ".cxx", ".hpp", nullptr};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool ends_in(const char* name, std::size_t length, const char* ending)
{
    std::size_t size = std::strlen(ending);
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

const char* source_ending(int at) { return source_endings[at]; }

found_fate fate_of_found(const char* path)
{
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

std::size_t write_grouped(int value, char* to)
{
    char digits[16];
    int length = std::snprintf(digits, sizeof digits, "%d", value);
    std::size_t at = 0;
    for (int i = 0; i < length; ++i) {
        to[at++] = digits[i];
        int left = length - i - 1;
        if (left > 0 && left % 3 == 0 && digits[i] != '-')
            to[at++] = ',';
    }
    to[at] = '\0';
    return at;
}

void write_notes(bool held_nul, int lines, char* to, std::size_t room)
{
    char looked_at[16];
    char others[16];
    write_grouped(window_entries, looked_at);
    write_grouped(lines - window_entries, others);
    const char* nul = held_nul ? "not text: it holds a NUL byte, and from a NUL on the program passes over "
                                 "the rest of its line"
                               : "";
    if (lines > window_entries)
        std::snprintf(to, room, "%s%sonly its first %s lines are looked at for the figures; the other %s count "
                      "in the lines only", nul, held_nul ? "; " : "", looked_at, others);
    else
        std::snprintf(to, room, "%s", nul);
}
