/*
 * Pins the exact text print_report writes for given counts, and the separate messages a watcher
 * gets while it prints. Counters written as text become a tally through tally_from_text; report
 * prints that tally to a stream and returns the text, while told has keep_message collect what is
 * told during the same call. One table of cases is checked against the printed text and again
 * against the collected messages, filled in and joined; a second table checks each message's
 * figure, format and value. A watcher stays registered between reports, so it has to be taken away
 * before the vector it fills goes out of scope.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cfacts.h"
#include "figures.h"
#include "stream_text.h"
#include "tally_text.h"

namespace {

std::string report(const tally& t)
{
    std::FILE* out = empty_stream();
    print_report(&t, out);
    return text_of(out);
}

// One call of the watcher. The message is kept as the unfilled format, so a test can tell a wrong
// format from a wrong number.
struct told_message {
    figure_id figure;
    // A copy, so the entry doesn't depend on the callback's pointer staying valid after the call.
    std::string message;
    // The number for the message's %d; the expected lists hold 0 here for messages that have none.
    int value;
};

// Comparing two vectors of messages with EXPECT_EQ goes element by element through this operator.
bool operator==(const told_message& a, const told_message& b)
{
    return a.figure == b.figure && a.message == b.message && a.value == b.value;
}

// GoogleTest finds this by argument-dependent lookup when a comparison fails. PrintToString quotes
// the message and escapes its newlines and tabs, so messages that begin with them stay readable on
// one line.
void PrintTo(const told_message& m, std::ostream* os)
{
    *os << "{" << m.figure << ", " << testing::PrintToString(m.message) << ", " << m.value << "}";
}

// The signature is the one watch_report takes. The context must point to a
// std::vector<told_message>, since the cast can't check it; appending keeps the messages in the
// order they were told.
void keep_message(void* context, figure_id figure, const char* message, int value)
{
    static_cast<std::vector<told_message>*>(context)->push_back({figure, message, value});
}

// What print_report tells a watcher while it prints the report of t.
std::vector<told_message> told(const tally& t)
{
    std::vector<told_message> messages;
    watch_report(keep_message, &messages);
    // Run for its callbacks alone; the printed text is dropped.
    report(t);
    // Without this, a later report in the same process would still push into this vector after it
    // is gone.
    watch_report(nullptr, nullptr);
    return messages;
}

// Turns a message into the text it stands for: "\n\t%d openning curly bracket is missing" with 1
// gives "\n\t1 openning curly bracket is missing".
std::string formatted(const told_message& m)
{
    char text[256];
    // The value is passed even when the message has no %d, as printf-style functions ignore
    // surplus arguments. The length returned is that of the whole text, so a filled-in message
    // must stay under 256 characters.
    int length = std::snprintf(text, sizeof text, m.message.c_str(), m.value);
    return std::string(text, length);
}

// Headings and lines start with their newlines and end without one, so the expected report is
// built by joining them with nothing between. Spelling, spaces and tabs are all part of the
// comparison.
const std::string basic_heading =
    "\n\n\nBASIC INFORMATION ABOUT THE ABOVE CODE\n=========================================";
const std::string functions_heading =
    "\n\nINFORMATION ABOUT FUNCTIONS USED IN THE ABOVE CODE\n"
    "=====================================================";
const std::string brackets_heading =
    "\n\nINFORMATION ABOUT THE BRACKETS USED IN ABOVE CODE\n"
    "====================================================";
const std::string variables_heading =
    "\n\nINFORMATION ABOUT THE VARIABLES USED\n========================================";

// The bracket section for three balances of 0.
const std::string all_closed = "\n\tcurly brackets are perfectly closed"
                               "\n\tcurve brackets are perfectly closed"
                               "\n\tlong brackets are perfectly closed";
const std::string no_variables =
    "\n\tno float variables used\n\tno int variables used\n\tno char variables used";

// Takes the figures as text, already worked out by hand, so the expected section repeats none of
// the arithmetic under test.
std::string basic(const char* lines, const char* built_in, const char* variables)
{
    return basic_heading + "\n\tTotal num of lines-->\t\t        " + lines +
           "\n\tTotal built in functions used-->\t" + built_in +
           "\n\tTotal num of variables used-->\t\t" + variables;
}

struct report_case {
    const char* counters;
    // Holds its heading already, from basic(); the other three sections have theirs added in the
    // test.
    std::string basic;
    std::string functions;  // the lines under the heading
    std::string brackets;
    std::string variables;
};

void PrintTo(const report_case& c, std::ostream* os) { *os << c.counters; }

class sections : public testing::TestWithParam<report_case> {};

// The order of the joined parts also fixes the order of the sections.
TEST_P(sections, print_exactly)
{
    const report_case& c = GetParam();
    EXPECT_EQ(report(tally_from_text(c.counters)),
              c.basic + functions_heading + c.functions + brackets_heading + c.brackets +
                  variables_heading + c.variables);
}

// Joining the filled-in messages must give the whole report, so text printed without telling the
// watcher, or told but not printed, fails here.
TEST_P(sections, are_told_to_a_watcher_as_printed)
{
    tally t = tally_from_text(GetParam().counters);
    std::string told_text;
    for (const told_message& m : told(t))
        told_text += formatted(m);
    EXPECT_EQ(told_text, report(t));
}

// The built-in total adds printf, scanf, fscanf, fgets and fputs, but not puts or gets: seven
// counters of 1 give 5. The variables total is the declared float, int and char counts less the
// int and float functions, so those two functions with nothing declared give 0 - 1 - 1 = -2; void
// functions don't enter it. A positive balance reports missing closing brackets, a negative one
// missing opening brackets.
INSTANTIATE_TEST_SUITE_P(report, sections, testing::Values(
    report_case{"", basic("0", "0", "0"), "", all_closed, no_variables},
    report_case{"lines=7", basic("7", "0", "0"), "", all_closed, no_variables},
    report_case{
        "void_functions=1 int_functions=1 float_functions=1 printf_calls=1 scanf_calls=1 "
        "fscanf_calls=1 fgets_calls=1 fputs_calls=1 puts_calls=1 gets_calls=1",
        basic("0", "5", "-2"),
        "\n\tTotal number of \"void\" fuctions-->         1"
        "\n\tTotal number of \"integer\" fuctions-->      1"
        "\n\tTotal number of \"float\" fuctions-->     1"
        "\n\tTotal number of \"printf\" function-->       1"
        "\n\tTotal number of \"scanf\" function-->        1"
        "\n\tTotal number of \"fscanf\" function-->       1"
        "\n\tTotal number of \"fgets\" function-->        1"
        "\n\tTotal number of \"fputs\" function--->       1"
        "\n\tTotal number of \"puts\" function-->         1"
        "\n\tTotal number of \"gets\" function-->         1",
        all_closed, no_variables},
    report_case{"puts_calls=1 gets_calls=1", basic("0", "0", "0"),
                "\n\tTotal number of \"puts\" function-->         1"
                "\n\tTotal number of \"gets\" function-->         1",
                all_closed, no_variables},
    report_case{"printf_calls=12 scanf_calls=3", basic("0", "15", "0"),
                "\n\tTotal number of \"printf\" function-->       12"
                "\n\tTotal number of \"scanf\" function-->        3",
                all_closed, no_variables},
    report_case{"curly_balance=1 curve_balance=3 long_balance=2", basic("0", "0", "0"), "",
                "\n\t1 clossing curly bracket is missing "
                "\n\t3 clossing curve bracket is missing "
                "\n\t2 clossing long bracket is missing ",
                no_variables},
    report_case{"curly_balance=-2 curve_balance=-1 long_balance=-5", basic("0", "0", "0"), "",
                "\n\t2 openning curly bracket is missing"
                "\n\t1 openning curve bracket is missing"
                "\n\t5 openning long bracket is missing",
                no_variables},
    report_case{"float_declared=3 int_declared=4 char_declared=2", basic("0", "0", "9"), "",
                all_closed,
                "\n\tthe num of floats variables used are ---> 3"
                "\n\tthe num of int variables used are --> 4"
                "\n\tthe num of char variables used are -->2"},
    // A float function definition alone: the float line tests the raw count.
    report_case{"float_functions=1 float_declared=1", basic("0", "0", "0"),
                "\n\tTotal number of \"float\" fuctions-->     1", all_closed,
                "\n\tthe num of floats variables used are ---> 0"
                "\n\tno int variables used\n\tno char variables used"},
    // The int line tests the difference.
    report_case{"int_functions=1 int_declared=1", basic("0", "0", "0"),
                "\n\tTotal number of \"integer\" fuctions-->      1", all_closed, no_variables},
    report_case{"int_functions=1 int_declared=3", basic("0", "0", "2"),
                "\n\tTotal number of \"integer\" fuctions-->      1", all_closed,
                "\n\tno float variables used"
                "\n\tthe num of int variables used are --> 2"
                "\n\tno char variables used"},
    report_case{"int_functions=1 float_functions=1 float_declared=1", basic("0", "0", "-1"),
                "\n\tTotal number of \"integer\" fuctions-->      1"
                "\n\tTotal number of \"float\" fuctions-->     1",
                all_closed,
                "\n\tthe num of floats variables used are ---> 0"
                "\n\tno int variables used\n\tno char variables used"}));

struct told_case {
    const char* counters;
    // The full list in order, headings included under figure_none.
    std::vector<told_message> messages;
};

void PrintTo(const told_case& c, std::ostream* os) { *os << c.counters; }

class watched : public testing::TestWithParam<told_case> {};

// Joined text can't show which figure a message was told with, or where one message ends and the
// next begins; comparing the entries does.
TEST_P(watched, is_told_each_message_with_its_figure)
{
    EXPECT_EQ(told(tally_from_text(GetParam().counters)), GetParam().messages);
}

// Worked out from the report's rules: a count of 0 has no line, a negative
// balance prints its opposite, the float line tests the raw count.
INSTANTIATE_TEST_SUITE_P(report, watched, testing::Values(
    told_case{"lines=3 printf_calls=2 curly_balance=-1 float_functions=1 float_declared=1",
              {{figure_none, basic_heading, 0},
               {figure_lines, "\n\tTotal num of lines-->\t\t        %d", 3},
               {figure_built_in_functions, "\n\tTotal built in functions used-->\t%d", 2},
               {figure_variables_used, "\n\tTotal num of variables used-->\t\t%d", 0},
               {figure_none, functions_heading, 0},
               {figure_float_functions, "\n\tTotal number of \"float\" fuctions-->     %d", 1},
               {figure_printf_calls, "\n\tTotal number of \"printf\" function-->       %d", 2},
               {figure_none, brackets_heading, 0},
               {figure_curly_balance, "\n\t%d openning curly bracket is missing", 1},
               {figure_curve_balance, "\n\tcurve brackets are perfectly closed", 0},
               {figure_long_balance, "\n\tlong brackets are perfectly closed", 0},
               {figure_none, variables_heading, 0},
               {figure_float_variables, "\n\tthe num of floats variables used are ---> %d", 0},
               {figure_int_variables, "\n\tno int variables used", 0},
               {figure_char_declared, "\n\tno char variables used", 0}}},
    told_case{"gets_calls=4 long_balance=2 int_functions=1 int_declared=3 char_declared=1",
              {{figure_none, basic_heading, 0},
               {figure_lines, "\n\tTotal num of lines-->\t\t        %d", 0},
               {figure_built_in_functions, "\n\tTotal built in functions used-->\t%d", 0},
               {figure_variables_used, "\n\tTotal num of variables used-->\t\t%d", 3},
               {figure_none, functions_heading, 0},
               {figure_int_functions, "\n\tTotal number of \"integer\" fuctions-->      %d", 1},
               {figure_gets_calls, "\n\tTotal number of \"gets\" function-->         %d", 4},
               {figure_none, brackets_heading, 0},
               {figure_curly_balance, "\n\tcurly brackets are perfectly closed", 0},
               {figure_curve_balance, "\n\tcurve brackets are perfectly closed", 0},
               {figure_long_balance, "\n\t%d clossing long bracket is missing ", 2},
               {figure_none, variables_heading, 0},
               {figure_float_variables, "\n\tno float variables used", 0},
               {figure_int_variables, "\n\tthe num of int variables used are --> %d", 2},
               {figure_char_declared, "\n\tthe num of char variables used are -->%d", 1}}}));

// Every line is printed when every count is above 0 and the balances are 0:
// the report then tells each figure it shows once, in the list's order, and
// its line holds the list's name for it.
TEST(watching, tells_the_figures_in_the_lists_order_each_in_a_line_of_its_name)
{
    // The declared counts of 2 leave 1 after the one float and one int function are taken off.
    // With int_declared=1 the difference would be 0 and the int line would turn into "no int
    // variables used".
    tally t = tally_from_text(
        "lines=1 void_functions=1 int_functions=1 float_functions=1 printf_calls=1 scanf_calls=1 "
        "fscanf_calls=1 fgets_calls=1 fputs_calls=1 puts_calls=1 gets_calls=1 float_declared=2 "
        "int_declared=2 char_declared=1");
    std::vector<told_message> figures;
    // Headings carry no figure and are left out, so that positions in figures can be matched to
    // the list's numbers.
    for (const told_message& m : told(t))
        if (m.figure != figure_none)
            figures.push_back(m);
    // Has to stop the test on a mismatch, because the loop indexes figures up to report_figures -
    // 1.
    ASSERT_EQ(figures.size(), static_cast<std::size_t>(report_figures));
    for (int k = 0; k < report_figures; ++k) {
        // Holds the enumeration to the printing order: figures run from 0 without gaps, so a line
        // moved in the report needs its figure moved too.
        EXPECT_EQ(figures[k].figure, k);
        const char* name = facts_of(static_cast<figure_id>(k)).name;
        // Also fatal, as find can't be given a null pointer.
        ASSERT_NE(name, nullptr) << k;
        EXPECT_NE(figures[k].message.find(name), std::string::npos) << name << " in " << figures[k].message;
    }
}

// The tally has a line count and an open bracket, and even an empty one prints headings, so a
// watcher still registered would leave messages behind.
TEST(watching, tells_no_one_once_the_watcher_is_taken_away)
{
    std::vector<told_message> messages;
    watch_report(keep_message, &messages);
    watch_report(nullptr, nullptr);
    report(tally_from_text("lines=2 curve_balance=1"));
    EXPECT_TRUE(messages.empty());
}

}  // namespace
