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
    chk(table, &t.int_functions, &t.curve_balance, &t.printf_calls, &t.scanf_calls,
        &t.fputs_calls, &t.fgets_calls, &t.float_functions, &t.fscanf_calls,
        &t.curly_balance, &t.long_balance, &t.float_declared, &t.int_declared,
        &t.char_declared, &t.puts_calls, &t.gets_calls, &t.void_functions);
    print_report(&t, stdout);
    return output_written() ? 0 : 1;
}
