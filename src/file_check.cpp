// A file of a table: read, scanned and its figures taken as the report
// shows them, with a reader and a table that are used again for the next.
#include "file_check.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "cfacts.h"
#include "file_table.h"
#include "platform.h"

struct file_checker {
    line_reader* reader;
    s2 table[table_entries];
};

// The table is written whole at once (new, unlike calloc, writes it): a
// page the scanner only read would be the system's shared page of zeros,
// and the first write to it later would pause every thread of the process.
file_checker* make_file_checker()
{
    file_checker* checker = new (std::nothrow) file_checker{};
    if (checker && !(checker->reader = make_line_reader())) {
        delete checker;
        return nullptr;
    }
    return checker;
}

void free_file_checker(file_checker* checker)
{
    free_line_reader(checker->reader);
    delete checker;
}

namespace {

// The size of a file that could not be opened, when it can be told.
long long size_unopened(const std::string& path)
{
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<long long>(size);
}

}  // namespace

void check_file(file_checker* checker, found_file* file, file_row* row)
{
    row->path = std::move(file->path);
    row->size = -1;
    row->counted = false;
    row->reason = std::move(file->reason);
    row->notes.clear();
    if (!row->reason.empty())
        return;
    std::FILE* in = std::fopen(row->path.c_str(), "rb");
    if (!in) {
        row->reason = std::strerror(errno);
        row->size = size_unopened(row->path);
        return;
    }
    // The reader reads in blocks of its own, straight from the file.
    std::setvbuf(in, nullptr, _IONBF, 0);
    file_identity id;
    if (identify_regular_file(in, &id))
        row->size = id.size;
    tally t{};
    reading_end end = read_source(checker->reader, in, nullptr, checker->table, &t.lines, nullptr, nullptr);
    std::fclose(in);
    if (end.read_error) {
        row->reason = std::strerror(end.read_error);
    } else {
        chk_tally(checker->table, &t);
        for (int k = 0; k < report_figures; ++k)
            row->figures[k] = figure_value(&t, static_cast<figure_id>(k));
        row->counted = true;
        char notes[512];
        write_notes(&end, t.lines, notes, sizeof notes);
        row->notes = notes;
    }
    // Empty again for the next file: the entries stored are the only ones
    // that are not.
    int stored = std::min(t.lines, table_entries);
    for (int i = 0; i < stored; ++i) {
        checker->table[i].text[0] = '\0';
        checker->table[i].length = 0;
    }
}
