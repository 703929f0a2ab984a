// Times cfacts against cat and grep -n '' on generated files, its start-up
// against /bin/true, and its peak memory, and prints a table of medians.
// Each comparison alternates the programs, so that a busy machine slows
// both alike; ratios are medians of the per-pair ratios.
#include <fcntl.h>
#include <sys/resource.h>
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

struct run_result {
    double seconds;
    long peak_kib;
};

// Runs argv in dir with standard output to output; standard error stays.
run_result run(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& output)
{
    auto started = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || dup2(out, 1) < 0 || chdir(dir.c_str()) != 0)
            _exit(127);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "cfacts_bench: %s failed\n", argv[0].c_str());
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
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
        double s = run(subject, dir, output).seconds;
        double b = run(baseline, dir, output).seconds;
        subject_times.push_back(s);
        baseline_times.push_back(b);
        ratios.push_back(s / b);
    }
    return {median(subject_times), median(baseline_times), median(ratios)};
}

void print_row(const char* what, const char* against, const comparison& c, double target)
{
    std::printf("| %-28s | %-12s | %9.2f ms | %9.2f ms | %6.2f | <= %-4.2f %s |\n", what, against,
                c.subject_median * 1e3, c.baseline_median * 1e3, c.ratio_median, target,
                c.ratio_median <= target ? "met   " : "missed");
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
    std::printf("| %-28s | %-12s | %12s | %12s | %6s | %-11s |\n", "input", "against", "cfacts",
                "other", "ratio", "target");
    std::printf("|------------------------------|--------------|--------------|--------------|"
                "--------|-------------|\n");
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
    long small_peak = 0, large_peak = 0;
    for (const auto& [label, dir] : {std::pair<const char*, fs::path>{"empty file", empty},
                                     {"300 lines of C", realistic},
                                     {"1,000,000 short lines", table}}) {
        long peak = run({cfacts}, dir, output).peak_kib;
        std::printf("| %-28s | %5ld KiB |\n", label, peak);
        if (dir == realistic)
            small_peak = peak;
        if (dir == table)
            large_peak = peak;
    }
    std::printf("\ntarget: at most 3072 KiB each, and the 1,000,000-line peak within 1024 KiB of "
                "the 300-line one: %s\n",
                large_peak <= 3072 && large_peak - small_peak <= 1024 ? "met" : "missed");
    fs::remove_all(root);
    return 0;
}
