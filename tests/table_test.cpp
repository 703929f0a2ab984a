// Runs the built cfacts-table on small folders made for each test and
// checks its rows, its three forms and how it fails.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_table.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using namespace program_run;

// Three small programs and their figures worked out by hand from the rules,
// in the report's order: lines, built-in calls, variables, "void", "integer"
// and "float" functions, printf, scanf, fscanf, fgets, fputs, puts, gets,
// curly, curve and long brackets, float, int and char variables.
const std::string first_program =
    "#include <stdio.h>\n"
    "int main(void)\n"      // an "int " function, and a declaration that hides its brackets
    "{\n"
    "\tint a, b;\n"         // two int declarations
    "\tchar c;\n"
    "\tscanf(\"%d\", &a);\n"
    "\tprintf(\"%d\\n\", a);\n"
    "\tif (a > 0) { puts(\"yes\"); }\n"
    "\treturn 0;\n"
    "}\n";
const std::string first_figures = "10,2,3,0,1,0,1,1,0,0,0,1,0,0,0,0,0,2,1";

const std::string second_program =
    "void show(float x)\n"  // a "void" and a "float" function; the float declaration hides ")"
    "{\n"
    "\tfloat y = x, z;\n"   // two float declarations
    "\tfgets(line, 80, stdin);\n"
    "\tfputs(line, stdout);\n"
    "\tgets(s); fscanf(f, \"%d\", &n);\n"
    "  indented_dropped();\n"
    "// comment line dropped\n"
    "\tarr[2] = a[1; } }\n";
const std::string second_figures = "7,4,2,1,0,1,0,1,1,1,1,1,2,-1,1,1,2,0,0";
// Its line indented with spaces is said in its problem column.
const std::string second_problem =
    "1 line dropped, as its second character is a space (to keep it, start it with a tab, in place of any "
    "spaces before its text)";

// The second walk finds an "int (" in the string, which the declaration
// hid from the first: int variables below 0.
const std::string third_program = "char *s = \"print (\";\n";
const std::string third_figures = "1,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,-1,1";

const std::string csv_header =
    "path,size (bytes),Total num of lines,Total built in functions used,Total num of variables used,"
    "\"Total number of \"\"void\"\" fuctions\",\"Total number of \"\"integer\"\" fuctions\","
    "\"Total number of \"\"float\"\" fuctions\",\"Total number of \"\"printf\"\" function\","
    "\"Total number of \"\"scanf\"\" function\",\"Total number of \"\"fscanf\"\" function\","
    "\"Total number of \"\"fgets\"\" function\",\"Total number of \"\"fputs\"\" function\","
    "\"Total number of \"\"puts\"\" function\",\"Total number of \"\"gets\"\" function\","
    "curly brackets,curve brackets,long brackets,the num of floats variables used are,"
    "the num of int variables used are,the num of char variables used are,problem\r\n";

// A row without a size or figures: 20 empty fields between path and problem.
std::string unread_row(const std::string& path, const std::string& reason)
{
    return path + std::string(21, ',') + "it cannot be read: " + reason + "\r\n";
}

std::string row(const std::string& path, const std::string& program, const std::string& figures,
                const std::string& problem = "")
{
    return path + "," + std::to_string(program.size()) + "," + figures + "," +
           (problem.empty() ? "" : "\"" + problem + "\"") + "\r\n";
}

class table : public in_temporary_folder {
protected:
    // cfacts-table run with arguments in the folder; its output as bytes.
    outcome run(const std::string& arguments, const std::string& redirect = ">stdout") const
    {
        return run_command(shell_quoted(CFACTS_TABLE_PROGRAM) + " " + arguments + " " + redirect +
                           " 2>stderr");
    }

    // A POSIX shell script, with $table naming the program.
    outcome run_script(const std::string& script) const
    {
        return run_command("table=" + shell_quoted(CFACTS_TABLE_PROGRAM) + " && { " + script +
                           "\n} >stdout 2>stderr");
    }

    void make(const std::string& path, const std::string& bytes = "") const
    {
        fs::create_directories((dir / path).parent_path());
        write_file(dir / path, bytes);
    }
};

// The records of a CSV, each a list of its fields, as RFC 4180 reads them.
std::vector<std::vector<std::string>> csv_records(const std::string& text)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.push_back(field);
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            record.push_back(field);
            records.push_back(record);
            record.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    EXPECT_TRUE(record.empty() && field.empty() && !quoted) << "the last record does not end in CR LF";
    return records;
}

// The first field of each record but the header.
std::vector<std::string> paths_of(const std::string& csv)
{
    std::vector<std::string> paths;
    std::vector<std::vector<std::string>> records = csv_records(csv);
    for (std::size_t i = 1; i < records.size(); ++i)
        paths.push_back(records[i][0]);
    return paths;
}

TEST_F(table, csv_of_three_programs_holds_their_figures)
{
    make("class/ann.c", first_program);
    make("class/bob.c", second_program);
    make("class/cy.c", third_program);
    outcome r = run("--csv class");
    EXPECT_EQ(r.out, csv_header + row("class/ann.c", first_program, first_figures) +
                         row("class/bob.c", second_program, second_figures, second_problem) +
                         row("class/cy.c", third_program, third_figures));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    // Read back as a spreadsheet would: 22 fields a record.
    for (const std::vector<std::string>& record : csv_records(r.out))
        EXPECT_EQ(record.size(), 22u);
}

TEST_F(table, json_of_the_same_keyed_by_the_columns)
{
    make("bob.c", second_program);
    outcome r = run("--json bob.c nothere.c");
    EXPECT_EQ(written_text(r.out),
              "[\n {\n  \"path\": \"bob.c\",\n  \"size (bytes)\": " + std::to_string(second_program.size()) +
                  ",\n  \"Total num of lines\": 7,\n  \"Total built in functions used\": 4,\n"
                  "  \"Total num of variables used\": 2,\n  \"Total number of \\\"void\\\" fuctions\": 1,\n"
                  "  \"Total number of \\\"integer\\\" fuctions\": 0,\n"
                  "  \"Total number of \\\"float\\\" fuctions\": 1,\n"
                  "  \"Total number of \\\"printf\\\" function\": 0,\n"
                  "  \"Total number of \\\"scanf\\\" function\": 1,\n"
                  "  \"Total number of \\\"fscanf\\\" function\": 1,\n"
                  "  \"Total number of \\\"fgets\\\" function\": 1,\n"
                  "  \"Total number of \\\"fputs\\\" function\": 1,\n"
                  "  \"Total number of \\\"puts\\\" function\": 1,\n"
                  "  \"Total number of \\\"gets\\\" function\": 2,\n  \"curly brackets\": -1,\n"
                  "  \"curve brackets\": 1,\n  \"long brackets\": 1,\n"
                  "  \"the num of floats variables used are\": 2,\n"
                  "  \"the num of int variables used are\": 0,\n"
                  "  \"the num of char variables used are\": 0,\n"
                  "  \"problem\": \"" + second_problem + "\"\n },\n"
                  " {\n  \"path\": \"nothere.c\",\n"
                  "  \"problem\": \"it cannot be read: No such file or directory\"\n }\n]\n");
    EXPECT_EQ(r.status, 1);
    fs::create_directory(dir / "empty");
    EXPECT_EQ(written_text(run("--json empty").out), "[]\n");
}

// What the figures of a file that was read do not show is said in its
// problem column, and is no failure: nothing on standard error, status 0.
struct notes_case {
    const char* name;
    std::string bytes;
    int lines;  // accepted
    const char* problem;
};

std::string lines_of(int count, const std::string& line)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line;
    return text;
}

const char not_text[] =
    "not text: it holds a NUL byte, and from a NUL on the program passes over the rest of its line";

class notes : public table, public testing::WithParamInterface<notes_case> {};

TEST_P(notes, are_said_in_the_problem_column)
{
    make("f.c", GetParam().bytes);
    outcome r = run("--csv f.c");
    std::vector<std::vector<std::string>> records = csv_records(r.out);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].back(), GetParam().problem);
    EXPECT_EQ(records[1][2], std::to_string(GetParam().lines));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    table, notes,
    testing::Values(notes_case{"nul", std::string("int a;\0 b;\nx\n", 13), 2, not_text},
                    // A NUL in a line dropped for its second character is in the file all the same.
                    notes_case{"nul_in_a_dropped_line", std::string("x \0\nx\n", 6), 1,
                               "not text: it holds a NUL byte, and from a NUL on the program passes over the rest "
                               "of its line; 1 line dropped, as its second character is a space (to keep it, start "
                               "it with a tab, in place of any spaces before its text)"},
                    notes_case{"five_hundred_lines", lines_of(500, "x;\n"), 500, ""},
                    notes_case{"five_hundred_and_one", lines_of(501, "x;\n"), 501,
                               "only its first 500 lines are looked at for the figures; the other 1 count in the "
                               "lines only"},
                    notes_case{"thousands_apart", lines_of(1734, "x;\n"), 1734,
                               "only its first 500 lines are looked at for the figures; the other 1,234 count in "
                               "the lines only"},
                    notes_case{"a_line_dropped_for_a_space", "int main()\n{\n    scanf(\"%d\", &x);\n}\n", 3,
                               "1 line dropped, as its second character is a space (to keep it, start it with a "
                               "tab, in place of any spaces before its text)"},
                    notes_case{"lines_dropped_for_spaces", "x;\n  a;\n\n  b;\r\n//c\n x\n", 2,
                               "2 lines dropped, each as its second character is a space (to keep one, start it "
                               "with a tab, in place of any spaces before its text)"},
                    notes_case{"all", std::string("\0\n", 2) + lines_of(600, "x;\n") + lines_of(1000, "  x\n"), 601,
                               "not text: it holds a NUL byte, and from a NUL on the program passes over the rest "
                               "of its line; 1,000 lines dropped, each as its second character is a space (to keep "
                               "one, start it with a tab, in place of any spaces before its text); only its first "
                               "500 lines are looked at for the figures; the other 101 count in the lines only"}),
    [](const testing::TestParamInfo<notes_case>& info) { return info.param.name; });

// Numbers right-aligned under headings wrapped to the longest word of
// any, "variables": nine characters; the path after them.
std::string aligned(const std::vector<std::string>& cells)
{
    std::string line;
    for (const std::string& cell : cells)
        line += std::string(cell.size() < 9 ? 9 - cell.size() : 0, ' ') + cell + " ";
    return line;
}

TEST_F(table, text_is_aligned_for_reading)
{
    make("a.c", first_program);
    make("c.c", third_program);
    outcome r = run("a.c missing.c c.c");
    // Each heading ends on the last line of the header, which alone has
    // spaces at its end.
    auto heading = [](const std::vector<std::string>& cells) {
        std::string line = aligned(cells);
        return line.substr(0, line.size() - 1) + "\n";
    };
    std::string expected =
        heading({"", "", "Total", "Total num", "Total", "Total", "Total", "Total", "Total", "Total", "Total",
                 "Total", "Total", "Total", "", "", "", "the num", "the num", "the num"}) +
        heading({"", "", "built in", "of", "number of", "number of", "number of", "number of", "number of",
                 "number of", "number of", "number of", "number of", "number of", "", "", "", "of floats",
                 "of int", "of char"}) +
        heading({"size", "Total num", "functions", "variables", "\"void\"", "\"integer\"", "\"float\"",
                 "\"printf\"", "\"scanf\"", "\"fscanf\"", "\"fgets\"", "\"fputs\"", "\"puts\"", "\"gets\"",
                 "curly", "curve", "long", "variables", "variables", "variables"}) +
        aligned({"(bytes)", "of lines", "used", "used", "fuctions", "fuctions", "fuctions", "function",
                 "function", "function", "function", "function", "function", "function", "brackets", "brackets",
                 "brackets", "used are", "used are", "used are"}) +
        "path  problem\n";
    expected += aligned({std::to_string(first_program.size()), "10", "2", "3", "0", "1", "0", "1", "1", "0", "0",
                         "0", "1", "0", "0", "0", "0", "0", "2", "1"}) + "a.c\n";
    expected += std::string(200, ' ') + "missing.c  it cannot be read: No such file or directory\n";
    expected += aligned({std::to_string(third_program.size()), "1", "0", "0", "0", "1", "0", "0", "0", "0", "0",
                         "0", "0", "0", "0", "0", "0", "0", "-1", "1"}) + "c.c\n";
    EXPECT_EQ(written_text(r.out), expected);
    EXPECT_EQ(written_text(r.err), "cfacts-table: missing.c: No such file or directory\n");
    EXPECT_EQ(r.status, 1);
}

// Names in byte order at every level: "ann" before "ann.c" though the
// path "class/ann.c" sorts before "class/ann/x.c"; upper case before
// lower; only C and C++ names in any case; names with a leading "." out.
TEST_F(table, folders_are_walked_in_name_order_taking_c_files)
{
    for (const char* name : {"class/b.hpp", "class/ann.c", "class/a.H", "class/ann/x.c", "class/b.cxx",
                             "class/A.c", "class/b.cc", "class/notes.txt", "class/b.cpp", "class/.hidden.c",
                             "class/.git/x.c", "class/Makefile", "class/b.c.orig"})
        make(name);
    outcome r = run("--csv class");
    EXPECT_EQ(paths_of(r.out), (std::vector<std::string>{"class/A.c", "class/a.H", "class/ann/x.c", "class/ann.c",
                                                        "class/b.cc", "class/b.cpp", "class/b.cxx",
                                                        "class/b.hpp"}));
    EXPECT_EQ(r.status, 0);
}

// The page asks of each file in a folder chosen what the walk above does
// with it, by its path from the folder's own name, which is never hidden.
struct found_case {
    const char* path;
    found_fate fate;
};

class found : public testing::TestWithParam<found_case> {};

TEST_P(found, as_the_walk_takes_it)
{
    EXPECT_EQ(fate_of_found(GetParam().path), GetParam().fate) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(table, found,
                         testing::Values(found_case{"class/a.c", found_taken},
                                         found_case{"class/ann/x.CPP", found_taken},
                                         found_case{".class/a.c", found_taken},
                                         found_case{"class/notes.txt", found_not_source},
                                         found_case{"class/b.c.orig", found_not_source},
                                         found_case{"class/._lab3.c", found_hidden},
                                         found_case{"class/.DS_Store", found_hidden},
                                         found_case{"class/.git/x.c", found_hidden},
                                         found_case{"class/ann/.swap/a.txt", found_hidden},
                                         found_case{"class/ann.c/x.h", found_taken},
                                         found_case{"class/a .c", found_taken}),
                         [](const testing::TestParamInfo<found_case>& info) {
                             std::string name;
                             for (const char* c = info.param.path; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name + "_" + std::to_string(info.index);
                         });

// Named, a file is taken whatever its name, in the order named.
TEST_F(table, files_named_are_taken_whatever_their_names)
{
    make("class/.hidden.c");
    make("class/notes.txt");
    make("class/.git/x.c");
    outcome r = run("--csv class/notes.txt class/.hidden.c class/.git");
    EXPECT_EQ(paths_of(r.out),
              (std::vector<std::string>{"class/notes.txt", "class/.hidden.c", "class/.git/x.c"}));
}

// With no path the current folder is walked, its files named as they are.
TEST_F(table, the_current_folder_by_default)
{
    make("b.c");
    make("sub/a.c");
    outcome r = run("--csv");
    EXPECT_EQ(paths_of(r.out), (std::vector<std::string>{"b.c", "sub/a.c"}));
}

// The same rows in the same order however many threads check them.
TEST_F(table, one_thread_and_eight_give_the_same_bytes)
{
    // Sizes that differ a great deal, so that threads finish out of order.
    // A file of more than 500 lines has a note in its problem column, a
    // line more in JSON.
    int past_window = 0;
    for (int i = 0; i < 300; ++i) {
        std::string text;
        int lines = (i * 37) % 2000;
        for (int line = 0; line < lines; ++line)
            text += line % 3 ? "\tprintf(\"x\");\n" : "int a, b;\n";
        make("many/f" + std::to_string(i) + ".c", text);
        past_window += lines > 500;
    }
    for (const char* format : {"", "--csv", "--json"}) {
        outcome one = run(std::string(format) + " -j 1 many");
        outcome eight = run(std::string(format) + " -j8 many");
        EXPECT_EQ(one.status, 0);
        EXPECT_EQ(one.out, eight.out) << format;
        EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'),
                  format == std::string("--json") ? 300 * 23 + 2 + past_window : format == std::string("") ? 304 : 301);
    }
}

struct misuse_case {
    const char* arguments;
    const char* message;
};

class misuse : public table, public testing::WithParamInterface<misuse_case> {};

TEST_P(misuse, is_said_as_unix_tools_say_it)
{
    outcome r = run(GetParam().arguments);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(written_text(r.err), std::string("cfacts-table: ") + GetParam().message +
                                       "\nTry 'cfacts-table --help' for more information.\n");
    EXPECT_EQ(r.status, 2);
}

INSTANTIATE_TEST_SUITE_P(table, misuse,
                         testing::Values(misuse_case{"--bogus", "unrecognized option '--bogus'"},
                                         misuse_case{"--csv=1", "unrecognized option '--csv=1'"},
                                         misuse_case{"-x", "invalid option -- 'x'"},
                                         misuse_case{"a.c -j", "option requires an argument -- 'j'"},
                                         misuse_case{"--jobs", "option '--jobs' requires an argument"},
                                         misuse_case{"-j 0", "invalid number of jobs: '0'"},
                                         misuse_case{"--jobs=x", "invalid number of jobs: 'x'"},
                                         misuse_case{"-j2x", "invalid number of jobs: '2x'"}),
                         [](const testing::TestParamInfo<misuse_case>& info) {
                             std::string name;
                             for (const char* c = info.param.arguments; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name + "_" + std::to_string(info.index);
                         });

TEST_F(table, help_and_version)
{
    outcome help = run("--help");
    EXPECT_EQ(written_text(help.out).rfind("Usage: cfacts-table [OPTION]... [PATH]...\n", 0), 0u);
    EXPECT_NE(help.out.find(".c, .h, .cpp, .cc, .cxx or .hpp"), std::string::npos);
    EXPECT_EQ(help.status, 0);
    outcome version = run("--version");
    EXPECT_EQ(written_text(version.out).rfind("cfacts-table (cfacts) " CFACTS_VERSION "\n", 0), 0u);
    EXPECT_EQ(version.status, 0);
}

// "--" ends the options: what follows is a path, even "-j" (which the CSV
// guards, as it starts with "-").
TEST_F(table, paths_after_a_double_hyphen)
{
    make("-j", first_program);
    outcome r = run("--csv -- -j");
    EXPECT_EQ(r.out, csv_header + row("'-j", first_program, first_figures));
}

// A cell a spreadsheet would read as a formula is guarded by a leading ';
// so is one starting with "-", which the paths here start with.
TEST_F(table, formula_cells_are_guarded_in_the_csv)
{
    make("=1+1.c");
    make("@x.c");
    make("+y,z.c");
    outcome r = run("--csv " + shell_quoted("=1+1.c") + " @x.c " + shell_quoted("+y,z.c") + " -- -missing.c");
    EXPECT_EQ(r.out, csv_header + row("'=1+1.c", "", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0") +
                         row("'@x.c", "", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0") +
                         row("\"'+y,z.c\"", "", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0") +
                         unread_row("'-missing.c", "No such file or directory"));
}

#ifndef _WIN32

// Unreadable files each get a row saying why, and a line on standard
// error; the rows after them are still written, and the status is 1.
TEST_F(table, unreadable_files_get_rows_of_their_own)
{
    make("class/a.c", third_program);
    fs::create_directories(dir / "elsewhere");
    fs::create_symlink("../elsewhere", dir / "class/b.c");  // a link to a folder, not followed
    fs::create_symlink("gone.c", dir / "class/c.c");        // a link to nothing
    ASSERT_EQ(mkfifo((dir / "class/d.c").c_str(), 0600), 0);  // would wait for a writer
    make("class/e.c", third_program);
    outcome r = run("--csv class nothere.c");
    EXPECT_EQ(r.out, csv_header + row("class/a.c", third_program, third_figures) +
                         unread_row("class/b.c", "Is a directory") +
                         unread_row("class/c.c", "No such file or directory") +
                         unread_row("class/d.c", "not a regular file") +
                         row("class/e.c", third_program, third_figures) +
                         unread_row("nothere.c", "No such file or directory"));
    EXPECT_EQ(r.err, "cfacts-table: class/b.c: Is a directory\n"
                     "cfacts-table: class/c.c: No such file or directory\n"
                     "cfacts-table: class/d.c: not a regular file\n"
                     "cfacts-table: nothere.c: No such file or directory\n");
    EXPECT_EQ(r.status, 1);
}

// A link to a file is followed: the row is the file's, under the link's name.
TEST_F(table, links_to_files_are_followed)
{
    make("real/prog.c", first_program);
    fs::create_directories(dir / "class");
    fs::create_symlink("../real/prog.c", dir / "class/ann.c");
    fs::create_symlink("../real", dir / "class/bob");  // a folder: not walked
    outcome r = run("--csv class");
    EXPECT_EQ(r.out, csv_header + row("class/ann.c", first_program, first_figures));
    EXPECT_EQ(r.status, 0);
}

// A read that fails after the open: reading /proc/self/mem at its start,
// which no process has mapped, fails with EIO, for root too.
TEST_F(table, a_failed_read_is_a_row_with_its_reason)
{
    if (!fs::exists("/proc/self/mem"))
        GTEST_SKIP() << "there is no /proc/self/mem";
    outcome r = run("--csv /proc/self/mem");
    EXPECT_EQ(r.out, csv_header + "/proc/self/mem,0" + std::string(20, ',') + "it cannot be read: Input/output error\r\n");
    EXPECT_EQ(r.err, "cfacts-table: /proc/self/mem: Input/output error\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(table, files_and_folders_without_permission)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads files and folders without permission";
    make("class/a.c", third_program);
    make("class/locked/x.c");
    fs::permissions(dir / "class/a.c", fs::perms::none);
    fs::permissions(dir / "class/locked", fs::perms::none);
    outcome r = run("--csv class");
    fs::permissions(dir / "class/locked", fs::perms::owner_all);
    EXPECT_EQ(r.out, csv_header + "class/a.c," + std::to_string(third_program.size()) + std::string(20, ',') +
                         "it cannot be read: Permission denied\r\n" +
                         unread_row("class/locked", "Permission denied"));
    EXPECT_EQ(r.status, 1);
}

TEST_F(table, full_output_is_an_error)
{
    make("a.c", first_program);
    for (const char* format : {"", "--csv", "--json"}) {
        outcome r = run(std::string(format) + " a.c", ">/dev/full");
        EXPECT_EQ(r.err, "cfacts-table: write error: No space left on device\n");
        EXPECT_EQ(r.status, 1);
    }
}

// Past what head reads the pipe is closed: the run ends by its signal, as
// the usual tools' do, saying nothing.
TEST_F(table, a_closed_pipe_ends_the_run_quietly)
{
    for (int i = 0; i < 3000; ++i)
        make("many/f" + std::to_string(i) + ".c", first_program);
    outcome r = run_script("{ \"$table\" --csv many; echo $? >status; } | head -c 100");
    EXPECT_EQ(r.out, csv_header.substr(0, 100));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(dir / "status"), std::to_string(128 + SIGPIPE) + "\n");
}

#else

// Each case above needs what only POSIX offers; on Windows it is reported
// as skipped, with the reason.
#define SKIPPED_ON_WINDOWS(name, reason) \
    TEST_F(table, name) { GTEST_SKIP() << reason; }
SKIPPED_ON_WINDOWS(unreadable_files_get_rows_of_their_own, "symbolic links need privileges; there are no FIFOs")
SKIPPED_ON_WINDOWS(links_to_files_are_followed, "symbolic links need privileges")
SKIPPED_ON_WINDOWS(a_failed_read_is_a_row_with_its_reason, "there is no /proc/self/mem")
SKIPPED_ON_WINDOWS(files_and_folders_without_permission, "permissions are not POSIX modes")
SKIPPED_ON_WINDOWS(full_output_is_an_error, "there is no /dev/full")
SKIPPED_ON_WINDOWS(a_closed_pipe_ends_the_run_quietly, "there is no SIGPIPE")

#endif

}  // namespace
