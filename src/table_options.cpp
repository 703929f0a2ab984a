// cfacts-table's options, read and misused as the usual Unix tools have
// them: long and short, anywhere before "--", and -j8 as well as -j 8.
#include "table_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "file_table.h"
#include "platform.h"

namespace {

const char program[] = "cfacts-table";

// The format must hold exactly one "%s", which what fills. Text from the command line belongs in
// what, since a percent sign in format would be read as a conversion. The 2 returned becomes the
// exit status.
int misuse(const char* format, const char* what)
{
    std::fprintf(stderr, "%s: ", program);
    std::fprintf(stderr, format, what);
    std::fprintf(stderr, "\nTry '%s --help' for more information.\n", program);
    return 2;
}

int help()
{
    std::printf("Usage: %s [OPTION]... [PATH]...\n"
                "Write a table of the facts that cfacts reports, one row a file: for every file\n"
                "named, and every C file found in every folder named (by default the current\n"
                "folder) and in its folders, in name order. A folder gives the files whose names\n"
                "end in",
                program);
    // Looks one ending ahead to choose the separator: none before the first, " or" before the
    // last, a comma otherwise. Three endings .a, .b and .c would come out as " .a, .b or .c".
    for (int i = 0; source_ending(i); ++i)
        std::printf("%s %s", i == 0 ? "" : source_ending(i + 1) ? "," : " or", source_ending(i));
    std::printf(", and leaves out names that start with \".\".\n"
                "\n"
                "      --csv         write CSV (RFC 4180) in place of aligned text\n"
                "      --json        write JSON, an object a row\n"
                "  -j, --jobs=N      check N files at a time (default: the cores it may use)\n"
                "      --help        display this help and exit\n"
                "      --version     output version information and exit\n"
                "\n"
                "Exit status is 0 if every file was read, 1 if one could not be or the table\n"
                "could not be written, and 2 on a wrong option.\n");
    return 0;
}

int version()
{
    std::printf("%s (cfacts) %s\nCopyright (c) the cfacts authors\nMIT License\n", program, CFACTS_VERSION);
    return 0;
}

// N of -j N, or 0 when it is not a number from 1 to most_jobs.
int jobs_of(const char* text)
{
    // strtol alone would also take leading blanks and a sign, so the first character must be a
    // digit, which refuses an empty text too. *end refuses "8x". A number too large for long comes
    // back as LONG_MAX and meets the same upper bound.
    char* end;
    long jobs = std::strtol(text, &end, 10);
    return *text >= '0' && *text <= '9' && *end == '\0' && jobs >= 1 && jobs <= most_jobs ? static_cast<int>(jobs) : 0;
}

// Gives -1 to let read_options go on, or misuse's 2. The 0 stored for a bad number is not used, as
// the caller returns at once.
int set_jobs(const char* text, table_options* options)
{
    options->jobs = jobs_of(text);
    return options->jobs ? -1 : misuse("invalid number of jobs: '%s'", text);
}

}  // namespace

// Returns -1 when the options are ready to run with, otherwise the exit status: 0 after --help or
// --version, 2 after a misuse. Reading goes from left to right and stops at the first of these, so
// later arguments are not checked.
int read_options(int argc, char** argv, table_options* options)
{
    // The defaults come first so that options can overwrite them; of --csv and --json, the last
    // one given wins.
    options->format = format_text;
    options->jobs = usable_cores();
    options->paths.clear();
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        int status = -1;
        // Must be the first test, so that after "--" even "--csv" is a path. A lone "-" is a path
        // as well.
        if (options_end || arg[0] != '-' || arg[1] == '\0') {
            options->paths.push_back(arg);
        } else if (std::strcmp(arg, "--") == 0) {
            options_end = true;
        } else if (std::strcmp(arg, "--csv") == 0) {
            options->format = format_csv;
        } else if (std::strcmp(arg, "--json") == 0) {
            options->format = format_json;
        } else if (std::strcmp(arg, "--help") == 0) {
            return help();
        } else if (std::strcmp(arg, "--version") == 0) {
            return version();
        } else if (std::strncmp(arg, "--jobs=", 7) == 0) {
            status = set_jobs(arg + 7, options);
        } else if (std::strcmp(arg, "--jobs") == 0 || std::strcmp(arg, "-j") == 0) {
            // Checked before the step to the next argument, which is then consumed as the number
            // and not read again as a path.
            if (i + 1 == argc)
                return arg[1] == '-' ? misuse("option '%s' requires an argument", arg)
                                     : misuse("option requires an argument -- '%s'", "j");
            status = set_jobs(argv[++i], options);
        } else if (arg[1] == 'j') {
            // A bare "-j" was taken above, so something follows the letter here: "-j8" passes "8".
            status = set_jobs(arg + 2, options);
        } else if (arg[1] == '-') {
            return misuse("unrecognized option '%s'", arg);
        } else {
            // Only the first letter is named, so "-xyz" reports 'x'; misuse needs it as a
            // terminated string.
            char letter[2] = {arg[1], '\0'};
            return misuse("invalid option -- '%s'", letter);
        }
        if (status >= 0)
            return status;
    }
    // No path at all is not a misuse: paths is then left empty.
    return -1;
}
