// The report: four sections of fixed messages. Every message opens with its
// own newline, so the report ends without one.
#include "cfacts.h"

namespace {

struct bracket_messages {
    const char* unclosed;  // more opened than closed
    const char* unopened;  // more closed than opened
    const char* closed;
};

void print_balance(std::FILE* out, int balance, const bracket_messages& kind)
{
    if (balance > 0)
        std::fprintf(out, kind.unclosed, balance);
    else if (balance < 0)
        std::fprintf(out, kind.unopened, -balance);
    else
        std::fputs(kind.closed, out);
}

void print_if_used(std::FILE* out, const char* message, int count)
{
    if (count > 0)
        std::fprintf(out, message, count);
}

}  // namespace

// puts and gets have lines of their own but are not in this total.
int built_in_functions(const tally* t)
{
    return t->printf_calls + t->scanf_calls + t->fscanf_calls + t->fgets_calls + t->fputs_calls;
}

int variables_used(const tally* t)
{
    return t->char_declared + t->float_declared + t->int_declared - t->int_functions -
           t->float_functions;
}

int float_variables(const tally* t) { return t->float_declared - t->float_functions; }

int int_variables(const tally* t) { return t->int_declared - t->int_functions; }

void print_report(const tally* t, std::FILE* out)
{
    int built_in = built_in_functions(t);
    int variables = variables_used(t);

    std::fputs("\n\n\nBASIC INFORMATION ABOUT THE ABOVE CODE"
               "\n=========================================", out);
    std::fprintf(out, "\n\tTotal num of lines-->\t\t        %d", t->lines);
    std::fprintf(out, "\n\tTotal built in functions used-->\t%d", built_in);
    std::fprintf(out, "\n\tTotal num of variables used-->\t\t%d", variables);

    std::fputs("\n\nINFORMATION ABOUT FUNCTIONS USED IN THE ABOVE CODE"
               "\n=====================================================", out);
    print_if_used(out, "\n\tTotal number of \"void\" fuctions-->         %d", t->void_functions);
    print_if_used(out, "\n\tTotal number of \"integer\" fuctions-->      %d", t->int_functions);
    print_if_used(out, "\n\tTotal number of \"float\" fuctions-->     %d", t->float_functions);
    print_if_used(out, "\n\tTotal number of \"printf\" function-->       %d", t->printf_calls);
    print_if_used(out, "\n\tTotal number of \"scanf\" function-->        %d", t->scanf_calls);
    print_if_used(out, "\n\tTotal number of \"fscanf\" function-->       %d", t->fscanf_calls);
    print_if_used(out, "\n\tTotal number of \"fgets\" function-->        %d", t->fgets_calls);
    print_if_used(out, "\n\tTotal number of \"fputs\" function--->       %d", t->fputs_calls);
    print_if_used(out, "\n\tTotal number of \"puts\" function-->         %d", t->puts_calls);
    print_if_used(out, "\n\tTotal number of \"gets\" function-->         %d", t->gets_calls);

    std::fputs("\n\nINFORMATION ABOUT THE BRACKETS USED IN ABOVE CODE"
               "\n====================================================", out);
    print_balance(out, t->curly_balance,
                  {"\n\t%d clossing curly bracket is missing ",
                   "\n\t%d openning curly bracket is missing",
                   "\n\tcurly brackets are perfectly closed"});
    print_balance(out, t->curve_balance,
                  {"\n\t%d clossing curve bracket is missing ",
                   "\n\t%d openning curve bracket is missing",
                   "\n\tcurve brackets are perfectly closed"});
    print_balance(out, t->long_balance,
                  {"\n\t%d clossing long bracket is missing ",
                   "\n\t%d openning long bracket is missing",
                   "\n\tlong brackets are perfectly closed"});

    std::fputs("\n\nINFORMATION ABOUT THE VARIABLES USED"
               "\n========================================", out);
    // The float line tests the raw count but prints the difference.
    if (t->float_declared > 0)
        std::fprintf(out, "\n\tthe num of floats variables used are ---> %d", float_variables(t));
    else
        std::fputs("\n\tno float variables used", out);
    if (int_variables(t) > 0)
        std::fprintf(out, "\n\tthe num of int variables used are --> %d", int_variables(t));
    else
        std::fputs("\n\tno int variables used", out);
    if (t->char_declared > 0)
        std::fprintf(out, "\n\tthe num of char variables used are -->%d", t->char_declared);
    else
        std::fputs("\n\tno char variables used", out);
}
