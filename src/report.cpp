// The report: four sections of fixed messages. Every message opens with its
// own newline, so the report ends without one.
#include "cfacts.h"
#include "figures.h"

namespace {

// Null until watch_report sets it, and print_message tests it before each call. There is one
// watcher for the whole program, not one for each stream.
report_watcher watcher;
// Handed back as the watcher's first argument and not looked at here.
void* watcher_context;

// Every message goes out through here, so that a watcher is told of each
// as it is printed. A message without "%d" prints as it is.
void print_message(std::FILE* out, figure_id figure, const char* message, int value = 0)
{
    // The watcher runs before the print and does not depend on out, so a null out gives a report
    // that is only watched.
    if (watcher)
        watcher(watcher_context, figure, message, value);
    // The message is itself the format string, so it may hold at most one "%d", and a plain
    // percent sign would have to be doubled. A heading gets value as an unused extra argument,
    // which fprintf evaluates and ignores.
    if (out)
        std::fprintf(out, message, value);
}

void print_figure(std::FILE* out, const tally* t, figure_id figure, const char* message)
{
    print_message(out, figure, message, figure_value(t, figure));
}

// A figure of zero is left out altogether: nothing is printed and the watcher is not told of it.
void print_if_used(std::FILE* out, const tally* t, figure_id figure, const char* message)
{
    if (figure_value(t, figure) > 0)
        print_figure(out, t, figure, message);
}

// The first two texts need a "%d" for the count; closed is sent with the default value 0 and has
// none.
struct bracket_messages {
    const char* unclosed;  // more opened than closed
    const char* unopened;  // more closed than opened
    const char* closed;
};

// Picks one of the three texts by the sign of the balance. Three '{' and one '}' give 2, so
// unclosed is printed with 2; one '{' and two '}' give -1, so unopened is printed with 1.
void print_balance(std::FILE* out, const tally* t, figure_id figure, const bracket_messages& kind)
{
    int balance = figure_value(t, figure);
    // The negative balance is turned round so that the text shows a plain count. The watcher gets
    // that positive count too, and can tell the two cases apart only by the message.
    if (balance > 0)
        print_message(out, figure, kind.unclosed, balance);
    else if (balance < 0)
        print_message(out, figure, kind.unopened, -balance);
    else
        print_message(out, figure, kind.closed);
}

}  // namespace

// Only reads the tally. Headings go out under figure_none, as they carry no figure; each other
// line goes out under the figure it is about.
void print_report(const tally* t, std::FILE* out)
{
    print_message(out, figure_none, "\n\n\nBASIC INFORMATION ABOUT THE ABOVE CODE"
                                    "\n=========================================");
    // These three lines are printed even when their figure is 0, unlike the lines of the next
    // section.
    print_figure(out, t, figure_lines, "\n\tTotal num of lines-->\t\t        %d");
    print_figure(out, t, figure_built_in_functions, "\n\tTotal built in functions used-->\t%d");
    print_figure(out, t, figure_variables_used, "\n\tTotal num of variables used-->\t\t%d");

    print_message(out, figure_none, "\n\nINFORMATION ABOUT FUNCTIONS USED IN THE ABOVE CODE"
                                    "\n=====================================================");
    // If all ten figures in this section are 0, its heading stands alone.
    print_if_used(out, t, figure_void_functions,
                  "\n\tTotal number of \"void\" fuctions-->         %d");
    print_if_used(out, t, figure_int_functions,
                  "\n\tTotal number of \"integer\" fuctions-->      %d");
    print_if_used(out, t, figure_float_functions,
                  "\n\tTotal number of \"float\" fuctions-->     %d");
    print_if_used(out, t, figure_printf_calls,
                  "\n\tTotal number of \"printf\" function-->       %d");
    print_if_used(out, t, figure_scanf_calls,
                  "\n\tTotal number of \"scanf\" function-->        %d");
    print_if_used(out, t, figure_fscanf_calls,
                  "\n\tTotal number of \"fscanf\" function-->       %d");
    print_if_used(out, t, figure_fgets_calls,
                  "\n\tTotal number of \"fgets\" function-->        %d");
    print_if_used(out, t, figure_fputs_calls,
                  "\n\tTotal number of \"fputs\" function--->       %d");
    print_if_used(out, t, figure_puts_calls,
                  "\n\tTotal number of \"puts\" function-->         %d");
    print_if_used(out, t, figure_gets_calls,
                  "\n\tTotal number of \"gets\" function-->         %d");

    print_message(out, figure_none, "\n\nINFORMATION ABOUT THE BRACKETS USED IN ABOVE CODE"
                                    "\n====================================================");
    // The braces fill a bracket_messages by position: unclosed, unopened, closed. Texts in another
    // order would still compile but be printed for the wrong case.
    print_balance(out, t, figure_curly_balance,
                  {"\n\t%d clossing curly bracket is missing ",
                   "\n\t%d openning curly bracket is missing",
                   "\n\tcurly brackets are perfectly closed"});
    print_balance(out, t, figure_curve_balance,
                  {"\n\t%d clossing curve bracket is missing ",
                   "\n\t%d openning curve bracket is missing",
                   "\n\tcurve brackets are perfectly closed"});
    print_balance(out, t, figure_long_balance,
                  {"\n\t%d clossing long bracket is missing ",
                   "\n\t%d openning long bracket is missing",
                   "\n\tlong brackets are perfectly closed"});

    // Here each type gets exactly one line. The "no" line is sent under the same figure as the
    // counting line, with value 0, so a watcher can tie either one to that figure.
    print_message(out, figure_none, "\n\nINFORMATION ABOUT THE VARIABLES USED"
                                    "\n========================================");
    // The float line tests the raw count but prints the difference.
    if (figure_value(t, figure_float_declared) > 0)
        print_figure(out, t, figure_float_variables, "\n\tthe num of floats variables used are ---> %d");
    else
        print_message(out, figure_float_variables, "\n\tno float variables used");
    if (figure_value(t, figure_int_variables) > 0)
        print_figure(out, t, figure_int_variables, "\n\tthe num of int variables used are --> %d");
    else
        print_message(out, figure_int_variables, "\n\tno int variables used");
    if (figure_value(t, figure_char_declared) > 0)
        print_figure(out, t, figure_char_declared, "\n\tthe num of char variables used are -->%d");
    else
        print_message(out, figure_char_declared, "\n\tno char variables used");
}

// Replaces the watcher set before; a null new_watcher turns watching off. The context must stay
// valid for as long as reports may be printed with this watcher.
void watch_report(report_watcher new_watcher, void* context)
{
    watcher = new_watcher;
    watcher_context = context;
}
