// Running a built program from a test: in a folder, through the shell of
// the system (sh on POSIX, cmd.exe on Windows), its output read back.
#ifndef CFACTS_PROGRAM_RUN_H
#define CFACTS_PROGRAM_RUN_H

#ifndef _WIN32
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#endif

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace program_run {

namespace fs = std::filesystem;

// On Windows standard output is in text mode, where each "\n" arrives as
// "\r\n".
#ifdef _WIN32
inline std::string shell_quoted(const std::string& text) { return "\"" + text + "\""; }
// The command's standard input is the file input in dir, or else empty.
inline std::string in_dir(const fs::path& dir, const std::string& command, const std::string& input = "")
{
    return "cd /d " + shell_quoted(dir.string()) + " && " + command + " <" +
           (input.empty() ? "NUL" : shell_quoted(input));
}
inline int exit_status(int system_result) { return system_result; }
// Undoes the text mode, after checking that every "\n" came as "\r\n".
inline std::string written_text(const std::string& bytes)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        else
            EXPECT_NE(bytes[i], '\n') << "a newline not written as CR LF at " << i;
        text += bytes[i];
    }
    return text;
}
#else
inline std::string shell_quoted(const std::string& text) { return "'" + text + "'"; }
inline std::string in_dir(const fs::path& dir, const std::string& command, const std::string& input = "")
{
    return "cd " + shell_quoted(dir.string()) + " && " + command + " <" +
           (input.empty() ? "/dev/null" : shell_quoted(input));
}
inline int exit_status(int system_result)
{
    return WIFEXITED(system_result) ? WEXITSTATUS(system_result) : -1;
}
inline std::string written_text(const std::string& bytes) { return bytes; }
#endif

inline std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void write_file(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

struct outcome {
    std::string out;
    std::string err;
    int status;
};

// A test in a fresh temporary folder, removed after it.
class in_temporary_folder : public testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        do
            dir = fs::temp_directory_path() / ("cfacts-test-" + std::to_string(random()));
        while (!fs::create_directory(dir));
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs command in the folder, reading the file input there or nothing,
    // with its output going to the files stdout and stderr, which are read
    // back as bytes.
    outcome run_command(const std::string& command, const std::string& input = "") const
    {
        int status = std::system(in_dir(dir, command, input).c_str());
        return {read_file(dir / "stdout"), read_file(dir / "stderr"), exit_status(status)};
    }

    // The same, its output read back as text.
    outcome run_text(const std::string& command, const std::string& input = "") const
    {
        outcome result = run_command(command, input);
        result.out = written_text(result.out);
        result.err = written_text(result.err);
        return result;
    }

    fs::path dir;
};

#ifndef _WIN32
// Reads from fd until the text read ends with expected or seconds pass.
inline std::string read_until(int fd, const std::string& expected, int seconds)
{
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (text.size() < expected.size() ||
           text.compare(text.size() - expected.size(), expected.size(), expected) != 0) {
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        deadline - std::chrono::steady_clock::now())
                                        .count());
        pollfd ready{fd, POLLIN, 0};
        char bytes[256];
        ssize_t got;
        if (left <= 0 || poll(&ready, 1, left) != 1 || (got = read(fd, bytes, sizeof bytes)) <= 0)
            break;
        text.append(bytes, got);
    }
    return text;
}
#endif

}  // namespace program_run

#endif
