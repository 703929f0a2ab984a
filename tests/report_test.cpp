#include <string>

#include <gtest/gtest.h>

#include "cfacts.h"
#include "stream_text.h"
#include "tally_text.h"

namespace {

std::string report(const tally& t)
{
    std::FILE* out = empty_stream();
    print_report(&t, out);
    return text_of(out);
}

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

const std::string all_closed = "\n\tcurly brackets are perfectly closed"
                               "\n\tcurve brackets are perfectly closed"
                               "\n\tlong brackets are perfectly closed";
const std::string no_variables =
    "\n\tno float variables used\n\tno int variables used\n\tno char variables used";

std::string basic(const char* lines, const char* built_in, const char* variables)
{
    return basic_heading + "\n\tTotal num of lines-->\t\t        " + lines +
           "\n\tTotal built in functions used-->\t" + built_in +
           "\n\tTotal num of variables used-->\t\t" + variables;
}

struct report_case {
    const char* counters;
    std::string basic;
    std::string functions;  // the lines under the heading
    std::string brackets;
    std::string variables;
};

void PrintTo(const report_case& c, std::ostream* os) { *os << c.counters; }

class sections : public testing::TestWithParam<report_case> {};

TEST_P(sections, print_exactly)
{
    const report_case& c = GetParam();
    EXPECT_EQ(report(tally_from_text(c.counters)),
              c.basic + functions_heading + c.functions + brackets_heading + c.brackets +
                  variables_heading + c.variables);
}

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

}  // namespace
