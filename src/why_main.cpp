// cfacts-why: why each figure of cfacts's report on a file is what it is.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform.h"
#include "why.h"

namespace {

// Turns the command line into a choice of figures and a format, gathers the file and writes the
// explanation. parse fills a command, and main opens the input, runs gather, and only then settles
// the figures and the colour, because the default choice of figures depends on what the report
// showed. Errors leave through misuse with status 2, or through fail and write_failed with status
// 1, so the code after a call to them can count on success.
const char program[] = "cfacts-why";
// print_help spells this name out in its text, so the two must be changed together.
const char default_source[] = "test program1.cpp";

// format must hold exactly one %s, for what. A non-empty more has to end in a newline, since the
// "Try" line follows it directly.
[[noreturn]] void misuse(const char* format, const char* what, const char* more = "")
{
    std::fprintf(stderr, "%s: ", program);
    std::fprintf(stderr, format, what);
    std::fprintf(stderr, "\n%sTry '%s --help' for more information.\n", more, program);
    std::exit(2);
}

void print_help()
{
    std::printf("Usage: %s [OPTION]... [FILE]\n", program);
    std::fputs(
        "Explain why each figure of cfacts's report on FILE is what it is: the report's\n"
        "line, its rule, and each line that changed it, as compilers print diagnostics.\n"
        "With no FILE, read \"test program1.cpp\", as cfacts does; with FILE -, read\n"
        "standard input.\n"
        "\n"
        "      --figure=NAME    explain only the figure NAME; given again, more of them\n"
        "      --json           write JSON instead of text\n"
        "      --color[=WHEN]   colour the text: WHEN is always, never or auto (the\n"
        "                       default: on a terminal only, and never with NO_COLOR set)\n"
        "      --help           display this help and exit\n"
        "      --version        output version information and exit\n"
        "\n"
        "NAME is one of:",
        stdout);
    // Starting past the limit makes the first name open a new line. width includes the space
    // before the name: at column 70 a name of 8 letters would reach 79, over 78, and moves down.
    int column = 80;
    for (int k = 0; k < figure_count; ++k) {
        const char* key = facts_of(static_cast<figure_id>(k)).key;
        int width = static_cast<int>(std::strlen(key)) + 1;
        if (column + width > 78) {
            std::fputs("\n ", stdout);
            column = 1;
        }
        std::printf(" %s", key);
        column += width;
    }
    std::fputs("\n\nExit status is 0 when FILE was read and explained, 1 when it could not be read\n"
               "or the output not written, 2 when the command line is wrong.\n",
               stdout);
}

void print_version()
{
    std::printf("%s (cfacts) %s\nCopyright the cfacts authors. MIT licence.\n", program, CFACTS_VERSION);
}

enum colour_choice { colour_auto, colour_always, colour_never };

struct command {
    why_options options;
    bool json;
    colour_choice colour;
    // Null until an operand is met; main then takes default_source.
    const char* file;
    // While this is false, main selects the figures that the report shows.
    bool any_figure;
};

colour_choice colour_named(const char* when)
{
    for (const char* word : {"always", "yes", "force"})
        if (std::strcmp(when, word) == 0)
            return colour_always;
    for (const char* word : {"never", "no", "none"})
        if (std::strcmp(when, word) == 0)
            return colour_never;
    for (const char* word : {"auto", "tty", "if-tty"})
        if (std::strcmp(when, word) == 0)
            return colour_auto;
    // misuse does not return, so no value is needed after it.
    misuse("invalid argument '%s' for '--color'", when,
           "Valid arguments are:\n  - 'always', 'yes', 'force'\n  - 'never', 'no', 'none'\n"
           "  - 'auto', 'tty', 'if-tty'\n");
}

void select_figure(command* c, const char* name)
{
    for (int k = 0; k < figure_count; ++k)
        if (std::strcmp(facts_of(static_cast<figure_id>(k)).key, name) == 0) {
            c->options.selected[k] = true;
            c->any_figure = true;
            return;
        }
    // The names, as the list has them, in lines of at most 78 columns.
    std::string names = "Valid figures are:\n";
    // The line begins with one space and a word brings its own, which indents the names by two. A
    // line of 70 takes a word of 8, while one of 9 starts the next line.
    std::string line = " ";
    for (int k = 0; k < figure_count; ++k) {
        std::string word =
            std::string(" ") + facts_of(static_cast<figure_id>(k)).key + (k + 1 < figure_count ? "," : "");
        if (line.size() + word.size() > 78) {
            names += line + "\n";
            line = " ";
        }
        line += word;
    }
    // The last line was never moved into names, so it is added here. The joined string is a
    // temporary that lives until the call ends, which is long enough.
    misuse("unknown figure '%s'", name, (names + line + "\n").c_str());
}

// The values are indices into option_names: both lists must keep the same order, and the loop
// bound in option_named must match their length.
enum option_id { option_figure, option_json, option_color, option_colour, option_help, option_version };
const char* const option_names[] = {"figure", "json", "color", "colour", "help", "version"};

// The option whose name starts with the length bytes of word, as long
// options may be shortened while they stay unambiguous.
option_id option_named(const char* word, std::size_t length, const char* argument)
{
    // -1 means nothing matched yet, -2 more than one option. With "--=x" the length is 0, all the
    // names match, and the result is -2.
    int found = -1;
    for (int k = 0; k < 6; ++k) {
        if (std::strncmp(option_names[k], word, length) != 0)
            continue;
        // A full name wins at once, whatever an earlier name left in found.
        if (std::strlen(option_names[k]) == length)
            return static_cast<option_id>(k);
        // "--col" is either spelling of the one option.
        found = found == -1 || (found == option_color && k == option_colour) ? k : -2;
    }
    if (found == -2)
        misuse("option '%s' is ambiguous", argument);
    if (found == -1)
        misuse("unrecognized option '%s'", argument);
    return static_cast<option_id>(found);
}

command parse(int argc, char** argv)
{
    command c{};
    c.colour = colour_auto;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // A lone "-" is an operand, standing for standard input, and after "--" even a word with
        // dashes is one.
        if (options_ended || argument[0] != '-' || std::strcmp(argument, "-") == 0) {
            if (c.file)
                misuse("extra operand '%s'", argument);
            c.file = argument;
            continue;
        }
        if (std::strcmp(argument, "--") == 0) {
            options_ended = true;
            continue;
        }
        if (argument[1] != '-') {
            char letter[2] = {argument[1], '\0'};
            misuse("invalid option -- '%s'", letter);
        }
        const char* name = argument + 2;
        const char* value = std::strchr(name, '=');
        // The length stops before the "=", so "--fig=x" looks up the 3 bytes "fig".
        option_id option = option_named(name, value ? value - name : std::strlen(name), argument);
        if (value)
            ++value;
        if (value && option != option_figure && option != option_color && option != option_colour)
            misuse("option '--%s' doesn't allow an argument", option_names[option]);
        switch (option) {
        case option_figure:
            // Without "=", the next argument is the name, whatever it starts with; the increment
            // both steps to it and finds out whether there is one.
            if (!value && ++i == argc)
                misuse("option '%s' requires an argument", "--figure");
            select_figure(&c, value ? value : argv[i]);
            break;
        case option_json: c.json = true; break;
        case option_color:
        // WHEN is taken only after "=": in "--color never", the word never is read as FILE.
        case option_colour: c.colour = value ? colour_named(value) : colour_auto; break;
        // Acts as soon as it is met, so later arguments are not checked. Closing stdout flushes
        // it, which turns a failed write into status 1.
        case option_help: print_help(); std::exit(std::fclose(stdout) == 0 ? 0 : 1);
        case option_version: print_version(); std::exit(std::fclose(stdout) == 0 ? 0 : 1);
        }
    }
    return c;
}

// Colour on a terminal that shows it, unless the user asks for none.
bool colour_wanted(colour_choice choice)
{
    // An explicit choice overrides both NO_COLOR and the terminal check.
    if (choice != colour_auto)
        return choice == colour_always;
    const char* no_colour = std::getenv("NO_COLOR");
    // NO_COLOR set to an empty string counts as not set.
    return !(no_colour && *no_colour) && shows_colour(stdout);
}

[[noreturn]] void fail(const char* what, int error)
{
    std::fprintf(stderr, "%s: %s: %s\n", program, what, std::strerror(error));
    std::exit(1);
}

// A closed pipe is the reader having read enough: nothing to say then.
[[noreturn]] void write_failed(int error)
{
    if (error != EPIPE)
        std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(error));
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv)
{
    command c = parse(argc, argv);
    const char* file = c.file ? c.file : default_source;
    bool standard_input = std::strcmp(file, "-") == 0;
    std::FILE* in = standard_input ? stdin : std::fopen(file, "rb");
    if (!in)
        fail(file, errno);
    // Standard input was not opened here with "rb", so it is switched to bytes, and that before
    // gather reads from it.
    if (standard_input)
        read_as_bytes(in);

    static gathered g;  // large: of a fixed size, not on the stack
    // gather relies on g starting out zeroed, which its static storage provides.
    reading_end end = gather(in, &g);
    if (end.read_error)
        fail(file, end.read_error);
    if (!standard_input)
        std::fclose(in);

    // This has to follow gather, which fills shown. If --figure named any, the loop ends at once
    // and that choice stands.
    for (int k = 0; k < figure_count && !c.any_figure; ++k)
        c.options.selected[k] = g.shown[k];
    c.options.colour = !c.json && colour_wanted(c.colour);
    c.options.name = standard_input ? "<stdin>" : file;
    static char buffer[1 << 16];
    // setvbuf must come before the first output to stdout; the help and version texts do not get
    // this far.
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    bool written = c.json ? write_json(stdout, &g, &c.options) : write_text(stdout, &g, &c.options);
    if (!written)
        write_failed(errno);
    // The last write may only have reached the buffer; the flush tells.
    if (std::fclose(stdout) != 0)
        write_failed(errno);
    return 0;
}
