// Feeds arbitrary bytes through the reader, the scanner and the report, and
// checks what must hold for every input. Any failed check aborts.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cfacts.h"
#include "fgets_model.h"

namespace {

void check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// Bytes of pattern text put behind each line's NUL: a scanner that looks
// past a line's end would count them. Only what the input filled, and this
// much behind it, is touched, so that an execution costs what its input is.
constexpr int bait_size = 64;

void fill_behind_ends(s2* table, int entries)
{
    static const std::string bait = [] {
        std::string pattern;
        while (pattern.size() < bait_size)
            pattern += ",int (printf(";
        return pattern;
    }();
    for (int i = 0; i < entries; ++i) {
        int behind = table[i].length + 1;
        std::memcpy(table[i].text + behind, bait.data(), std::min(bait_size, text_size - behind));
    }
}

// Leaves the entries an input filled as empty as they were before it.
void empty(s2* table, int entries)
{
    for (int i = 0; i < entries; ++i) {
        std::memset(table[i].text, 0, std::min(table[i].length + 1 + bait_size, text_size));
        table[i].length = 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static s2 table[table_entries];
    std::string input(reinterpret_cast<const char*>(data), size);

    std::FILE* in = fmemopen(const_cast<char*>(input.data()), size, "r");
    char* out_bytes = nullptr;
    std::size_t out_size = 0;
    std::FILE* out = open_memstream(&out_bytes, &out_size);
    tally t{};
    read_lines(in, out, table, &t.lines);
    std::fflush(out);
    std::string echo(out_bytes, out_size);

    model_result expected = read_with_fgets(input);
    check(echo == expected.echo, "echo equals the line-by-line reading");
    check(t.lines == expected.lines, "lines equals the line-by-line count");
    int stored = std::min(t.lines, table_entries);
    for (int i = 0; i < stored; ++i) {
        const s2& entry = table[i];
        check(entry.length >= 0 && entry.length < text_size, "length fits the entry");
        check(std::strlen(entry.text) == static_cast<std::size_t>(entry.length),
              "length is the length of the text");
        check(std::strstr(entry.text, "//") == nullptr, "no comment left");
        check(expected.stored[i] == entry.text, "entry equals the line-by-line text");
    }

    chk_tally(table, &t);
    const int tally::*counts[] = {
        &tally::void_functions, &tally::int_functions, &tally::float_functions,
        &tally::printf_calls,   &tally::scanf_calls,   &tally::fscanf_calls,
        &tally::fgets_calls,    &tally::fputs_calls,   &tally::puts_calls,
        &tally::gets_calls,     &tally::float_declared, &tally::int_declared,
        &tally::char_declared};
    for (const int tally::*count : counts)
        check(t.*count >= 0, "counts are never negative");

    // The window, line by line: the scan of the table may stop early, at
    // the first entry no line filled, and must count no less for it.
    tally by_line{};
    by_line.lines = t.lines;
    for (int i = 0; i < std::min(stored, window_entries); ++i)
        chk_line(&table[i], &by_line);
    check(std::memcmp(&t, &by_line, sizeof t) == 0, "the window's lines add up to its scan");

    fill_behind_ends(table, std::min(stored, window_entries));
    tally again{};
    again.lines = t.lines;
    chk_tally(table, &again);
    check(std::memcmp(&t, &again, sizeof t) == 0, "nothing behind a line's end is read");

    print_report(&t, out);
    std::fclose(out);
    empty(table, stored);
    std::free(out_bytes);
    std::fclose(in);
    return 0;
}
