#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cfacts.h"
#include "fgets_model.h"
#include "stream_text.h"

namespace {

struct reading {
    std::string echo;
    int lines = 0;
};

// Runs read_lines over input, counting on from lines; table must hold
// table_entries entries.
reading read_all(const std::string& input, s2* table, int lines = 0)
{
    std::FILE* in = stream_of(input);
    std::FILE* out = empty_stream();
    reading result;
    result.lines = lines;
    read_lines(in, out, table, &result.lines);
    std::fclose(in);
    result.echo = text_of(out);
    return result;
}

std::vector<s2> empty_table(std::size_t entries = table_entries)
{
    return std::vector<s2>(entries, s2{});
}

std::string run(const std::string& input)
{
    std::vector<s2> table = empty_table();
    return read_all(input, table.data()).echo;
}

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

// The size of the blocks the reader reads in.
constexpr std::size_t block = 1 << 16;

// A table with one entry past it, marked: the reader must leave it alone.
std::vector<s2> guarded_table()
{
    std::vector<s2> table = empty_table(table_entries + 1);
    std::memset(table[table_entries].text, '#', text_size);
    table[table_entries].length = -7;
    return table;
}

void expect_guard_untouched(const std::vector<s2>& table)
{
    const s2& guard = table[table_entries];
    EXPECT_EQ(guard.length, -7);
    EXPECT_EQ(guard.text[0], '#');
    EXPECT_EQ(guard.text[text_size - 1], '#');
}

struct echo_case {
    const char* what;
    std::string input;
    std::string echo;
};

void PrintTo(const echo_case& c, std::ostream* os) { *os << c.what; }

class echo_test : public testing::TestWithParam<echo_case> {};

TEST_P(echo_test, echoes_exactly_the_accepted_pieces)
{
    EXPECT_EQ(run(GetParam().input), GetParam().echo);
}

const std::string a999 = repeat('a', 999);

INSTANTIATE_TEST_SUITE_P(
    reader, echo_test,
    testing::Values(
        echo_case{"empty file", "", ""},
        echo_case{"numbered lines", "int a;\nx\n", "1-int a;\n2-x\n"},
        echo_case{"comment cut to a newline", "int a; // x\n", "1-int a; \n"},
        echo_case{"indent of two spaces dropped", "  int a;\nb\n", "1-b\n"},
        echo_case{"second character a space dropped", "i = 0;\n} else\nok\n", "1-ok\n"},
        echo_case{"tab indent kept", "\tint a;\n", "1-\tint a;\n"},
        echo_case{"one space kept", " \n", "1- \n"},
        echo_case{"spaces only dropped", "   \n", ""},
        echo_case{"empty line dropped", "\n\nx\n", "1-x\n"},
        echo_case{"comment line dropped", "// note\nx\n", "1-x\n"},
        echo_case{"tab then comment cut", "\t// note\n", "1-\t\n"},
        echo_case{"slashes in quotes cut", "p(\"a//b\");\n", "1-p(\"a\n"},
        echo_case{"first of several comments cuts", "a//b//c\n", "1-a\n"},
        echo_case{"lone slash kept", "/\n", "1-/\n"},
        echo_case{"division kept", "a/b\n", "1-a/b\n"},
        echo_case{"no final newline", "x\nlast", "1-x\n2-last"},
        echo_case{"comment without final newline", "last//c", "1-last\n"},
        echo_case{"one byte at the end", "x\ny", "1-x\n2-y"},
        echo_case{"998 characters", repeat('a', 998) + "\n", "1-" + repeat('a', 998) + "\n"},
        echo_case{"999 characters leave a lone newline, dropped", a999 + "\nb\n",
                  "1-" + a999 + "2-b\n"},
        echo_case{"1000 characters in two pieces", repeat('a', 1000) + "\n",
                  "1-" + a999 + "2-a\n"},
        echo_case{"second piece filtered on its own", a999 + "a b\n", "1-" + a999},
        echo_case{"slashes split over two pieces", repeat('a', 998) + "//x\n",
                  "1-" + repeat('a', 998) + "/2-/x\n"},
        echo_case{"piece starting with slashes dropped", a999 + "//x\n", "1-" + a999},
        echo_case{"CR LF read as LF", "a\r\nb\r\n", "1-a\n2-b\n"},
        echo_case{"CR LF counts one toward the limit", repeat('a', 998) + "\r\n",
                  "1-" + repeat('a', 998) + "\n"},
        echo_case{"CR LF behind 999 characters", a999 + "\r\n", "1-" + a999},
        echo_case{"lone CR kept", "a\rb\n", "1-a\rb\n"},
        echo_case{"CR before CR LF kept", "a\r\r\n", "1-a\r\n"},
        echo_case{"CR at the very end kept", "a\r", "1-a\r"},
        echo_case{"CR LF as the second character dropped", "a\r\n", "1-a\n"},
        echo_case{"0x1A is ordinary", "\x1a\nb\x1a\n", "1-\x1a\n2-b\x1a\n"},
        echo_case{"text ends at a NUL", std::string("ab\0cd\n", 6), "1-ab"},
        echo_case{"NUL then a space dropped", std::string("\0 x\nb\n", 6), "1-b\n"},
        echo_case{"slashes behind a NUL cut nothing", std::string("a\0//\n", 5), "1-a"},
        echo_case{"NUL first gives an empty text", std::string("\0x\n", 3), "1-"}),
    [](const testing::TestParamInfo<echo_case>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(reader, stores_cut_text_and_its_length)
{
    std::vector<s2> table = empty_table();
    reading r = read_all("  dropped\nint a; // x\n\tb\nlast", table.data());
    EXPECT_EQ(r.lines, 3);
    EXPECT_STREQ(table[0].text, "int a; \n");
    EXPECT_EQ(table[0].length, 8);
    EXPECT_STREQ(table[1].text, "\tb\n");
    EXPECT_EQ(table[1].length, 3);
    EXPECT_STREQ(table[2].text, "last");
    EXPECT_EQ(table[2].length, 4);
    EXPECT_EQ(table[3].length, 0);
}

TEST(reader, lines_past_the_table_are_counted_and_echoed_but_not_stored)
{
    std::string input, echo;
    for (int i = 1; i <= table_entries + 5; ++i) {
        std::string line = "x" + std::to_string(i) + "\n";
        input += line;
        echo += std::to_string(i) + "-" + line;
    }
    std::vector<s2> table = guarded_table();
    reading r = read_all(input, table.data());
    EXPECT_EQ(r.lines, table_entries + 5);
    EXPECT_EQ(r.echo, echo);
    EXPECT_STREQ(table[table_entries - 1].text, "x1000\n");
    expect_guard_untouched(table);
}

// More lines than an int counts: an error, not a wrapped count, and the
// lines echoed before it stay echoed.
TEST(reader, line_count_past_int_max_is_an_error)
{
    std::vector<s2> table = empty_table();
    std::string input = "a\nb\n";
    // A name of each build's own, since builds run their tests side by side;
    // the same in the process that dies, which on Windows runs the test anew.
    std::string echo_path = testing::TempDir() + "cfacts_overflow_echo_" +
                            std::to_string(std::hash<std::string>{}(CFACTS_PROGRAM));
    EXPECT_EXIT(
        {
            std::FILE* in = stream_of(input);
            std::FILE* out = std::fopen(echo_path.c_str(), "wb");
            int lines = INT_MAX - 1;
            read_lines(in, out, table.data(), &lines);
        },
        testing::ExitedWithCode(1),
        "^cfacts: cannot read \"test program1.cpp\": " + std::string(std::strerror(EOVERFLOW)) +
            "\n$");
    std::FILE* echoed = std::fopen(echo_path.c_str(), "rb");
    ASSERT_NE(echoed, nullptr);
    char bytes[64] = {};
    std::size_t size = std::fread(bytes, 1, sizeof bytes, echoed);
    std::fclose(echoed);
    std::remove(echo_path.c_str());
    EXPECT_EQ(std::string(bytes, size), "2147483647-a\n");
}

TEST(reader, a_negative_starting_count_is_refused)
{
    std::vector<s2> table = empty_table();
    EXPECT_DEATH(read_all("a\n", table.data(), -1), "line count handed over is negative");
}

TEST(reader, echo_numbers_follow_the_count_handed_over)
{
    std::vector<s2> table = empty_table();
    reading r = read_all("a\nb\n", table.data(), 99);
    EXPECT_EQ(r.echo, "100-a\n101-b\n");
    EXPECT_EQ(r.lines, 101);
}

// Each line's number is counted on from the last digit by digit: across
// every kind of carry, and up to the largest int.
TEST(reader, numbers_count_on_across_carries)
{
    for (int from : {0, 8, 9, 18, 97, 98, 99, 108, 189, 998, 999, 9999, 99998, 1999999998, INT_MAX - 3}) {
        SCOPED_TRACE(from);
        std::vector<s2> table = empty_table();
        reading r = read_all("a\nb\n  dropped\nc\n", table.data(), from);
        EXPECT_EQ(r.echo, std::to_string(from + 1) + "-a\n" + std::to_string(from + 2) + "-b\n" +
                              std::to_string(from + 3) + "-c\n");
        EXPECT_EQ(r.lines, from + 3);
    }
}

// Lines of 100 bytes up to the first block boundary, so that what follows
// straddles it; the expected echo follows from the rules line by line.
std::string filler(std::size_t bytes, std::string* echo, int* lines)
{
    std::string text;
    while (text.size() + 100 <= bytes) {
        std::string line = repeat('f', 99) + "\n";
        text += line;
        *echo += std::to_string(++*lines) + "-" + line;
    }
    std::string last = repeat('g', bytes - text.size());
    text += last;
    return text;
}

TEST(reader, pieces_and_line_ends_across_the_block_boundary)
{
    for (std::size_t before = 1; before <= 4; ++before) {
        SCOPED_TRACE(before);
        // A CR LF whose CR is the last byte of the block.
        std::string echo;
        int lines = 0;
        std::string input = filler(block - before, &echo, &lines);
        std::string tail = input.substr(input.size() - (block - before) % 100);
        input += repeat('h', before - 1) + "\r\nnext\r\n";
        echo += std::to_string(++lines) + "-" + tail + repeat('h', before - 1) + "\n";
        echo += std::to_string(++lines) + "-next\n";
        EXPECT_EQ(run(input), echo);
    }
}

TEST(reader, long_line_across_the_block_boundary_splits_at_999)
{
    std::string echo;
    int lines = 0;
    std::string input = filler(block - 500, &echo, &lines);
    std::string start = input.substr(input.size() - (block - 500) % 100);
    input += repeat('b', 2500) + "\n";
    std::string line = start + repeat('b', 2500) + "\n";
    echo += std::to_string(++lines) + "-" + line.substr(0, 999);
    echo += std::to_string(++lines) + "-" + line.substr(999, 999);
    echo += std::to_string(++lines) + "-" + line.substr(1998);
    EXPECT_EQ(run(input), echo);
}

// A block of whole lines, 1 << 16 bytes long, that begins with start:
// lines the filter drops.
std::string full_block(const std::string& start, std::string* echo, int* lines)
{
    std::size_t rest = block - 1 - start.size();
    std::string text = start + filler(rest, echo, lines) + "\n";
    *echo += std::to_string(++*lines) + "-" + repeat('g', rest % 100) + "\n";
    return text;
}

struct final_piece_case {
    const char* what;
    std::string piece;                  // the end of a file without a final newline
    std::vector<std::string> accepted;  // the texts it leaves, each echoed numbered
    // Dropped lines that begin the full block before the piece. The piece is
    // read into the same place, so their second byte lies right behind it,
    // where fgets would have put its NUL.
    std::string block_start = "";
};

void PrintTo(const final_piece_case& c, std::ostream* os) { *os << c.what; }

class final_piece_test : public testing::TestWithParam<final_piece_case> {};

std::string numbered(const std::vector<std::string>& texts, int lines)
{
    std::string echo;
    for (const std::string& text : texts)
        echo += std::to_string(++lines) + "-" + text;
    return echo;
}

TEST_P(final_piece_test, is_read_as_fgets_would_alone_and_after_a_full_block)
{
    const final_piece_case& c = GetParam();
    EXPECT_EQ(run(c.piece), numbered(c.accepted, 0));
    std::string echo;
    int lines = 0;
    std::string full = full_block(c.block_start, &echo, &lines);
    EXPECT_EQ(run(full + c.piece), echo + numbered(c.accepted, lines));
}

INSTANTIATE_TEST_SUITE_P(
    reader, final_piece_test,
    testing::Values(final_piece_case{"one_byte", "x", {"x"}},
                    // Its second byte is fgets's NUL, not the space behind it.
                    final_piece_case{"one_byte_behind_a_stale_space", "x", {"x"}, "a b\n"},
                    final_piece_case{"second_byte_a_space", "x ", {}},
                    final_piece_case{"two_slashes", "//", {}},
                    final_piece_case{"space_first", " x", {" x"}},
                    final_piece_case{"comment_ending_the_file", "x//", {"x\n"}},
                    final_piece_case{"one_slash_ending_the_file", "x/", {"x/"}},
                    final_piece_case{"lone_cr", "\r", {"\r"}},
                    // Nothing follows the CR: the newline behind it is stale.
                    final_piece_case{"lone_cr_behind_a_stale_newline", "\r", {"\r"}, "\n\n"},
                    final_piece_case{"lone_nul", std::string(1, '\0'), {""}}),
    [](const testing::TestParamInfo<final_piece_case>& info) { return info.param.what; });

// A "//", a NUL and a final CR on either side of the block boundary or
// split by it.
TEST(reader, marks_near_the_block_boundary)
{
    for (std::size_t before = 0; before <= 2; ++before) {
        SCOPED_TRACE(before);
        std::string echo;
        int lines = 0;
        std::string input = filler(block - before, &echo, &lines);
        std::string line = std::to_string(lines + 1) + "-" + repeat('g', (block - before) % 100);
        std::string next = std::to_string(lines + 2) + "-next\n";
        EXPECT_EQ(run(input + "//x\nnext\n"), echo + line + "\n" + next);
        EXPECT_EQ(run(input + std::string("\0//\nnext\n", 9)), echo + line + next);
        EXPECT_EQ(run(input + "\r"), echo + line + "\r");
    }
}

// Echo that nearly fills the output buffer, then a piece as long as they
// come: wherever the buffer's end falls, the echo stays whole.
TEST(reader, longest_piece_as_the_echo_buffer_fills)
{
    std::string start;
    for (int i = 0; i < 990; ++i)
        start += repeat('e', 60) + "\n";
    for (std::size_t pad = 1; pad <= 1300; ++pad) {
        std::string input = start + repeat('p', pad) + "\n" + a999 + "\nend\n";
        ASSERT_EQ(run(input), read_with_fgets(input).echo) << "pad " << pad;
    }
}

TEST(reader, past_the_table_over_several_blocks)
{
    std::string input;
    for (int i = 1; i <= table_entries; ++i)
        input += "line " + std::to_string(i) + repeat('.', 200) + "\n";
    for (int i = 0; i < 50; ++i)
        input += repeat('L', 2500) + "\n" + "cut // here\n" + "  dropped\n" + "x\n";
    std::vector<s2> table = guarded_table();
    reading r = read_all(input, table.data());
    model_result expected = read_with_fgets(input);
    EXPECT_EQ(r.echo, expected.echo);
    EXPECT_EQ(r.lines, table_entries + 50 * 5);
    ASSERT_EQ(expected.stored.size(), static_cast<std::size_t>(table_entries));
    for (int i = 0; i < table_entries; ++i)
        ASSERT_EQ(table[i].text, expected.stored[i]) << "entry " << i;
    expect_guard_untouched(table);
}

// Reads input and holds the echo, the count and every stored entry to a
// plain fgets reading of the same bytes; at the first difference it says
// where.
void expect_read_as_fgets(const std::string& input)
{
    std::vector<s2> table = guarded_table();
    reading r = read_all(input, table.data());
    model_result expected = read_with_fgets(input);
    std::size_t same = std::mismatch(r.echo.begin(), r.echo.begin() + std::min(r.echo.size(), expected.echo.size()),
                                     expected.echo.begin()).first - r.echo.begin();
    ASSERT_EQ(r.echo, expected.echo) << "the echo differs from byte " << same << " on: "
                                     << expected.echo.substr(same >= 40 ? same - 40 : 0, 80);
    ASSERT_EQ(r.lines, expected.lines);
    for (std::size_t i = 0; i < expected.stored.size(); ++i) {
        ASSERT_EQ(table[i].text, expected.stored[i]) << "entry " << i;
        ASSERT_EQ(table[i].length, static_cast<int>(expected.stored[i].size())) << "entry " << i;
    }
    expect_guard_untouched(table);
}

// The reader maps each block in words of 64 bytes: what it decides on, a
// line's end, a slash, a NUL, a CR, has its own place in a word. Each of
// these is put at every place of two words, each time on a line of its own
// that ends at a multiple of 128 bytes, in the first block and across the
// end of the first block, behind which the rest of a line moves to the front.
const std::string word_marks[] = {
    "\n", "\n\n", "/", "//", "///", "/\n", "x//y", std::string("\0", 1), std::string("\0//", 3),
    std::string("//\0", 3), std::string("/\0/", 3), "\r", "\r\n", "\r\r\n", "\r/", " ", "/ ",
};

std::string every_place_of_two_words(const std::string& mark)
{
    std::string text;
    for (std::size_t at = 0; at < 128; ++at) {
        std::string line = repeat('a', at) + mark;
        line += repeat('b', (128 - (line.size() + 1) % 128) % 128) + "\n";
        text += line;
    }
    return text;
}

TEST(reader, marks_at_every_place_of_a_word_of_the_map)
{
    // Lines of 64 bytes up to 8192 bytes before the end of the first block.
    std::string to_near_the_end;
    while (to_near_the_end.size() < block - 8192)
        to_near_the_end += repeat('f', 63) + "\n";
    for (const std::string& mark : word_marks) {
        SCOPED_TRACE(testing::PrintToString(mark));
        std::string marks = every_place_of_two_words(mark);
        expect_read_as_fgets(marks);
        expect_read_as_fgets(to_near_the_end + marks + marks);
    }
}

// Lines about as long as a piece, ending in what the reader decides on at
// the limit of 999 bytes, each beginning at several places of a word.
TEST(reader, marks_at_the_piece_limit_at_places_of_a_word)
{
    const std::string endings[] = {
        "\n", "\r\n", "\r\r\n", "//\n", "/\n", std::string("\0\n", 2), "\r", " \n", "x",
    };
    std::string input;
    for (std::size_t length = 996; length <= 1000; ++length)
        for (const std::string& ending : endings)
            for (std::size_t place : {0, 1, 31, 62, 63}) {
                // A line of its own brings the next to the place.
                input += repeat('p', (place + 64 - (input.size() + 1) % 64) % 64) + "\n";
                input += repeat('a', length) + ending + "z\n";
            }
    expect_read_as_fgets(input);
}

// The read calls this process has made, where the system counts them. What
// a read of the C library's costs in them is known for glibc's.
bool read_calls(unsigned long long* count)
{
#ifdef __GLIBC__
    std::FILE* io = std::fopen("/proc/self/io", "r");
    if (!io)
        return false;
    char name[32];
    unsigned long long value;
    bool found = false;
    while (std::fscanf(io, "%31s %llu", name, &value) == 2)
        if (std::strcmp(name, "syscr:") == 0) {
            *count = value;
            found = true;
        }
    std::fclose(io);
    return found;
#else
    (void)count;
    return false;
#endif
}

// The reader asks for whole multiples of 4096 bytes, the size of the C
// library's buffer for a file: the library reads them straight into the
// block, one call each. Asked for any other size it would read the rest
// through its buffer, a second call for every block.
TEST(reader, reads_each_block_in_one_call)
{
    std::string input;
    // Lines that end anywhere, so that a rest of a block moves to its front.
    for (int i = 0; input.size() < 5 * block; ++i)
        input += repeat('r', i % 131) + "\n";
    std::FILE* in = stream_of(input);
    std::FILE* out = empty_stream();
    std::vector<s2> table = empty_table();
    int lines = 0;
    unsigned long long before = 0, after = 0;
    if (!read_calls(&before))
        GTEST_SKIP() << "no count of read calls here, or not of glibc's";
    read_lines(in, out, table.data(), &lines);
    ASSERT_TRUE(read_calls(&after));
    std::fclose(in);
    EXPECT_EQ(text_of(out), read_with_fgets(input).echo);
    // A block of 64 KiB, then blocks of at least 60 KiB behind the rest of
    // a line; the read that finds the end, and the two that counted the
    // calls before.
    std::size_t blocks = 1 + (input.size() - block + block - 4096 - 1) / (block - 4096);
    EXPECT_LE(after - before, blocks + 1 + 2);
}

// Random text dense in what the reader decides on, with line lengths around
// the piece limit, against a plain fgets reading of the same bytes.
TEST(reader, matches_line_by_line_fgets_on_random_text)
{
    std::mt19937 random(20261222);
    const char alphabet[] = {'a', ' ', '/', '\n', '\r', '\0', '\x1a', '\t'};
    for (int round = 0; round < 40; ++round) {
        std::string input;
        std::size_t size = random() % 300000;
        while (input.size() < size) {
            std::size_t length = random() % 4 == 0 ? 990 + random() % 15 : random() % 40;
            for (std::size_t i = 0; i < length; ++i)
                input += alphabet[random() % 3 == 0 ? random() % sizeof alphabet : 0];
            input += random() % 2 ? "\n" : "\r\n";
        }
        std::vector<s2> table = empty_table();
        reading r = read_all(input, table.data());
        model_result expected = read_with_fgets(input);
        ASSERT_EQ(r.echo, expected.echo) << "round " << round;
        ASSERT_EQ(r.lines, expected.lines);
        for (std::size_t i = 0; i < expected.stored.size(); ++i) {
            ASSERT_EQ(table[i].text, expected.stored[i]) << "entry " << i;
            ASSERT_EQ(table[i].length, static_cast<int>(expected.stored[i].size()));
        }
    }
}

}  // namespace
