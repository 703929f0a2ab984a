// The report: four sections of fixed messages. Every message opens with its
// own newline, so the report ends without one.
#include "cfacts.h"

namespace {

// Null until watch_report sets it, since static storage starts zeroed, so a run that sets no
// watcher only prints. The unnamed namespace keeps it apart from the variables of the same name in
// the reader and the scanner.
report_watcher watcher;
void* watcher_context;

// Every message goes out through here, so that a watcher is told of each
// as it is printed. A message without "%d" prints as it is.
void print_message(std::FILE* out, report_figure figure, const char* message, int value = 0)
{
    // The watcher is told before the text goes to the stream, and gets the unformatted message
    // with its value beside it.
    if (watcher)
        watcher(watcher_context, figure, message, value);
    // The message itself is the format, so it may hold at most one "%d" and no other conversion.
    // For a message without one, fprintf evaluates the surplus value and ignores it.
    std::fprintf(out, message, value);
}

// Filled by position at the calls in print_report, so the order of the fields matters. The first
// two texts need a "%d"; closed gets the default value 0 and has none.
struct bracket_messages {
    const char* unclosed;  // more opened than closed
    const char* unopened;  // more closed than opened
    const char* closed;
};

void print_balance(std::FILE* out, report_figure figure, int balance, const bracket_messages& kind)
{
    // The balance is openings less closings: "{{}" gives 2 - 1 = 1 and prints unclosed with 1,
    // while a lone "}" gives -1 and prints unopened with 1. Only the sum counts, not the order, so
    // "}{" gives 0 and prints closed.
    if (balance > 0)
        print_message(out, figure, kind.unclosed, balance);
    else if (balance < 0)
        print_message(out, figure, kind.unopened, -balance);
    else
        print_message(out, figure, kind.closed);
}

// A count of zero prints no line, and the watcher is not told of it either.
void print_if_used(std::FILE* out, report_figure figure, const char* message, int count)
{
    if (count > 0)
        print_message(out, figure, message, count);
}

}  // namespace

// puts and gets have lines of their own but are not in this total.
int built_in_functions(const tally* t)
{
    return t->printf_calls + t->scanf_calls + t->fscanf_calls + t->fgets_calls + t->fputs_calls;
}

// The scanner counts the keyword of a function definition as a declaration too, so the functions
// are taken off again. "int f(int a, int b)" adds 2 to int_declared, for the keyword and the
// comma, and 1 to int_functions, which leaves 1.
int variables_used(const tally* t)
{
    return t->char_declared + t->float_declared + t->int_declared - t->int_functions -
           t->float_functions;
}

// The scanner counts a float function whenever the line holds a '(', so "float x = f(1);" adds 1
// to both counts and yields 0 here.
int float_variables(const tally* t) { return t->float_declared - t->float_functions; }

int int_variables(const tally* t) { return t->int_declared - t->int_functions; }

// The order of the calls is the order of the text, which the end-to-end tests compare byte for
// byte. Nothing here flushes out or looks at its error state; that is left to the caller.
void print_report(const tally* t, std::FILE* out)
{
    int built_in = built_in_functions(t);
    int variables = variables_used(t);

    // Headings carry figure_none, so a watcher hears of them too but can tell them from figures.
    print_message(out, figure_none, "\n\n\nBASIC INFORMATION ABOUT THE ABOVE CODE"
                                    "\n=========================================");
    print_message(out, figure_lines, "\n\tTotal num of lines-->\t\t        %d", t->lines);
    print_message(out, figure_built_in_functions, "\n\tTotal built in functions used-->\t%d",
                  built_in);
    print_message(out, figure_variables_used, "\n\tTotal num of variables used-->\t\t%d",
                  variables);

    print_message(out, figure_none, "\n\nINFORMATION ABOUT FUNCTIONS USED IN THE ABOVE CODE"
                                    "\n=====================================================");
    // When all ten counts are zero, this section is its heading alone, as in the report on an
    // empty file.
    print_if_used(out, figure_void_functions, "\n\tTotal number of \"void\" fuctions-->         %d",
                  t->void_functions);
    print_if_used(out, figure_int_functions, "\n\tTotal number of \"integer\" fuctions-->      %d",
                  t->int_functions);
    print_if_used(out, figure_float_functions, "\n\tTotal number of \"float\" fuctions-->     %d",
                  t->float_functions);
    print_if_used(out, figure_printf_calls, "\n\tTotal number of \"printf\" function-->       %d",
                  t->printf_calls);
    print_if_used(out, figure_scanf_calls, "\n\tTotal number of \"scanf\" function-->        %d",
                  t->scanf_calls);
    print_if_used(out, figure_fscanf_calls, "\n\tTotal number of \"fscanf\" function-->       %d",
                  t->fscanf_calls);
    print_if_used(out, figure_fgets_calls, "\n\tTotal number of \"fgets\" function-->        %d",
                  t->fgets_calls);
    print_if_used(out, figure_fputs_calls, "\n\tTotal number of \"fputs\" function--->       %d",
                  t->fputs_calls);
    print_if_used(out, figure_puts_calls, "\n\tTotal number of \"puts\" function-->         %d",
                  t->puts_calls);
    print_if_used(out, figure_gets_calls, "\n\tTotal number of \"gets\" function-->         %d",
                  t->gets_calls);

    print_message(out, figure_none, "\n\nINFORMATION ABOUT THE BRACKETS USED IN ABOVE CODE"
                                    "\n====================================================");
    // The braces build a temporary bracket_messages that lives until the call returns, which is
    // long enough because print_balance keeps no reference to it.
    print_balance(out, figure_curly_balance, t->curly_balance,
                  {"\n\t%d clossing curly bracket is missing ",
                   "\n\t%d openning curly bracket is missing",
                   "\n\tcurly brackets are perfectly closed"});
    print_balance(out, figure_curve_balance, t->curve_balance,
                  {"\n\t%d clossing curve bracket is missing ",
                   "\n\t%d openning curve bracket is missing",
                   "\n\tcurve brackets are perfectly closed"});
    print_balance(out, figure_long_balance, t->long_balance,
                  {"\n\t%d clossing long bracket is missing ",
                   "\n\t%d openning long bracket is missing",
                   "\n\tlong brackets are perfectly closed"});

    print_message(out, figure_none, "\n\nINFORMATION ABOUT THE VARIABLES USED"
                                    "\n========================================");
    // The float line tests the raw count but prints the difference.
    if (t->float_declared > 0)
        print_message(out, figure_float_variables,
                      "\n\tthe num of floats variables used are ---> %d", float_variables(t));
    else
        print_message(out, figure_float_variables, "\n\tno float variables used");
    // Unlike the float line, this tests the difference: "int main()" alone gives 1 - 1 = 0 and
    // prints that there are none.
    if (int_variables(t) > 0)
        print_message(out, figure_int_variables, "\n\tthe num of int variables used are --> %d",
                      int_variables(t));
    else
        print_message(out, figure_int_variables, "\n\tno int variables used");
    if (t->char_declared > 0)
        print_message(out, figure_char_declared, "\n\tthe num of char variables used are -->%d",
                      t->char_declared);
    else
        print_message(out, figure_char_declared, "\n\tno char variables used");
}

// There is one watcher at a time: a new one replaces the last, and null stops the telling. The
// context is handed back to the watcher untouched.
void watch_report(report_watcher new_watcher, void* context)
{
    watcher = new_watcher;
    watcher_context = context;
}
