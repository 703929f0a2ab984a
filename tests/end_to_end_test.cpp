// Runs the built cfacts in a temporary directory and checks all it prints.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "fgets_model.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string fixture(const char* name) { return read_file(fs::path(FIXTURES_DIR) / name); }

std::string quoted(const std::string& text) { return "'" + text + "'"; }

struct outcome {
    std::string out;
    std::string err;
    int status;
};

class end_to_end : public testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/cfacts-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path source() const { return dir / "test program1.cpp"; }
    void write_source(const std::string& bytes) const { write_file(source(), bytes); }

    // stdout goes to a file unless redirect sends it elsewhere.
    outcome run(const std::string& redirect = "", const std::string& arguments = "") const
    {
        std::string command = "cd " + quoted(dir) + " && exec " + quoted(CFACTS_PROGRAM) + " " +
                              arguments + " " + (redirect.empty() ? ">stdout" : redirect) +
                              " 2>stderr </dev/null";
        int status = std::system(command.c_str());
        outcome result;
        result.out = read_file(dir / "stdout");
        result.err = read_file(dir / "stderr");
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    fs::path dir;
};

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

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    return text.replace(text.find(from), from.size(), to);
}

std::string empty_report_of_lines(int lines)
{
    return replaced(empty_report, "lines-->\t\t        0",
                    "lines-->\t\t        " + std::to_string(lines));
}

// count copies of line, and the echo they give.
struct numbered_lines {
    std::string source;
    std::string echo;
};

numbered_lines repeated(const std::string& line, int count)
{
    numbered_lines lines;
    for (int i = 1; i <= count; ++i) {
        lines.source += line;
        lines.echo += std::to_string(i) + "-" + line;
    }
    return lines;
}

std::string lf_to_crlf(const std::string& text)
{
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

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

TEST_F(end_to_end, crlf_line_ends_give_the_same_output)
{
    write_source(lf_to_crlf(fixture("small_program.c")));
    EXPECT_EQ(run().out, fixture("small_program.out"));
}

TEST_F(end_to_end, arguments_change_nothing)
{
    write_source(fixture("small_program.c"));
    outcome r = run("", "-h --version other.c");
    EXPECT_EQ(r.out, fixture("small_program.out"));
    EXPECT_EQ(r.status, 0);
}

TEST_F(end_to_end, last_line_without_newline_runs_into_the_report)
{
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
    std::mt19937 random(5);
    std::string source;
    const std::string counted = "spfgvic{}()[]";
    while (source.size() < 200000) {
        char c = static_cast<char>(random() % 3 == 0 ? "\n\r\0\x1a /"[random() % 6] : random());
        if (counted.find(c) == std::string::npos)
            source += c;
    }
    write_source(source);
    model_result expected = read_with_fgets(source);
    ASSERT_GT(expected.lines, 1000);
    outcome r = run();
    EXPECT_EQ(r.out, expected.echo + empty_report_of_lines(expected.lines));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST_F(end_to_end, line_of_100000_characters_in_pieces_of_999)
{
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
    std::string report = empty_report_of_lines(1000000);
    report = replaced(report, "variables used-->\t\t0", "variables used-->\t\t500");
    report = replaced(report, "no int variables used", "the num of int variables used are --> 500");
    outcome r = run();
    EXPECT_EQ(r.out, lines.echo + report);
    EXPECT_EQ(r.status, 0);
}

TEST_F(end_to_end, file_of_newlines_only)
{
    write_source(std::string(100000, '\n'));
    EXPECT_EQ(run().out, empty_report);
}

TEST_F(end_to_end, symbolic_link_is_followed)
{
    write_file(dir / "real.c", fixture("small_program.c"));
    fs::create_symlink("real.c", source());
    outcome r = run();
    EXPECT_EQ(r.out, fixture("small_program.out"));
    EXPECT_EQ(r.status, 0);
}

TEST_F(end_to_end, missing_file_is_an_error)
{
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
    EXPECT_EQ(r.err, "cfacts: cannot read \"test program1.cpp\": Is a directory\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(end_to_end, full_output_is_an_error)
{
    write_source(fixture("small_program.c"));
    outcome r = run(">/dev/full");
    EXPECT_EQ(r.err, "cfacts: write error: No space left on device\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(end_to_end, closed_output_is_an_error)
{
    write_source(fixture("small_program.c"));
    outcome r = run(">&-");
    EXPECT_EQ(r.err, "cfacts: write error: Bad file descriptor\n");
    EXPECT_EQ(r.status, 1);
}

}  // namespace
