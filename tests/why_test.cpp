// Runs the built cfacts-why in a temporary folder and checks what it says,
// against explanations worked out by hand from the rules.
#ifndef _WIN32
#include <fcntl.h>

#include <csignal>
#endif

#include "json_value.h"
#include "program_run.h"

namespace {

using namespace program_run;

// The tests put their input in the temporary folder under one fixed name and mostly run the
// program without naming a file, so the name it falls back on is tested along with everything
// else.
class why : public in_temporary_folder {
protected:
    // This is the name the program opens when it is given no FILE, and the expected texts spell it
    // out. Change it here and every expected position line must change with it.
    void write_source(const std::string& bytes) const { write_file(dir / "test program1.cpp", bytes); }

    // The arguments go to the shell as they stand, so one string can hold several options, and a
    // caller with special characters must quote them itself. The redirect takes the place of
    // standard output's only: a test that passes its own looks at the status, at standard error or
    // at the file it named, not at the outcome's out.
    outcome run(const std::string& arguments, const std::string& redirect = ">stdout") const
    {
        return run_text(shell_quoted(CFACTS_WHY_PROGRAM) + " " + arguments + " " + redirect + " 2>stderr");
    }

    // A POSIX shell script, with $why naming the program.
    outcome run_script(const std::string& script) const
    {
        // The braces make the redirections cover the whole script, pipes included, and the newline
        // before the closing one ends the last command, so a script needs no ";" at its end. The
        // status that comes back is that of the script's last command.
        return run_text("why=" + shell_quoted(CFACTS_WHY_PROGRAM) + " && { " + script + "\n} >stdout 2>stderr");
    }
};

// The rules' words, as the page shows them, wrapped to the terminal.
const std::string printf_rule =
    "  Each \"printf(\" counts one, unless it is inside a declaration. There must be\n"
    "  no space before its \"(\". It also counts at the end of a longer name:\n"
    "  \"fprintf(\" and \"sprintf(\" count too.\n";
// This string and printf_rule must stay above text_cases, which joins them into its expected texts
// while it is initialised: globals of one file are initialised in the order they are defined.
const std::string skipped_rule =
    "  Declarations are skipped. A declaration runs from an \"int \", \"float \" or\n"
    "  \"char \" to the next \";\" on its line, or to the line's end; nothing in it\n"
    "  after that keyword counts here. An \"int \" inside a longer word starts one\n"
    "  too, as in \"uint x;\" or \"print (x)\".\n";

// One run of the program: the source to write, the options to give and the whole of standard
// output to expect.
struct text_case {
    // It also ends the test's name, where GoogleTest takes only letters, digits and underscores,
    // and no name twice.
    const char* name;
    // A std::string and not a literal's pointer, since the case with the long line puts its source
    // together at run time.
    std::string source;
    const char* arguments;
    // Compared byte for byte, without colours: the test itself adds --color=never to the
    // arguments.
    std::string expected;
};

// Worked out by hand: the scanner's steps for each line, columns counted in
// bytes from 1 in the whole line, the source shown with tabs to stops of 8.
const text_case text_cases[] = {
    {"a_call_and_a_dropped_one",
     "int main()\n{\n\tprintf(\"hi\");\n  printf(\"lost\");\n}\n",
     "--figure printf_calls",
     "Total number of \"printf\" function-->       1\n" + printf_rule + skipped_rule +
         "test program1.cpp:3:2: +1 \"printf(\"\n"
         "     3 |         printf(\"hi\");\n"
         "       |         ^~~~~~~\n"},
    // Line 1's declaration reaches to its end, over both brackets; line 3
    // goes below zero at its last ')'; line 4 is dropped with its two.
    {"brackets_counted_passed_over_and_dropped",
     "int f(int a)\n{\n\tg(a));\n  (void) x;\n}\n",
     "--figure=curve_balance",
     "1 openning curve bracket is missing\n"
     "  Each \"(\" adds one and each \")\" takes one away, unless it is inside a\n"
     "  declaration.\n" +
         skipped_rule +
         "  Above zero the report says that many closing brackets are missing; below\n"
         "  zero, that many opening ones, without the minus sign. At zero it says they\n"
         "  are perfectly closed, even when a closing bracket comes before its opening\n"
         "  one.\n"
         "test program1.cpp:1:6: 0 \"(\": in a declaration, not counted\n"
         "     1 | int f(int a)\n"
         "       | ~~~~~^~~~~~~\n"
         "test program1.cpp:1:12: 0 \")\": in a declaration, not counted\n"
         "     1 | int f(int a)\n"
         "       | ~~~~~~~~~~~^\n"
         "test program1.cpp:3:3: +1 \"(\", balance 1\n"
         "     3 |         g(a));\n"
         "       |          ^\n"
         "test program1.cpp:3:5: -1 \")\", balance 0\n"
         "     3 |         g(a));\n"
         "       |            ^\n"
         "test program1.cpp:3:6: -1 \")\", balance -1, below zero: a closing bracket before its opening one\n"
         "     3 |         g(a));\n"
         "       |             ^\n"
         "test program1.cpp:4:3: dropped (its second character is a space), so its 1 \"(\" and 1 \")\" are not "
         "counted; to keep it, start it with a tab, in place of any spaces before its text\n"
         "     4 |   (void) x;\n"
         "       |   ^    ^\n"},
    // A count the report shows only in its totals; each declaration
    // underlined to its ';'.
    {"declarations_reach_to_their_semicolon",
     "int x, y; char c;\n\tfor (int i = 0; i < 2; i++)\n",
     "--figure int_declared",
     "int declarations: 3 (the report shows it only in its totals)\n"
     "  Each \"int \" (with its space) counts one, unless it is inside another\n"
     "  declaration, and so does each \",\" in its declaration. An \"int \" inside a\n"
     "  longer word counts too, as in \"uint x;\" or \"print (x)\".\n"
     "  A declaration runs from its keyword to the next \";\" on its line, or to the\n"
     "  line's end. Every \",\" in it counts, in brackets or quotes too; nothing else\n"
     "  in it counts here, not another \"int \", \"float \" or \"char \" either.\n"
     "test program1.cpp:1:1: +1 \"int \"\n"
     "     1 | int x, y; char c;\n"
     "       | ^~~~~~~~\n"
     "test program1.cpp:1:6: +1 \",\"\n"
     "     1 | int x, y; char c;\n"
     "       | ~~~~~^~~\n"
     "test program1.cpp:2:7: +1 \"int \"\n"
     "     2 |         for (int i = 0; i < 2; i++)\n"
     "       |              ^~~~~~~~~\n"},
    // 1000 letters: a piece of 999 and then "aprintf(x);", the second
    // piece of line 1, whose "printf(" starts at byte 1001 of the line.
    // Then 499 short lines: the 501st accepted piece is line 500.
    // The lines figure: the reader's rule, then each dropped line but the
    // empty one, and what would keep one whose second character is a space.
    {"dropped_lines_and_how_to_keep_them",
     "a;\n\n  b;\n// c\ni = 0;\n",
     "--figure lines",
     "Total num of lines-->\t\t        1\n"
     "  Each accepted line counts one. A line is dropped, and not counted, when it\n"
     "  is empty, when it starts with \"//\", or when its second character is a space.\n"
     "  That is its second byte: in UTF-8 \"\xc3\xa9\" is two bytes, so \"\xc3\xa9 = 1;\" is kept.\n"
     "  The program reads at most 999 bytes at a time, a line end counting as one\n"
     "  byte. A longer line is read in pieces, and each piece is a line of its own:\n"
     "  accepted and counted, or dropped. Pieces are named after their line: 8.1,\n"
     "  8.2.\n"
     "  Only the first 500 accepted lines are looked at for the other figures: an\n"
     "  accepted line after them counts as a line, and nowhere else.\n"
     "  5 lines in the file, 1 accepted. Lines dropped, by reason: an empty line: 1;\n"
     "  its second character is a space: 2; it starts with //: 1.\n"
     "test program1.cpp:3:2: dropped (its second character is a space), so not counted; to keep it, start "
     "it with a tab, in place of any spaces before its text\n"
     "     3 |   b;\n"
     "       |  ^\n"
     "test program1.cpp:4:1: dropped (it starts with //), so not counted\n"
     "     4 | // c\n"
     "       | ^~\n"
     "test program1.cpp:5:2: dropped (its second character is a space), so not counted; to keep it, start "
     "it with a tab, in place of any spaces before its text\n"
     "     5 | i = 0;\n"
     "       |  ^\n"},
    // Indented with spaces, the only printf( is on a dropped line: the
    // figure says so, and what would keep it.
    {"a_call_only_on_a_line_dropped_for_a_space",
     "int main()\n{\n    printf(\"hi\");\n}\n",
     "--figure printf_calls",
     "Total number of \"printf\" function: 0 (the report leaves out a count of 0)\n" + printf_rule + skipped_rule +
         "  No examined line changed it.\n"
         "  Nothing on a dropped line is counted: 1 line was dropped, because its second\n"
         "  character is a space. To keep a line dropped because its second character is\n"
         "  a space, start it with a tab, in place of any spaces before its text.\n"},
    {"a_long_line_s_piece_and_the_lines_not_examined",
     std::string(1000, 'a') + "printf(x);\n" + [] {
         std::string lines;
         for (int k = 0; k < 499; ++k)
             lines += "x;\n";
         return lines;
     }() + "printf(y);\n",
     "--figure printf_calls",
     "Total number of \"printf\" function-->       1\n" + printf_rule + skipped_rule +
         "test program1.cpp:1:1001: +1 \"printf(\"\n"
         "   1.2 | aprintf(x);\n"
         "       |  ^~~~~~~\n"
         "test program1.cpp:500:1: not examined: the 501st accepted line and those after it are counted as "
         "lines, and nowhere else\n"},
};

// Named in the tests' list by their names, not their bytes.
void PrintTo(const text_case& c, std::ostream* out) { *out << c.name; }

// A TEST_P suite needs a fixture with a parameter, which the plain TEST_F tests of why do not
// have, so this class adds one and keeps the folder and run.
class why_text : public why, public testing::WithParamInterface<text_case> {};

TEST_P(why_text, says_why_as_worked_out_by_hand)
{
    write_source(GetParam().source);
    // Colours are turned off by name, so that the comparison does not hang on how the program
    // decides for itself.
    outcome r = run(std::string(GetParam().arguments) + " --color=never");
    // These are EXPECTs, not ASSERTs: when the text differs, the message on standard error and the
    // status are still checked and help to tell why.
    EXPECT_EQ(r.out, GetParam().expected);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// The last argument names each test after its case, as in
// why/why_text.says_why_as_worked_out_by_hand/a_call_and_a_dropped_one. Without it the cases would
// be numbered, and the names would shift whenever one is put in between.
INSTANTIATE_TEST_SUITE_P(why, why_text, testing::ValuesIn(text_cases),
                         [](const testing::TestParamInfo<text_case>& info) { return info.param.name; });

// Without --figure, a figure for each line of cfacts's report that shows
// one, headed by that very line, in the report's order.
TEST_F(why, explains_each_line_of_the_report_under_that_line)
{
    // The example is copied under the default name, and both programs are then run without a file
    // name, so that they describe the same bytes.
    write_source(read_file(fs::path(EXAMPLES_DIR) / "test program1.cpp"));
    outcome report = run_text(shell_quoted(CFACTS_PROGRAM) + " >stdout 2>stderr");
    ASSERT_EQ(report.status, 0);
    std::vector<std::string> report_lines;
    // The comparison starts at the BASIC heading. If that is not in the report, find gives npos
    // and substr throws, which fails the test.
    std::istringstream lines(report.out.substr(report.out.find("\n\n\nBASIC")));
    // Lines that show a figure are told by their leading tab. An empty line is no trouble, since
    // line[0] of an empty string is its closing null character.
    for (std::string line; std::getline(lines, line);)
        if (line[0] == '\t') {
            line.erase(0, 1);
            // The report pads some lines with blanks that the explanation's headings do not have:
            // "\t1 clossing curly bracket is missing " becomes "1 clossing curly bracket is
            // missing". On a line of blanks alone npos + 1 is 0, and the line becomes empty.
            line.erase(line.find_last_not_of(' ') + 1);
            report_lines.push_back(line);
        }
    outcome r = run("--color=never");
    ASSERT_EQ(r.status, 0);
    std::vector<std::string> headings;
    std::istringstream text(r.out);
    // A heading is the first line of the output or a line just after an empty one. This holds as
    // long as an explanation has no empty line within it; two empty lines in a row would give an
    // empty heading and fail the comparison.
    bool next_is_heading = true;
    for (std::string line; std::getline(text, line);) {
        if (next_is_heading)
            headings.push_back(line);
        next_is_heading = line.empty();
    }
    // Comparing the whole vectors finds a figure that is missing, one too many or out of order.
    EXPECT_EQ(headings, report_lines);
}

// Worked out by hand:
//   1 int a, b;          "int " and its "," (2 int declarations), reaching to the ';' at byte 8
//   2 float f(int x);    a "float" function and a float declaration; its brackets passed over
//   3   printf("no");    dropped: its second character is a space
//   4 printf("%d", a);   a "printf(" and two brackets that cancel
//   5 {                  one '{'
TEST_F(why, json_holds_the_figures_and_their_matches)
{
    write_source("int a, b;\nfloat f(int x);\n  printf(\"no\");\nprintf(\"%d\", a);\n{\n");
    outcome r = run("--json");
    ASSERT_EQ(r.status, 0);
    bool ok;
    json_value all = parse_json(r.out, &ok);
    ASSERT_TRUE(ok) << r.out;
    EXPECT_EQ(all["file"].text, "test program1.cpp");
    EXPECT_EQ(all["lines_in_file"].integer(), 5);
    EXPECT_EQ(all["examined"].integer(), 4);
    // It is null because the file ends before the limit of 500 accepted lines.
    EXPECT_EQ(all["not_examined_from"].kind, json_value::null);
    std::map<std::string, long long> values;
    // The pointers lead into all, which must stay alive and unchanged for as long as they are
    // used.
    std::map<std::string, const json_value*> figures;
    for (const json_value& figure : all["figures"].items) {
        values[figure["key"].text] = figure["value"].integer();
        figures[figure["key"].text] = &figure;
    }
    // Every figure the report shows, and only those: its functions
    // section leaves out the counts of 0.
    std::map<std::string, long long> expected = {
        {"lines", 4},           {"built_in_functions", 1}, {"variables_used", 2}, {"float_functions", 1},
        {"printf_calls", 1},    {"curly_balance", 1},      {"curve_balance", 0},  {"long_balance", 0},
        {"float_variables", 0}, {"int_variables", 2},      {"char_declared", 0},
    };
    EXPECT_EQ(values, expected);
    // This has to stop the test when the key is missing, because the map's operator[] would then
    // put in a null pointer for the next line to follow.
    ASSERT_EQ(figures.count("curly_balance"), 1u);
    const json_value& curly = *figures["curly_balance"];
    // Here the report's line keeps its leading tab and trailing blank, unlike the heading of the
    // text output.
    EXPECT_EQ(curly["report"].text, "\t1 clossing curly bracket is missing ");
    EXPECT_EQ(curly["shown"].text, "1");
    EXPECT_EQ(curly["rule"][0].text, "Each \"{\" adds one and each \"}\" takes one away, unless it is inside a declaration.");
    EXPECT_EQ(figures["char_declared"]->operator[]("report").text, "\tno char variables used");

    // A match cut down to what the tests compare. The piece is 0 for a line that was read whole,
    // and columns count bytes from 1. It needs its own == for the vectors of matches to be
    // compared.
    struct match {
        long long line, piece, column;
        std::string text;
        long long adds;
        std::string counter;
        bool operator==(const match& o) const
        {
            return line == o.line && piece == o.piece && column == o.column && text == o.text && adds == o.adds &&
                   counter == o.counter;
        }
    };
    // Collects one list of a figure in the order the JSON has it, so the comparisons below check
    // the order too. It uses at, which throws on an unknown key instead of handing back a null
    // pointer.
    auto matches_of = [&](const char* key, const char* list = "matches") {
        std::vector<match> found;
        for (const json_value& m : figures.at(key)->operator[](list).items)
            found.push_back({m["line"].integer(), m["piece"].integer(), m["column"].integer(), m["text"].text,
                             m["adds"].integer(), m["counter"].text});
        return found;
    };
    EXPECT_EQ(matches_of("printf_calls"), (std::vector<match>{{4, 0, 1, "printf(", 1, "printf_calls"}}));
    EXPECT_EQ(matches_of("curve_balance"),
              (std::vector<match>{{4, 0, 7, "(", 1, "curve_balance"}, {4, 0, 15, ")", -1, "curve_balance"}}));
    // Both brackets of f(int x) lie within the float declaration, so they are listed with nothing
    // added and no counter.
    EXPECT_EQ(matches_of("curve_balance", "passed_over"), (std::vector<match>{{2, 0, 8, "(", 0, ""}, {2, 0, 14, ")", 0, ""}}));
    EXPECT_EQ(matches_of("variables_used"), (std::vector<match>{
                                                {1, 0, 1, "int ", 1, "int_declared"},
                                                {1, 0, 6, ",", 1, "int_declared"},
                                                {2, 0, 1, "float ", -1, "float_functions"},
                                                {2, 0, 1, "float ", 1, "float_declared"},
                                            }));
    const json_value& int_keyword = figures["variables_used"]->operator[]("matches")[0];
    // The ';' of "int a, b;" has eight bytes before it, so it is at column 9.
    EXPECT_EQ(int_keyword["reaches_to_column"].integer(), 9);
    const json_value& float_function = figures["float_functions"]->operator[]("matches")[0];
    EXPECT_EQ(float_function["parenthesis_column"].integer(), 8);
    std::vector<long long> parts;
    for (const json_value& part : figures["variables_used"]->operator[]("parts").items)
        parts.push_back(part["sign"].integer() * part["value"].integer());
    // The parts with their signs add up to the figure: 1 + 2 + 0 + 0 - 1 = 2.
    EXPECT_EQ(parts, (std::vector<long long>{1, 2, 0, 0, -1}));

    // An ASSERT, since the lines below read the first item.
    ASSERT_EQ(all["dropped"].items.size(), 1u);
    const json_value& dropped = all["dropped"][0];
    EXPECT_EQ(dropped["line"].integer(), 3);
    EXPECT_EQ(dropped["reason"].text, "its second character is a space");
    EXPECT_EQ(dropped["keep"].text, "start it with a tab, in place of any spaces before its text");
    EXPECT_EQ(dropped["text"].text, "  printf(\"no\");");
    EXPECT_EQ(all["dropped_count"]["second_space"].integer(), 1);
    EXPECT_EQ(all["dropped_not_listed"].integer(), 0);
}

// The source is also in the folder under the default name, so finding <stdin> in the output shows
// that "-" was obeyed.
TEST_F(why, standard_input_is_read_as_the_file)
{
    const text_case& call = text_cases[0];
    write_source(call.source);
    outcome r = run_text(shell_quoted(CFACTS_WHY_PROGRAM) + " --figure printf_calls - >stdout 2>stderr",
                         "test program1.cpp");
    std::string expected = call.expected;
    // The search includes the colon to find the position line, but the 17 characters replaced are
    // the name alone, so the colon stays: "<stdin>:3:2:". Only the first place is changed, which
    // is enough because this case has a single match.
    expected.replace(expected.find("test program1.cpp:"), 17, "<stdin>");
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.status, 0);
}

TEST_F(why, colour_only_when_asked_or_on_a_terminal)
{
    write_source(text_cases[0].source);
    outcome always = run("--figure printf_calls --color=always");
    EXPECT_NE(always.out.find("\33[01;32m+1\33[m"), std::string::npos) << always.out;
    // Output goes to a file here, so each of these spellings, and no option at all, must give the
    // plain text.
    for (const char* quiet : {"--color=never", "--color", "--colour=auto", ""})
        EXPECT_EQ(run(std::string("--figure printf_calls ") + quiet).out, text_cases[0].expected) << quiet;
}

#ifndef _WIN32
// On a terminal, auto colours unless NO_COLOR is set.
TEST_F(why, no_colour_set_keeps_a_terminal_plain)
{
    write_source(text_cases[0].source);
    // An empty NO_COLOR counts as not set, so the first round expects colours and the second none.
    for (const char* no_colour : {"", "1"}) {
        // O_NOCTTY keeps the new terminal from becoming the test's own controlling terminal.
        // grantpt and unlockpt must both succeed before the other end can be opened by its name.
        int terminal = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal, 0);
        ASSERT_EQ(grantpt(terminal), 0);
        ASSERT_EQ(unlockpt(terminal), 0);
        // TERM is set for this one command, so the result does not depend on the terminal the
        // tests were started from.
        std::string command = "cd " + shell_quoted(dir) + " && TERM=xterm NO_COLOR='" + no_colour + "' " +
                              shell_quoted(CFACTS_WHY_PROGRAM) + " --figure printf_calls >" +
                              shell_quoted(ptsname(terminal)) + " 2>stderr </dev/null";
        // The program runs to its end before anything is read, so its output has to fit in the
        // terminal's buffer, or it would wait for ever. The explanation of one call is short
        // enough; a larger source might not be.
        int status = std::system(command.c_str());
        // The terminal turns each "\n" into "\r\n", and with colours a reset comes between the
        // last "~" and the line end, hence the two endings to wait for.
        std::string shown = read_until(terminal, *no_colour ? "^~~~~~~\r\n" : "^~~~~~~\33[m\r\n", 10);
        close(terminal);
        EXPECT_EQ(exit_status(status), 0);
        // With colours, the first escape sequence of any kind must be at the same place as the
        // first "\33[01m"; without them there must be none.
        EXPECT_EQ(shown.find("\33["), *no_colour ? std::string::npos : shown.find("\33[01m")) << no_colour;
        EXPECT_NE(shown.find("+1"), std::string::npos);
    }
}
#endif

// A command line the program refuses ends with status 2, a file it cannot read with status 1. The
// error leaves out the hint about --help, which the test adds for status 2.
struct misuse_case {
    const char* name;
    const char* arguments;
    const char* error;
    int status;
};

const char try_help[] = "Try 'cfacts-why --help' for more information.\n";

// The messages for files end in the system's own words, which is why the folder's case differs on
// Windows.
const misuse_case misuse_cases[] = {
    {"unknown_option", "--bogus", "cfacts-why: unrecognized option '--bogus'\n", 2},
    {"unknown_figure", "--figure nope",
     "cfacts-why: unknown figure 'nope'\nValid figures are:\n"
     "  lines, built_in_functions, variables_used, void_functions, int_functions,\n"
     "  float_functions, printf_calls, scanf_calls, fscanf_calls, fgets_calls,\n"
     "  fputs_calls, puts_calls, gets_calls, curly_balance, curve_balance,\n"
     "  long_balance, float_variables, int_variables, char_declared, float_declared,\n"
     "  int_declared\n",
     2},
    {"figure_without_its_name", "--figure", "cfacts-why: option '--figure' requires an argument\n", 2},
    {"two_files", "a.c b.c", "cfacts-why: extra operand 'b.c'\n", 2},
    {"an_argument_to_json", "--json=yes", "cfacts-why: option '--json' doesn't allow an argument\n", 2},
    {"short_option", "-x", "cfacts-why: invalid option -- 'x'\n", 2},
    {"missing_file", "nothere.c", "cfacts-why: nothere.c: No such file or directory\n", 1},
#ifdef _WIN32
    {"a_folder", "folder.c", "cfacts-why: folder.c: Permission denied\n", 1},
#else
    {"a_folder", "folder.c", "cfacts-why: folder.c: Is a directory\n", 1},
#endif
};

// Without this GoogleTest would print the struct's bytes, which are mostly addresses and can
// change from run to run. It must be in the same namespace as the type to be found.
void PrintTo(const misuse_case& c, std::ostream* out) { *out << c.name; }

class why_misuse : public why, public testing::WithParamInterface<misuse_case> {};

TEST_P(why_misuse, is_said_on_standard_error_with_its_status)
{
    // Made for every case, though only a_folder names it. No source is written, so the errors with
    // status 2 must come before any file is missed.
    fs::create_directory(dir / "folder.c");
    outcome r = run(GetParam().arguments);
    std::string error = GetParam().error;
    if (GetParam().status == 2)
        error += try_help;
    EXPECT_EQ(r.err, error);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(why, why_misuse, testing::ValuesIn(misuse_cases),
                         [](const testing::TestParamInfo<misuse_case>& info) { return info.param.name; });

TEST_F(why, help_and_version_go_to_standard_output)
{
    outcome help = run("--help");
    // rfind from position 0 can match only at the very start, so this checks how the text begins.
    EXPECT_EQ(help.out.rfind("Usage: cfacts-why [OPTION]... [FILE]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find(" curve_balance "), std::string::npos);
    EXPECT_EQ(help.status, 0);
    // A shortened option, to check that a beginning that fits only one long option is enough.
    outcome version = run("--vers");
    EXPECT_EQ(version.out, "cfacts-why (cfacts) " CFACTS_VERSION "\nCopyright the cfacts authors. MIT licence.\n");
    EXPECT_EQ(version.status, 0);
}

#ifndef _WIN32

TEST_F(why, full_output_is_a_write_error)
{
    write_source(text_cases[0].source);
    // Every write to /dev/full fails for want of space. An output this short may stay in a buffer
    // until the end, so the program has to notice a failure in its last flush as well.
    outcome r = run("", ">/dev/full");
    EXPECT_EQ(r.err, "cfacts-why: write error: No space left on device\n");
    EXPECT_EQ(r.status, 1);
}

// Far more output than a pipe holds: a closed pipe ends the run quietly,
// by its signal or, when that is ignored, with status 1.
TEST_F(why, a_closed_pipe_is_not_an_error_to_tell)
{
    // Twenty calls on each of 500 lines make 10,000 matches, and 500 is also the most lines the
    // program examines. More lines would add hardly any output.
    std::string line;
    for (int k = 0; k < 20; ++k)
        line += "printf(x); ";
    std::string source;
    for (int k = 0; k < 500; ++k)
        source += line + "\n";
    write_source(source);
    // A pipeline's status is that of head, so the program's own is written to a file from within
    // the braces. "Total num " is exactly the 10 bytes head lets through.
    outcome r = run_script("{ \"$why\"; echo $? >status; } | head -c 10");
    EXPECT_EQ(r.out, "Total num ");
    EXPECT_EQ(r.err, "");
    // The shell gives 128 plus the signal's number for a program ended by a signal: 141 where
    // SIGPIPE is 13.
    EXPECT_EQ(read_file(dir / "status"), std::to_string(128 + SIGPIPE) + "\n");
    // An ignored signal stays ignored in the programs the shell starts, so here the write itself
    // fails and the program ends by its own choice.
    r = run_script("trap '' PIPE; { \"$why\"; echo $? >status; } | head -c 10");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(dir / "status"), "1\n");
}

// vim reads the diagnostics with its default 'errorformat': one entry a
// match, at its line and column; the source and caret lines make none.
TEST_F(why, vim_has_one_quickfix_entry_a_match)
{
    // cquit makes vim exit with an error when it was built without the quickfix list, and a
    // missing vim fails the command too, so both lead to the skip.
    if (std::system("vim -es -N -u NONE -i NONE -c 'if !has(\"quickfix\") | cquit | endif' -c 'qa!' "
                    "</dev/null >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs vim with its quickfix list (Debian's package vim)";
    // The first call is in the second piece of a long line, and must still be placed by its byte
    // in the whole line, 1001, and not by its place in the piece.
    write_source(std::string(1000, 'a') + "printf(x);\n\tprintf(y);\n");
    ASSERT_EQ(run("--figure printf_calls", ">why.txt").status, 0);
    // The filter keeps only the entries in which vim recognised a position; writefile then puts
    // each on a line as file, line, column and text. The backslashes serve three readers in turn:
    // C++, the shell and vim.
    outcome r = run_text(
        "vim -es -N -u NONE -i NONE -c 'cgetfile why.txt' -c 'call writefile(map(filter(getqflist(), "
        "\"v:val.valid\"), \"bufname(v:val.bufnr) . \\\"|\\\" . v:val.lnum . \\\"|\\\" . v:val.col . \\\"|\\\" . "
        "v:val.text\"), \"entries\")' -c 'qa!' >stdout 2>stderr");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir / "entries"),
              "test program1.cpp|1|1001| +1 \"printf(\"\n"
              "test program1.cpp|2|2| +1 \"printf(\"\n");
}

#else

// Defines a test of the same name that only skips, so the list of tests is the same on Windows and
// gives the reason. A test added to or renamed in the parts left out there needs the same change
// here.
#define SKIPPED_ON_WINDOWS(name, reason) \
    TEST_F(why, name) { GTEST_SKIP() << reason; }
SKIPPED_ON_WINDOWS(no_colour_set_keeps_a_terminal_plain, "there are no pseudo-terminals")
SKIPPED_ON_WINDOWS(full_output_is_a_write_error, "there is no /dev/full")
SKIPPED_ON_WINDOWS(a_closed_pipe_is_not_an_error_to_tell, "there is no SIGPIPE")
SKIPPED_ON_WINDOWS(vim_has_one_quickfix_entry_a_match, "vim is run on the build machine's files")

#endif

}  // namespace
