// Runs the built cfacts in a temporary directory and checks all it prints.
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#endif

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fgets_model.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;

using namespace program_run;

#ifdef _WIN32
// Each test builds an input under the one name the program reads, runs the program through a
// shell, and compares output, error text and exit status with what the input must give. The
// fixture class supplies the folder and the two ways to run; helper functions derive expected
// reports from the empty one by replacing single figures. The plain cases come first, then very
// large inputs, then failures of reading and writing, arranged with device files, pipes, closed
// descriptors and strace. Cases that need POSIX have skipped namesakes for Windows at the end.
const char* const directory_error = "cfacts: cannot open \"test program1.cpp\": Permission denied\n";
#else
// POSIX lets a directory be opened for reading and fails the read, whereas the Windows runtime
// already refuses to open it, hence the two messages.
const char* const directory_error = "cfacts: cannot read \"test program1.cpp\": Is a directory\n";
#endif

std::string fixture(const char* name) { return read_file(fs::path(FIXTURES_DIR) / name); }

// Holds no state of its own beyond the temporary folder, so each test starts without an input file
// and must write or link one itself.
class end_to_end : public in_temporary_folder {
protected:
    // The name contains a space, so it has to be quoted wherever it goes into a shell command.
    fs::path source() const { return dir / "test program1.cpp"; }
    void write_source(const std::string& bytes) const { write_file(source(), bytes); }

    // stdout goes to the file stdout unless redirect sends it elsewhere.
    outcome run(const std::string& redirect = "", const std::string& arguments = "") const
    {
        // The shell applies redirections from left to right, so one in redirect overrides the
        // >stdout before it. The file stdout is still created, and stays empty then.
        return run_text(shell_quoted(CFACTS_PROGRAM) + " " + arguments + " >stdout 2>stderr " + redirect);
    }

    // A POSIX shell script, with $cfacts naming the program.
    outcome run_script(const std::string& script) const
    {
        // The braces make the redirections hold for the whole script, though a redirection inside
        // it still wins for its own command. The newline before the closing brace ends the last
        // command, which the shell requires.
        return run_text("cfacts=" + shell_quoted(CFACTS_PROGRAM) + " && { " + script +
                        "\n} >stdout 2>stderr");
    }
};

// The report starts with newlines and ends without one. Function counts of 0 have no line at all,
// while brackets and variables get a sentence even when there are none.
const std::string empty_report =
    "\n\n\nBASIC INFORMATION ABOUT THE ABOVE CODE\n========================================="
    "\n\tTotal num of lines-->\t\t        0"
    "\n\tTotal built in functions used-->\t0"
    "\n\tTotal num of variables used-->\t\t0"
    "\n\nINFORMATION ABOUT FUNCTIONS USED IN THE ABOVE CODE"
    "\n====================================================="
    "\n\nINFORMATION ABOUT THE BRACKETS USED IN ABOVE CODE"
    "\n===================================================="
    "\n\tcurly brackets are perfectly closed"
    "\n\tcurve brackets are perfectly closed"
    "\n\tlong brackets are perfectly closed"
    "\n\nINFORMATION ABOUT THE VARIABLES USED\n========================================"
    "\n\tno float variables used"
    "\n\tno int variables used"
    "\n\tno char variables used";

// Changes the first occurrence only, so from should include enough of the label to be unique. If
// from does not occur, replace throws std::out_of_range and the test fails, rather than comparing
// against an unchanged report.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    return text.replace(text.find(from), from.size(), to);
}

std::string empty_report_of_lines(int lines)
{
    // The label is part of the search, as a bare 0 would also match in other lines.
    return replaced(empty_report, "lines-->\t\t        0",
                    "lines-->\t\t        " + std::to_string(lines));
}

// count copies of line, and the echo they give.
struct numbered_lines {
    std::string source;
    std::string echo;
};

// The echo is right only for lines that the program accepts and reads in one piece; a dropped line
// would take no number.
numbered_lines repeated(const std::string& line, int count)
{
    numbered_lines lines;
    for (int i = 1; i <= count; ++i) {
        lines.source += line;
        lines.echo += std::to_string(i) + "-" + line;
    }
    return lines;
}

// Meant for text with bare LF ends: a CRLF already there would become CR CR LF.
std::string lf_to_crlf(const std::string& text)
{
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

// No echo and no error: an empty input is a valid one, with status 0.
TEST_F(end_to_end, empty_file_gives_the_empty_report)
{
    write_source("");
    outcome r = run();
    EXPECT_EQ(r.out, empty_report);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST_F(end_to_end, file_of_dropped_lines_gives_the_empty_report)
{
    // One line for each way to be dropped. "i = 0;" and "} else" go because their second character
    // is a space, so the brace in the latter must not unbalance the report.
    write_source("\n  indented\n// comment\ni = 0;\n} else\n\n");
    EXPECT_EQ(run().out, empty_report);
}

TEST_F(end_to_end, small_program)
{
    write_source(fixture("small_program.c"));
    outcome r = run();
    EXPECT_EQ(r.out, fixture("small_program.out"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// Every figure differs from every other, so counters handed over or printed
// in the wrong order show.
TEST_F(end_to_end, every_counter_in_its_own_place)
{
    write_source(fixture("every_counter.c"));
    outcome r = run();
    EXPECT_EQ(r.out, fixture("every_counter.out"));
    EXPECT_EQ(r.status, 0);
}

TEST_F(end_to_end, crlf_line_ends_give_the_same_output)
{
    // The expected output is the same fixture as for LF input, so the added CR must change neither
    // the echo nor a count.
    write_source(lf_to_crlf(fixture("small_program.c")));
    outcome r = run();
    EXPECT_EQ(r.out, fixture("small_program.out"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST_F(end_to_end, arguments_change_nothing)
{
    write_source(fixture("small_program.c"));
    // Arguments that look like options or another file name must neither stop the run nor choose a
    // different input.
    outcome r = run("", "-h --version other.c");
    EXPECT_EQ(r.out, fixture("small_program.out"));
    EXPECT_EQ(r.status, 0);
}

TEST_F(end_to_end, last_line_without_newline_runs_into_the_report)
{
    // The last line is echoed and scanned like the others, but its echo has no newline, so the
    // report's own newlines follow the semicolon directly. The puts gets its own line in the
    // report while the total of built in functions stays 0.
    write_source("int x;\nputs(s);");
    outcome r = run();
    EXPECT_EQ(r.out,
              "1-int x;\n2-puts(s);"
              "\n\n\nBASIC INFORMATION ABOUT THE ABOVE CODE\n========================================="
              "\n\tTotal num of lines-->\t\t        2"
              "\n\tTotal built in functions used-->\t0"
              "\n\tTotal num of variables used-->\t\t1"
              "\n\nINFORMATION ABOUT FUNCTIONS USED IN THE ABOVE CODE"
              "\n====================================================="
              "\n\tTotal number of \"puts\" function-->         1"
              "\n\nINFORMATION ABOUT THE BRACKETS USED IN ABOVE CODE"
              "\n===================================================="
              "\n\tcurly brackets are perfectly closed"
              "\n\tcurve brackets are perfectly closed"
              "\n\tlong brackets are perfectly closed"
              "\n\nINFORMATION ABOUT THE VARIABLES USED\n========================================"
              "\n\tno float variables used"
              "\n\tthe num of int variables used are --> 1"
              "\n\tno char variables used");
    EXPECT_EQ(r.status, 0);
}

// Every line is echoed and counted; only the first 500 are scanned.
TEST_F(end_to_end, lines_past_the_table_and_the_window)
{
    // All 1001 lines are numbered and counted, but the balance stops at 500, one for each scanned
    // line. The message's spelling and its space at the end are the program's and must match byte
    // for byte.
    numbered_lines lines = repeated("{\n", 1001);
    write_source(lines.source);
    outcome r = run();
    std::string report = replaced(empty_report_of_lines(1001), "curly brackets are perfectly closed",
                                  "500 clossing curly bracket is missing ");
    EXPECT_EQ(r.out, lines.echo + report);
    EXPECT_EQ(r.status, 0);
}

// Bytes of every value but those that can start a pattern or are brackets,
// so that the report is known; the echo follows the line-by-line reading.
TEST_F(end_to_end, random_bytes)
{
    // A fixed seed: the standard defines this generator's sequence, so each run gets the same
    // bytes and a failure can be repeated.
    std::mt19937 random(5);
    std::string source;
    const std::string counted = "spfgvic{}()[]";
    while (source.size() < 200000) {
        // One byte in three comes from six that matter to reading: line ends, a NUL, the 0x1a that
        // Windows text mode takes as end of file, and the space and slash that can get a line
        // dropped. The rest are the low 8 bits of a random number.
        char c = static_cast<char>(random() % 3 == 0 ? "\n\r\0\x1a /"[random() % 6] : random());
        if (counted.find(c) == std::string::npos)
            source += c;
    }
    write_source(source);
    model_result expected = read_with_fgets(source);
    // Guards the test itself: an input with few accepted lines would pass without trying much.
    ASSERT_GT(expected.lines, 1000);
    outcome r = run();
    EXPECT_EQ(r.out, expected.echo + empty_report_of_lines(expected.lines));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// The line whose text a NUL empties is stored, and the scan goes on past it.
TEST_F(end_to_end, lines_after_one_that_begins_with_a_nul_are_scanned)
{
    // The length is given because the constructor would otherwise stop at the leading NUL and make
    // an empty string. The five bytes are NUL, x, newline, brace, newline.
    write_source(std::string("\0x\n{\n", 5));
    outcome r = run();
    std::string report = replaced(empty_report_of_lines(2), "curly brackets are perfectly closed",
                                  "1 clossing curly bracket is missing ");
    EXPECT_EQ(r.out, "1-2-{\n" + report);
    EXPECT_EQ(r.status, 0);
}

TEST_F(end_to_end, line_of_100000_characters_in_pieces_of_999)
{
    // 100000 is 100 times 999 plus 100, so there are 100 full pieces and a last one of 100
    // characters with the newline. Each piece takes a line number, hence 101.
    write_source(std::string(100000, 'a') + "\n");
    std::string echo;
    for (int piece = 1; piece <= 100; ++piece)
        echo += std::to_string(piece) + "-" + std::string(999, 'a');
    echo += "101-" + std::string(100, 'a') + "\n";
    outcome r = run();
    EXPECT_EQ(r.out, echo + empty_report_of_lines(101));
    EXPECT_EQ(r.status, 0);
}

TEST_F(end_to_end, million_short_lines)
{
    numbered_lines lines = repeated("int i;\n", 1000000);
    write_source(lines.source);
    // The line count covers the whole file, whereas the variables stop at the 500 scanned lines.
    std::string report = empty_report_of_lines(1000000);
    report = replaced(report, "variables used-->\t\t0", "variables used-->\t\t500");
    report = replaced(report, "no int variables used", "the num of int variables used are --> 500");
    outcome r = run();
    EXPECT_EQ(r.out, lines.echo + report);
    EXPECT_EQ(r.status, 0);
}

TEST_F(end_to_end, file_of_newlines_only)
{
    // Empty lines are dropped before they are numbered, so the total stays 0 however many there
    // are.
    write_source(std::string(100000, '\n'));
    EXPECT_EQ(run().out, empty_report);
}

// A hole in a sparse file reads as NUL bytes, so it costs no disk: each
// piece of 999 of them is a line whose text ends at once, echoed as "N-".
// A 32-bit build must read past 2 GiB and past 4 GiB like any other.
class large_sparse_file : public end_to_end,
                          public testing::WithParamInterface<std::uintmax_t> {};

TEST_P(large_sparse_file, is_read_whole)
{
    const std::uintmax_t hole = GetParam();
    // Were the hole a multiple of 999, the newline behind it would be a piece of its own, an empty
    // line that is dropped, and the count below would be one too high.
    ASSERT_NE(hole % 999, 0u) << "the hole's last piece must end at the newline behind it";
    // resize_file needs a file that exists; growing it makes the hole, and the stream then appends
    // behind that.
    write_source("");
    fs::resize_file(source(), hole);
    std::ofstream(source(), std::ios::binary | std::ios::app) << "\nint a;\n";
    // The newline, the six characters of "int a;" and its newline make 8. This also shows that the
    // text went behind the hole and not to the start.
    ASSERT_EQ(fs::file_size(source()), hole + 8);
    // For 2 GiB, 2147483648 / 999 is 2149633 with 281 left over, so 2149634 pieces. The last holds
    // those 281 NULs and the newline, and still shows as a bare number.
    const int pieces = static_cast<int>(hole / 999 + 1);
    std::string expected;
    expected.reserve(10 * (pieces + 1) + empty_report.size());
    for (int line = 1; line <= pieces; ++line)
        expected += std::to_string(line) + "-";
    // The int on the last line is echoed but not counted as a variable, as it comes long after the
    // scanned lines.
    expected += std::to_string(pieces + 1) + "-int a;\n" + empty_report_of_lines(pieces + 1);
    outcome r = run();
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    // Size first, then a plain comparison: EXPECT_EQ on the strings would print megabytes of
    // output on a failure.
    ASSERT_EQ(r.out.size(), expected.size());
    EXPECT_TRUE(r.out == expected) << "the output differs, though not in size";
}

// The shift gives 1 for 4 GiB and 0 for 2 GiB. Test names may not contain spaces or punctuation,
// so the value is turned into words here.
INSTANTIATE_TEST_SUITE_P(end_to_end, large_sparse_file,
                         testing::Values(std::uintmax_t{1} << 31, std::uintmax_t{1} << 32),
                         [](const testing::TestParamInfo<std::uintmax_t>& info) {
                             return info.param >> 32 ? "past_4_GiB" : "past_2_GiB";
                         });

TEST_F(end_to_end, missing_file_is_an_error)
{
    // No source is written first, so the folder has no input at all; not even the report's
    // headings may appear.
    outcome r = run();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "cfacts: cannot open \"test program1.cpp\": No such file or directory\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(end_to_end, unreadable_file_is_an_error_without_a_report)
{
    fs::create_directory(source());
    outcome r = run();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, directory_error);
    EXPECT_EQ(r.status, 1);
}

TEST_F(end_to_end, appending_to_the_input_is_refused)
{
    write_source("int a;\nb\n");
    // The shell opens the input for appending without emptying it. Run unchecked, each echoed line
    // would become new input, so the program must refuse and leave the bytes as they were, which
    // the last check confirms.
    outcome r = run(">>" + shell_quoted("test program1.cpp"));
    EXPECT_EQ(r.err, "cfacts: \"test program1.cpp\": input file is output file\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(source()), "int a;\nb\n");
}

// The shell empties the file first: nothing is left to read, so nothing loops.
TEST_F(end_to_end, writing_over_the_input_reports_on_an_empty_file)
{
    write_source("int a;\nb\n");
    // Input and output are the same file here too, yet this run must succeed, and the file ends up
    // holding the report.
    outcome r = run(">" + shell_quoted("test program1.cpp"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(written_text(read_file(source())), empty_report);
}

#ifndef _WIN32

TEST_F(end_to_end, symbolic_link_is_followed)
{
    write_file(dir / "real.c", fixture("small_program.c"));
    // The link's relative target is looked up from the link's own folder, not from the test's
    // working directory.
    fs::create_symlink("real.c", source());
    outcome r = run();
    EXPECT_EQ(r.out, fixture("small_program.out"));
    EXPECT_EQ(r.status, 0);
}

TEST_F(end_to_end, full_output_is_an_error)
{
    write_source(fixture("small_program.c"));
    // Opening /dev/full works and each write to it fails for lack of space.
    outcome r = run(">/dev/full");
    EXPECT_EQ(r.err, "cfacts: write error: No space left on device\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(end_to_end, reading_and_writing_the_input_is_refused)
{
    write_source("int a;\nb\n");
    // 1<> opens the file for both reading and writing and does not empty it, unlike >, so there is
    // still input to protect.
    outcome r = run("1<>'test program1.cpp'");
    EXPECT_EQ(r.err, "cfacts: \"test program1.cpp\": input file is output file\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(source()), "int a;\nb\n");
}

TEST_F(end_to_end, endless_input_stops_at_the_first_failed_write)
{
    // /dev/zero never ends and holds no newline, so each 999 bytes of it give one numbered, empty
    // line. A program that missed the failed write would run until timeout stops it, and the
    // status would not be 1.
    fs::create_symlink("/dev/zero", source());
    outcome r = run_script("timeout 20 \"$cfacts\" >/dev/full");
    EXPECT_EQ(r.err, "cfacts: write error: No space left on device\n");
    EXPECT_EQ(r.status, 1);

    // Ignoring SIGPIPE is inherited by the program, so writing to the closed pipe returns an error
    // instead of killing it. The pipeline's status is that of head, so the program's own goes to a
    // file.
    r = run_script("trap '' PIPE; { timeout 20 \"$cfacts\"; echo $? >status; } | head -c 10");
    EXPECT_EQ(r.out, "1-2-3-4-5-");
    EXPECT_EQ(r.err, "cfacts: write error: Broken pipe\n");
    EXPECT_EQ(read_file(dir / "status"), "1\n");
}

TEST_F(end_to_end, a_closed_pipe_ends_the_run_by_its_signal)
{
    fs::create_symlink("/dev/zero", source());
    // Here the signal keeps its default action, so the program dies without a message. The shell
    // reports a death by signal as 128 plus the signal's number.
    outcome r = run_script("{ timeout 20 \"$cfacts\"; echo $? >status; } | head -c 4");
    EXPECT_EQ(r.out, "1-2-");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(dir / "status"), std::to_string(128 + SIGPIPE) + "\n");
}

// Fails the second read of the input, so that the first one has read some
// lines and part of another.
class failing_read : public end_to_end {
protected:
    // The base class must make the folder first. strace may be missing, or tracing forbidden as in
    // some containers; skipping in SetUp keeps the test body from running.
    void SetUp() override
    {
        end_to_end::SetUp();
        if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "strace cannot trace here";
    }
    // -P limits the injection to calls on the input file, so reads of libraries while the program
    // starts do not use up the count. when=2 lets the first read through and fails the second with
    // EIO.
    outcome run_failing(const std::string& redirect) const
    {
        // LeakSanitizer, in the sanitizer build, cannot run under ptrace.
        return run_script("ASAN_OPTIONS=detect_leaks=0 strace -o /dev/null -e trace=read "
                          "-e inject=read:error=EIO:when=2 -P \"$PWD/test program1.cpp\" "
                          "\"$cfacts\" " +
                          redirect);
    }
};

TEST_F(failing_read, echoes_the_complete_lines_read_before_it)
{
    // The first read brings in the whole short file, and the failure replaces the read that would
    // have found its end. "part" has no newline, so it is not known to be complete and must not be
    // echoed; no report follows either.
    write_source("int a;\n\tb\n  dropped\npart");
    outcome r = run_failing("");
    EXPECT_EQ(r.out, "1-int a;\n2-\tb\n");
    EXPECT_EQ(r.err, "cfacts: cannot read \"test program1.cpp\": Input/output error\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(failing_read, and_a_failing_write_each_give_their_own_reason)
{
    // The read fails first and the echo of the line before it fails after that; neither message
    // may hide the other, and their order is fixed.
    write_source("int a;\npart");
    outcome r = run_failing(">/dev/full");
    EXPECT_EQ(r.err,
              "cfacts: cannot read \"test program1.cpp\": Input/output error\n"
              "cfacts: write error: No space left on device\n");
    EXPECT_EQ(r.status, 1);
}

// Runs that strace watches.
class traced_run : public end_to_end {
protected:
    void SetUp() override
    {
        end_to_end::SetUp();
        if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "strace cannot trace here";
    }
};

// The echo is handed on in whole pages, so that no write ends inside one
// for the next to finish; only the echo's last and the report may not.
TEST_F(traced_run, writes_the_echo_in_whole_pages)
{
    // Long enough for the echo to need many writes, so that there are whole ones to look at.
    numbered_lines lines = repeated("int i; /* a line of some length */\n", 20000);
    write_source(lines.source);
    // Logs the write calls alone to the file writes, without lines about signals, while the
    // program's output still goes to stdout.
    outcome r = run_script("ASAN_OPTIONS=detect_leaks=0 strace -o writes -e trace=write -e signal=none "
                           "\"$cfacts\"");
    EXPECT_EQ(r.out.substr(0, lines.echo.size()), lines.echo);
    EXPECT_EQ(r.status, 0);
    std::ifstream traced(dir / "writes");
    std::vector<long> sizes;
    // Takes writes to descriptor 1 that succeeded and captures the size asked for, the third
    // argument, not the number of bytes written. A failed call, which shows -1, does not match.
    const std::regex write_to_output(R"(^write\(1, .*, (\d+)\) += \d+$)");
    for (std::string line; std::getline(traced, line);) {
        std::smatch size;
        if (std::regex_match(line, size, write_to_output))
            sizes.push_back(std::stol(size[1]));
    }
    // With four or more writes, at least two are checked below once the last two are set aside.
    ASSERT_GE(sizes.size(), 4u);
    // Adding 2 to i, rather than taking 2 from the unsigned size, cannot wrap below zero.
    for (std::size_t i = 0; i + 2 < sizes.size(); ++i)
        EXPECT_EQ(sizes[i] % 4096, 0) << "write " << i << " of " << sizes[i] << " bytes";
}

TEST_F(end_to_end, runs_on_a_small_stack)
{
    write_source(fixture("small_program.c"));
    // The limit is 64 KiB and is inherited by the program. Large arrays therefore have to be
    // static or on the heap; as locals they would crash this run.
    outcome r = run_script("ulimit -s 64 && \"$cfacts\"");
    EXPECT_EQ(r.out, fixture("small_program.out"));
    EXPECT_EQ(r.status, 0);
}

// Input from a FIFO that gets a line now and then, output to a terminal:
// each line must show before the next one is written.
TEST_F(end_to_end, a_terminal_sees_each_line_as_it_is_read)
{
    // The FIFO takes the input file's place, so the test decides when each line arrives.
    ASSERT_EQ(mkfifo(source().c_str(), 0600), 0);
    // O_NOCTTY keeps the new terminal from becoming the test's controlling terminal. grantpt and
    // unlockpt must come before the other side can be opened by name.
    int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    std::string device = ptsname(terminal);
    // exec replaces the shell with the program, so the status that waitpid gets is the program's
    // own. The string is built before the fork, leaving the child nothing to do but start it.
    std::string command = "cd " + shell_quoted(dir) + " && exec " + shell_quoted(CFACTS_PROGRAM) + " >" +
                          shell_quoted(device) + " 2>stderr </dev/null";
    pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves without flushing buffers or running exit
        // handlers copied from the test process.
        _exit(127);
    }
    // Opening a FIFO for writing waits until a reader has opened it, so the program has its input
    // open before the first line is sent.
    int fifo = open(source().c_str(), O_WRONLY);
    ASSERT_GE(fifo, 0);

    ASSERT_EQ(write(fifo, "int a;\n", 7), 7);
    // The terminal turns each newline into CR LF. The second line is not sent until the first has
    // been seen, so a program that held back its output would fail here.
    EXPECT_EQ(read_until(terminal, "1-int a;\r\n", 10), "1-int a;\r\n");
    ASSERT_EQ(write(fifo, "b\n", 2), 2);
    EXPECT_EQ(read_until(terminal, "2-b\r\n", 10), "2-b\r\n");
    // Closing the only writing end is what the program sees as end of file, and so what brings out
    // the report.
    close(fifo);
    // Read up to the report's last words before waiting for the child, as a program blocked on a
    // full terminal buffer would never exit. The terminal stays open until the child is gone.
    std::string report = read_until(terminal, "no char variables used", 10);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(terminal);
    EXPECT_NE(report.find("Total num of lines-->\t\t        2"), std::string::npos);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(end_to_end, closed_output_is_an_error)
{
    write_source(fixture("small_program.c"));
    // >&- starts the program with no standard output at all, so writing to descriptor 1 fails as a
    // bad descriptor.
    outcome r = run(">&-");
    EXPECT_EQ(r.err, "cfacts: write error: Bad file descriptor\n");
    EXPECT_EQ(r.status, 1);
}

// With nothing echoed, the report is the only write, and its failure shows
// only when standard output is closed at the end.
TEST_F(end_to_end, a_report_that_cannot_be_written_is_an_error)
{
    // The one line is dropped, so no echo is written that could reveal the bad output earlier.
    write_source("  dropped\n");
    outcome full = run(">/dev/full");
    EXPECT_EQ(full.err, "cfacts: write error: No space left on device\n");
    EXPECT_EQ(full.status, 1);
    outcome closed = run(">&-");
    EXPECT_EQ(closed.err, "cfacts: write error: Bad file descriptor\n");
    EXPECT_EQ(closed.status, 1);
}

#else

// Each case above needs what only POSIX offers; on Windows it is reported
// as skipped, with the reason.
using failing_read = end_to_end;
// Declares a test of the same suite and name whose body just skips. A POSIX-only test added above
// needs its line here too, or a Windows run would not mention it.
#define SKIPPED_ON_WINDOWS(suite, name, reason) \
    TEST_F(suite, name) { GTEST_SKIP() << reason; }
SKIPPED_ON_WINDOWS(end_to_end, symbolic_link_is_followed, "symbolic links need privileges")
SKIPPED_ON_WINDOWS(end_to_end, full_output_is_an_error, "there is no /dev/full")
SKIPPED_ON_WINDOWS(end_to_end, reading_and_writing_the_input_is_refused, "cmd.exe has no <> redirection")
SKIPPED_ON_WINDOWS(end_to_end, endless_input_stops_at_the_first_failed_write, "there is no /dev/zero")
SKIPPED_ON_WINDOWS(end_to_end, a_closed_pipe_ends_the_run_by_its_signal, "there is no SIGPIPE")
SKIPPED_ON_WINDOWS(failing_read, echoes_the_complete_lines_read_before_it, "strace is Linux's")
SKIPPED_ON_WINDOWS(failing_read, and_a_failing_write_each_give_their_own_reason, "strace is Linux's")
using traced_run = end_to_end;
SKIPPED_ON_WINDOWS(traced_run, writes_the_echo_in_whole_pages, "strace is Linux's")
SKIPPED_ON_WINDOWS(end_to_end, runs_on_a_small_stack, "cmd.exe has no ulimit")
SKIPPED_ON_WINDOWS(end_to_end, a_terminal_sees_each_line_as_it_is_read, "there are no pseudo-terminals or FIFOs")
SKIPPED_ON_WINDOWS(end_to_end, closed_output_is_an_error, "cmd.exe cannot close standard output")
SKIPPED_ON_WINDOWS(end_to_end, a_report_that_cannot_be_written_is_an_error, "there is no /dev/full")

#endif

}  // namespace
