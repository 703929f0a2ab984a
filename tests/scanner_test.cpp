/*
 * Checks which counters the scanner raises for small tables of source lines. A line list is copied
 * into a zeroed table, chk scans that table into a tally, and tally_text turns the tally into a
 * string that is compared whole. The parameterized cases pin the matching rules one short text at
 * a time. The single tests after them pin where scanning stops: at the window's edge, at an
 * unfilled entry and at a line's end. Two of those build the table by hand, since a list of
 * strings cannot leave a gap or put bytes behind a line's end.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cfacts.h"
#include "tally_text.h"

namespace {

// chk itself, not chk_tally, so that the order of its parameters is held
// to the counters each test names.
tally scan(const std::vector<s2>& table)
{
    // Zeroed first, so a counter that chk leaves alone reads as 0 and stays out of the expected
    // text.
    tally t{};
    chk(table.data(), &t.int_functions, &t.curve_balance, &t.printf_calls, &t.scanf_calls,
        &t.fputs_calls, &t.fgets_calls, &t.float_functions, &t.fscanf_calls, &t.curly_balance,
        &t.long_balance, &t.float_declared, &t.int_declared, &t.char_declared, &t.puts_calls,
        &t.gets_calls, &t.void_functions);
    return t;
}

// Stores lines as the reader leaves them and scans the window.
tally scan(const std::vector<std::string>& lines)
{
    // The zeroed entries after the last line mark the end of the input. There must be no more
    // lines than table_entries.
    std::vector<s2> table(table_entries, s2{});
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The added 1 copies the closing NUL, so a line and its NUL must fit in text; length below
        // leaves the NUL out.
        std::memcpy(table[i].text, lines[i].c_str(), lines[i].size() + 1);
        table[i].length = static_cast<int>(lines[i].size());
    }
    return scan(table);
}

struct scan_case {
    std::vector<std::string> lines;
    // Compared as one string, so the names must stand in tally_text's order, and an unexpected
    // non-zero counter fails the case too.
    const char* counters;  // the non-zero counters the lines give
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// scan_case. A failure then shows the lines.
void PrintTo(const scan_case& c, std::ostream* os)
{
    for (const std::string& line : c.lines)
        *os << '\'' << line << "' ";
}

class counts : public testing::TestWithParam<scan_case> {};

TEST_P(counts, from_lines)
{
    EXPECT_EQ(tally_text(scan(GetParam().lines)), GetParam().counters);
}

// Names match as bare text with "(" directly behind: "fscanf(" also holds "scanf(" and raises
// both, while "printf (" raises neither. String literals are not skipped: in the last case "gets("
// counts, and its bracket leaves two opened against one closed, a balance of 1.
INSTANTIATE_TEST_SUITE_P(calls, counts, testing::Values(
    scan_case{{"printf(\"%d\", x);\n"}, "printf_calls=1"},
    scan_case{{"fscanf(x);\n"}, "scanf_calls=1 fscanf_calls=1"},
    scan_case{{"fgets(b);\n"}, "fgets_calls=1 gets_calls=1"},
    scan_case{{"fputs(s);\n"}, "fputs_calls=1 puts_calls=1"},
    scan_case{{"fprintf(f); sprintf(s);\n"}, "printf_calls=2"},
    scan_case{{"printf (x);\n"}, ""},
    scan_case{{"puts(a); gets(b); scanf(c);\n"}, "scanf_calls=1 puts_calls=1 gets_calls=1"},
    scan_case{{"x = printf("}, "printf_calls=1 curve_balance=1"},
    scan_case{{"x = printf"}, ""},
    scan_case{{"\tputs(\"gets(\");\n"}, "puts_calls=1 gets_calls=1 curve_balance=1"}));

// A "void " counts when its line has a "(" anywhere, even before it, as in "x(); void y". An "int
// " needs a later "(" on its line, and the search resumes behind that bracket: "int a, int b("
// gives 1, "int f(int (x)" gives 2. Being bare text, "print (" counts as well.
INSTANTIATE_TEST_SUITE_P(functions, counts, testing::Values(
    scan_case{{"void f(void *p)\n"}, "void_functions=2"},
    scan_case{{"void main()\n"}, "void_functions=1"},
    scan_case{{"void x;\n"}, ""},
    scan_case{{"x(); void y\n"}, "void_functions=1"},
    scan_case{{"void "}, ""},
    scan_case{{"void f(\n", "void g\n"}, "void_functions=1 curve_balance=1"},
    scan_case{{"(void x\n"}, "void_functions=1 curve_balance=1"},
    scan_case{{"void f("}, "void_functions=1 curve_balance=1"},
    scan_case{{"float f(\n", "float g;\n"}, "float_functions=1 float_declared=2"},
    scan_case{{"float area(float r)\n"}, "float_functions=1 float_declared=1"},
    scan_case{{"int main()\n"}, "int_functions=1 int_declared=1"},
    scan_case{{"int a; f(x);\n"}, "int_functions=1 int_declared=1"},
    scan_case{{"int a, int b(\n"}, "int_functions=1 int_declared=2"},
    scan_case{{"int f(void a)\n"}, "int_functions=1 int_declared=1"},
    scan_case{{"print (x)\n"}, "int_functions=1 int_declared=1"},
    scan_case{{"int x\n", "(y)\n"}, "int_declared=1"},
    scan_case{{"int ((\n"}, "int_functions=1 int_declared=1"},
    scan_case{{"int f(int (x)"}, "int_functions=2 int_declared=1"},
    scan_case{{"iint ("}, "int_functions=1 int_declared=1"},
    scan_case{{"int f("}, "int_functions=1 int_declared=1"}));

// A declaration runs to ";" or the line's end and counts one variable plus one per comma, so "int
// a[3] = {1,2,3};" gives 3. What it spans is hidden from the call, bracket and declaration counts:
// "( int a, b ) [" keeps only its first bracket. Function counts still see inside it, as "float
// f(int (x))" shows.
INSTANTIATE_TEST_SUITE_P(declarations, counts, testing::Values(
    scan_case{{"float a, b, c;\n"}, "float_declared=3"},
    scan_case{{"int a,b; char c;\n"}, "int_declared=2 char_declared=1"},
    scan_case{{"int a[3] = {1,2,3};\n"}, "int_declared=3"},
    scan_case{{"uint x;\n"}, "int_declared=1"},
    scan_case{{"int x \n"}, "int_declared=1"},
    scan_case{{"int a, b\n", "c, d;\n"}, "int_declared=2"},
    scan_case{{"int "}, "int_declared=1"},
    scan_case{{"int"}, ""},
    scan_case{{"char\n"}, ""},
    scan_case{{"char ; x, y;\n"}, "char_declared=1"},
    scan_case{{"int ,a;\n"}, "int_declared=2"},
    scan_case{{"int n = scanf(fmt, &x);\n"}, "int_functions=1 int_declared=2"},
    scan_case{{"char *s = \"int (\";\n"}, "int_functions=1 char_declared=1"},
    scan_case{{"for (int i = 0; i < n; i++)\n"}, "int_declared=1"},
    scan_case{{"int a;printf(x);\n"}, "int_functions=1 printf_calls=1 int_declared=1"},
    scan_case{{"{ int a; }\n"}, "int_declared=1"},
    scan_case{{"( int a, b ) [\n"}, "curve_balance=1 int_declared=2"},
    scan_case{{"float f(int (x))\n"}, "int_functions=1 float_functions=1 float_declared=1"},
    scan_case{{"char c; int i; float f;\n"}, "float_declared=1 int_declared=1 char_declared=1"},
    scan_case{{"float x; (\n"}, "float_functions=1 curve_balance=1 float_declared=1"}));

// Balances are opened minus closed and may go negative. The "{" behind "int main()" on the same
// line is hidden by the declaration, so its "}" gives -1; on a line of its own it balances to 0.
INSTANTIATE_TEST_SUITE_P(brackets, counts, testing::Values(
    scan_case{{"{[(\n"}, "curly_balance=1 curve_balance=1 long_balance=1"},
    scan_case{{"}])\n", "}\n"}, "curly_balance=-2 curve_balance=-1 long_balance=-1"},
    scan_case{{"int main() {\n", "}\n"}, "int_functions=1 curly_balance=-1 int_declared=1"},
    scan_case{{"int main()\n", "{\n", "}\n"}, "int_functions=1 int_declared=1"},
    scan_case{{"a[i] = f(b[j]);\n"}, ""}));

TEST(scanner, examines_only_the_first_window_entries)
{
    // The filler lines raise no counter but keep the entries filled, so the scan does not end
    // early.
    std::vector<std::string> lines(window_entries + 1, "x\n");
    lines[window_entries - 1] = "int a; {\n";
    // One entry past the window: if it were read, printf_calls and int_functions would appear in
    // the result.
    lines[window_entries] = "printf(int (\n";
    EXPECT_EQ(tally_text(scan(lines)), "curly_balance=1 int_declared=1");
}

TEST(scanner, the_last_line_examined_counts_in_both_passes)
{
    std::vector<std::string> lines(window_entries + 1, "x\n");
    // This text raises one counter from each pass, so a pass that stopped an entry short would
    // lose its own.
    lines[window_entries - 1] = "int f(\n";
    EXPECT_EQ(tally_text(scan(lines)), "int_functions=1 int_declared=1");
    lines[window_entries - 1] = "x\n";
    lines[window_entries] = "int f(\n";
    EXPECT_EQ(tally_text(scan(lines)), "");
}

// The reader fills the table from its start, and no entry it filled is both
// empty and NUL behind its NUL: the first entry that is marks the end.
TEST(scanner, stops_at_the_first_entry_no_line_filled)
{
    std::vector<s2> table(table_entries, s2{});
    std::memcpy(table[0].text, "{\n", 3);
    table[0].length = 2;
    // Entry 1 stays zeroed; a scan that went past it would reach this brace and give
    // curly_balance=2.
    std::memcpy(table[2].text, "{\n", 3);
    table[2].length = 2;
    EXPECT_EQ(tally_text(scan(table)), "curly_balance=1");
}

// A line that begins with a NUL leaves an empty text, and a byte behind it.
TEST(scanner, goes_on_past_an_entry_filled_with_an_empty_text)
{
    std::vector<s2> table(table_entries, s2{});
    // Copies NUL, newline, NUL. The newline behind the first NUL is what tells this entry from an
    // unfilled one, as its length stays 0.
    std::memcpy(table[0].text, "\0\n", 3);
    std::memcpy(table[1].text, "{\n", 3);
    table[1].length = 2;
    EXPECT_EQ(tally_text(scan(table)), "curly_balance=1");
}

// Whatever lies behind a line's NUL is never matched.
TEST(scanner, reads_nothing_behind_the_end_of_a_line)
{
    std::vector<s2> table(table_entries, s2{});
    const char text[] = "int x ";
    const char behind[] = ",printf(int (;";
    std::memcpy(table[0].text, text, sizeof text);
    // sizeof text counts the NUL, so these bytes start right behind it. Reading on would turn the
    // comma into a second int variable.
    std::memcpy(table[0].text + sizeof text, behind, sizeof behind);
    table[0].length = sizeof text - 1;
    std::memcpy(table[1].text, "print", 5);
    // Here the length of 5 ends the line, not a NUL: text holds "print (", and reading past
    // "print" would add an int function and another int variable.
    std::memcpy(table[1].text + 5, " (", 3);
    table[1].length = 5;
    EXPECT_EQ(tally_text(scan(table)), "int_declared=1");
}

}  // namespace
