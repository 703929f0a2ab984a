// cfacts: reports simple facts about the C source "test program1.cpp".
#include <cerrno>
#include <cstring>

#include "cfacts.h"

namespace {

// The last write may only have reached the buffer; the flush tells.
bool output_written()
{
    bool failed = std::ferror(stdout);
    if (std::fclose(stdout) == 0 && !failed)
        return true;
    std::fprintf(stderr, "cfacts: write error: %s\n", std::strerror(errno));
    return false;
}

}  // namespace

int main()
{
    static s2 table[table_entries];
    static tally t;

    file_reading(table, &t.lines);
    chk_tally(table, &t);
    print_report(&t, stdout);
    return output_written() ? 0 : 1;
}
