// Times cfacts against cat and grep -n '' on generated files, its start-up
// against /bin/true, and its peak memory, and prints a table of medians.
// Each comparison alternates the programs, so that a busy machine slows
// both alike; ratios are medians of the per-pair ratios.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "generate.h"

namespace {

namespace fs = std::filesystem;

// Runs argv in dir with standard output to output and returns the wall
// time. posix_spawn, unlike fork, costs the same whatever this process holds.
// The output file is truncated, as a shell's '>' does.
double run(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    fs::path here = fs::current_path();
    fs::current_path(dir);
    auto started = std::chrono::steady_clock::now();
    pid_t child;
    int status = 0;
    bool ran = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ) == 0 &&
               waitpid(child, &status, 0) == child;
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    fs::current_path(here);
    posix_spawn_file_actions_destroy(&actions);
    if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "cfacts_bench: %s failed\n", argv[0].c_str());
        std::exit(1);
    }
    return seconds;
}

long peak_kib(const std::string& cfacts, const fs::path& dir, const fs::path& output)
{
    fs::path result = output.parent_path() / "peak";
    run({PEAK_MEMORY_PROGRAM, result.string(), cfacts}, dir, output);
    long kib = 0;
    std::ifstream(result) >> kib;
    return kib;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

fs::path make_input(const fs::path& root, const char* name, const std::string& text)
{
    fs::path dir = root / name;
    fs::create_directories(dir);
    std::ofstream(dir / "test program1.cpp", std::ios::binary) << text;
    return dir;
}

struct comparison {
    double subject_median;
    double baseline_median;
    double ratio_median;
};

comparison compare(const std::vector<std::string>& subject, const std::vector<std::string>& baseline,
                   const fs::path& dir, const fs::path& output, int rounds)
{
    run(subject, dir, output);  // warm-up: file in the page cache, programs loaded
    run(baseline, dir, output);
    std::vector<double> subject_times, baseline_times, ratios;
    for (int round = 0; round < rounds; ++round) {
        double s = run(subject, dir, output);
        double b = run(baseline, dir, output);
        subject_times.push_back(s);
        baseline_times.push_back(b);
        ratios.push_back(s / b);
    }
    return {median(subject_times), median(baseline_times), median(ratios)};
}

void print_row(const char* what, const char* against, const comparison& c, double target)
{
    char verdict[32];
    std::snprintf(verdict, sizeof verdict, "<= %.2f %s", target,
                  c.ratio_median <= target ? "met" : "missed");
    std::printf("| %-28s | %-12s | %9.2f ms | %9.2f ms | %6.2f | %-14s |\n", what, against,
                c.subject_median * 1e3, c.baseline_median * 1e3, c.ratio_median, verdict);
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::atoi(argv[1]) : 11;
    const std::string cfacts = CFACTS_PROGRAM;
    char name[] = "/tmp/cfacts-bench-XXXXXX";
    if (!mkdtemp(name)) {
        std::perror("cfacts_bench: mkdtemp");
        return 1;
    }
    fs::path root = name;
    fs::path output = root / "output";

    fs::path empty = make_input(root, "empty", "");
    fs::path realistic = make_input(root, "realistic", c_program(300, 1));
    fs::path library = make_input(root, "library", c_program(250000, 2));
    fs::path table = make_input(root, "short", short_lines(1000000));

    std::printf("cfacts against its floor, %d alternating runs each, medians\n\n", rounds);
    std::printf("| %-28s | %-12s | %12s | %12s | %6s | %-14s |\n", "input", "against", "cfacts",
                "other", "ratio", "target");
    std::printf("|------------------------------|--------------|--------------|--------------|"
                "--------|----------------|\n");
    for (const auto& [label, dir] : {std::pair<const char*, fs::path>{"250,000 lines of C", library},
                                     {"1,000,000 short lines", table}}) {
        std::string source = (dir / "test program1.cpp").string();
        print_row(label, "cat", compare({cfacts}, {"cat", source}, dir, output, rounds), 2.5);
        print_row(label, "grep -n ''", compare({cfacts}, {"grep", "-n", "", source}, dir, output, rounds),
                  0.5);
    }
    print_row("300 lines of C (start-up)", "/bin/true",
              compare({cfacts}, {"/bin/true"}, realistic, output, 2 * rounds + 1), 1.3);

    std::printf("\npeak resident memory of cfacts\n\n| %-28s | %9s |\n", "input", "peak");
    std::printf("|------------------------------|-----------|\n");
    long empty_peak = peak_kib(cfacts, empty, output);
    long small_peak = peak_kib(cfacts, realistic, output);
    long large_peak = peak_kib(cfacts, table, output);
    std::printf("| %-28s | %5ld KiB |\n", "empty file", empty_peak);
    std::printf("| %-28s | %5ld KiB |\n", "300 lines of C", small_peak);
    std::printf("| %-28s | %5ld KiB |\n", "1,000,000 short lines", large_peak);
    bool met = std::max({empty_peak, small_peak, large_peak}) <= 3072 &&
               large_peak - small_peak <= 1024;
    std::printf("\ntarget: at most 3072 KiB each, and the 1,000,000-line peak within 1024 KiB of "
                "the 300-line one: %s\n",
                met ? "met" : "missed");
    fs::remove_all(root);
    return 0;
}
