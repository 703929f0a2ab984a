// Times cfacts against dd bs=64K, cat and grep -an '' on 100 MB of the
// machine's C headers and on generated short lines, its start-up against
// cat and /bin/true, and its peak memory; cfacts-why's run on the example
// against cfacts's, and its peak memory; then cfacts-table against wc -l
// and cloc on every C file under /usr/include, and its peak memory on 10,000
// files; and prints tables of medians with a verdict on each target. Each
// comparison alternates the programs, so that a busy machine slows each
// alike; ratios are medians of the per-round ratios. Given another cfacts
// (cfacts_bench ROUNDS OTHER), it times that one too, in the same rounds.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "generate.h"
#include "platform.h"

namespace {

namespace fs = std::filesystem;

// Runs argv in dir with standard output to output and returns the wall
// time. An output file is unlinked before the clock starts: freeing the
// pages of the last run's output is no part of this run. posix_spawn, unlike
// fork, costs the same whatever this process holds.
double run(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& output)
{
    if (output != "/dev/null")
        fs::remove(output);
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::vector<std::string> with(std::vector<std::string> command, const std::vector<std::string>& files)
{
    command.insert(command.end(), files.begin(), files.end());
    return command;
}

// The median of five runs: a run's peak moves by a few pages with where
// the system happens to place things.
long peak_kib(const std::vector<std::string>& command, const fs::path& dir, const fs::path& output)
{
    fs::path result = output.parent_path() / "peak";
    std::vector<double> peaks;
    for (int round = 0; round < 5; ++round) {
        run(with({PEAK_MEMORY_PROGRAM, result.string()}, command), dir, output);
        long kib = 0;
        std::ifstream(result) >> kib;
        peaks.push_back(kib);
    }
    return static_cast<long>(median(peaks));
}

// A row of a table of peaks, after the table's heading when first.
long print_peak(const std::vector<std::string>& command, const char* input, const fs::path& dir,
                const fs::path& output, bool first = false)
{
    if (first) {
        std::printf("\npeak resident memory of %s\n\n| %-28s | %9s |\n", fs::path(command[0]).filename().c_str(),
                    "input", "peak");
        std::printf("|------------------------------|-----------|\n");
    }
    long kib = peak_kib(command, dir, output);
    std::printf("| %-28s | %5ld KiB |\n", input, kib);
    return kib;
}

fs::path make_input(const fs::path& root, const char* name, const std::string& text)
{
    fs::path dir = root / name;
    fs::create_directories(dir);
    std::ofstream(dir / "test program1.cpp", std::ios::binary) << text;
    return dir;
}

// The headers under /usr/include, in name order at every level, repeated
// and cut to size: the same bytes the page's benchmark reads.
void add_headers(const fs::path& dir, std::vector<fs::path>* found)
{
    std::vector<fs::directory_entry> entries{fs::directory_iterator(dir), fs::directory_iterator()};
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.path().filename().string() < b.path().filename().string();
    });
    for (const fs::directory_entry& entry : entries) {
        if (entry.is_directory())
            add_headers(entry.path(), found);
        else if (entry.is_regular_file() && entry.path().extension() == ".h")
            found->push_back(entry.path());
    }
}

std::string c_headers(std::size_t size)
{
    std::vector<fs::path> headers;
    add_headers("/usr/include", &headers);
    std::string text;
    while (text.size() < size && !headers.empty()) {
        for (const fs::path& header : headers) {
            std::ifstream in(header, std::ios::binary);
            text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (text.size() >= size)
                break;
        }
    }
    text.resize(size);
    return text;
}

struct comparison {
    double subject_median;
    double baseline_median;
    double ratio_median;
    std::vector<double> ratios;
};

// Runs each of subjects and then baseline, round after round, and compares
// each subject with the baseline of its round.
std::vector<comparison> compare_each(const std::vector<std::vector<std::string>>& subjects,
                                     const std::vector<std::string>& baseline, const fs::path& dir,
                                     const fs::path& output, int rounds)
{
    // Warm-up: the file in the page cache, the programs loaded.
    for (const std::vector<std::string>& subject : subjects)
        run(subject, dir, output);
    run(baseline, dir, output);
    std::vector<std::vector<double>> times(subjects.size());
    std::vector<double> baseline_times;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < subjects.size(); ++i)
            times[i].push_back(run(subjects[i], dir, output));
        baseline_times.push_back(run(baseline, dir, output));
    }
    std::vector<comparison> result;
    for (const std::vector<double>& subject_times : times) {
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round)
            ratios.push_back(subject_times[round] / baseline_times[round]);
        result.push_back({median(subject_times), median(baseline_times), median(ratios), ratios});
    }
    return result;
}

comparison compare(const std::vector<std::string>& subject, const std::vector<std::string>& baseline,
                   const fs::path& dir, const fs::path& output, int rounds)
{
    return compare_each({subject}, baseline, dir, output, rounds)[0];
}

// A target of 0 is none: the row is there to be compared with others.
void print_row(const char* what, const char* against, const comparison& c, double target)
{
    char verdict[32] = "none";
    if (target > 0)
        std::snprintf(verdict, sizeof verdict, "<= %.2f %s", target,
                      c.ratio_median <= target ? "met" : "missed");
    std::printf("| %-28s | %-12s | %9.2f ms | %9.2f ms | %6.2f | %-14s |", what, against,
                c.subject_median * 1e3, c.baseline_median * 1e3, c.ratio_median, verdict);
    for (double ratio : c.ratios)
        std::printf(" %.2f", ratio);
    std::printf("\n");
}

// The rows of one comparison: the first subject's, then the other cfacts's, if any.
void print_rows(const char* what, const char* against, const std::vector<comparison>& c, double target)
{
    print_row(what, against, c[0], target);
    if (c.size() > 1)
        print_row("  the other cfacts", against, c[1], target);
}

// The lines cfacts stores from the input in dir, which has no line too long
// to store: those its echo numbers.
int lines_stored(const std::string& cfacts, const fs::path& dir, const fs::path& output)
{
    run({cfacts}, dir, output);
    std::ifstream echo(output, std::ios::binary);
    int stored = 0;
    for (std::string line; std::getline(echo, line);) {
        std::size_t digits = line.find_first_not_of("0123456789");
        stored += digits > 0 && digits != std::string::npos && line[digits] == '-';
    }
    return stored;
}

// Every .c and .h under /usr/include, as find lists them.
std::vector<std::string> c_files_of_the_system()
{
    std::vector<std::string> files;
    std::FILE* found = popen("find /usr/include -name '*.c' -o -name '*.h'", "r");
    char line[4096];
    while (found && std::fgets(line, sizeof line, found)) {
        line[std::strcspn(line, "\n")] = '\0';
        files.push_back(line);
    }
    if (found)
        pclose(found);
    return files;
}

void table_benchmarks(const fs::path& root, int rounds)
{
    const std::string table = CFACTS_TABLE_PROGRAM;
    const fs::path output = root / "table-output";
    std::vector<std::string> files = c_files_of_the_system();
    std::uintmax_t bytes = 0;
    for (const std::string& file : files) {
        std::error_code error;
        std::uintmax_t size = fs::file_size(file, error);
        bytes += error ? 0 : size;
    }
    const std::string cores = std::to_string(usable_cores());
    std::printf("\ncfacts-table --csv on every .c and .h under /usr/include (%zu files, %.1f MB), %s cores, "
                "%d alternating runs each, medians, then every run's ratio\n\n",
                files.size(), bytes / 1e6, cores.c_str(), rounds);
    std::printf("| %-28s | %-12s | %12s | %12s | %6s | %-14s | all runs\n", "on", "against", "cfacts-table",
                "other", "ratio", "target");
    std::printf("|------------------------------|--------------|--------------|--------------|"
                "--------|----------------|---------\n");
    print_row("every core", "wc -l",
              compare(with({table, "--csv"}, files), with({"wc", "-l"}, files), root, output, rounds), 1.0);
    print_row("every core", "cloc",
              compare(with({table, "--csv"}, files),
                      with({"cloc", "--quiet", "--by-file", "--csv", "--processes=" + cores}, files), root,
                      output, std::max(3, rounds / 2)),
              0.1);
    print_row("2 cores (taskset -c 0,1)", "wc -l",
              compare(with({"taskset", "-c", "0,1", table, "--csv"}, files),
                      with({"taskset", "-c", "0,1", "wc", "-l"}, files), root, output, rounds),
              1.5);

    // 10,000 files of C, in one folder and in 100 of 100; and 1,000.
    std::string program = c_program(300, 1);
    auto make_files = [&](const char* name, int folders, int each) {
        fs::path dir = root / name;
        for (int folder = 0; folder < folders; ++folder)
            for (int file = 0; file < each; ++file) {
                fs::path path = dir / ("f" + std::to_string(folder)) / ("p" + std::to_string(file) + ".c");
                fs::create_directories(path.parent_path());
                std::ofstream(path, std::ios::binary) << program;
            }
        return dir;
    };
    fs::path thousand = make_files("thousand", 1, 1000);
    fs::path one_folder = make_files("one-folder", 1, 10000);
    fs::path hundred_folders = make_files("hundred-folders", 100, 100);
    long thousand_peak = peak_kib({table, "--csv"}, thousand, output);
    long one_folder_peak = peak_kib({table, "--csv"}, one_folder, output);
    long hundred_peak = peak_kib({table, "--csv"}, hundred_folders, output);
    std::printf("\npeak resident memory of cfacts-table --csv, walking a folder of files of 300 lines\n\n"
                "| %-34s | %9s |\n|------------------------------------|-----------|\n", "files", "peak");
    std::printf("| %-34s | %5ld KiB |\n", "1,000 in one folder", thousand_peak);
    std::printf("| %-34s | %5ld KiB |\n", "10,000 in one folder", one_folder_peak);
    std::printf("| %-34s | %5ld KiB |\n", "10,000 in 100 folders of 100", hundred_peak);
    // Ten times the files may cost only the names of the one folder listed.
    bool met = hundred_peak - thousand_peak <= 256 && one_folder_peak - thousand_peak <= 2048;
    std::printf("\ntarget: 10,000 files in 100 folders within 256 KiB of 1,000 files, in one folder within "
                "2048 KiB: %s\n",
                met ? "met" : "missed");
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
    fs::path one_line = make_input(root, "one", "int main() { return 0; }\n");
    fs::path realistic = make_input(root, "realistic", c_program(300, 1));
    fs::path headers = make_input(root, "headers", c_headers(100000000));
    fs::path table = make_input(root, "short", short_lines(1000000));
    std::ifstream example_file(EXAMPLE, std::ios::binary);
    fs::path example = make_input(root, "example", std::string(std::istreambuf_iterator<char>(example_file),
                                                               std::istreambuf_iterator<char>()));
    auto source_in = [](const fs::path& dir) { return (dir / "test program1.cpp").string(); };

    auto dd = [&](const fs::path& dir) {
        return std::vector<std::string>{"dd", "if=" + source_in(dir), "bs=64K", "status=none"};
    };
    std::vector<std::vector<std::string>> subjects = {{cfacts}};
    if (argc > 2)
        subjects.push_back({argv[2]});

    std::printf("cfacts against its floor, %d alternating runs each, medians, then every "
                "run's ratio\n\n", rounds);
    std::printf("| %-28s | %-12s | %12s | %12s | %6s | %-14s | all runs\n", "input", "against",
                "cfacts", "baseline", "ratio", "target");
    std::printf("|------------------------------|--------------|--------------|--------------|"
                "--------|----------------|---------\n");
    for (const auto& [what, dir, target] :
         {std::tuple{"100 MB of C headers", headers, 1.5}, {"1,000,000 short lines", table, 2.5}}) {
        print_rows(what, "dd bs=64K", compare_each(subjects, dd(dir), dir, output, rounds), target);
        print_rows(what, "cat", compare_each(subjects, {"cat", source_in(dir)}, dir, output, rounds), 0);
        print_rows(what, "grep -an ''",
                   compare_each(subjects, {"grep", "-a", "-n", "", source_in(dir)}, dir, output, rounds),
                   0.5);
    }
    // Start-up is the program's own cost, not a file system's for an output file.
    int start_up_rounds = 4 * rounds + 1;
    const fs::path nowhere = "/dev/null";
    print_rows("300 lines of C (start-up)", "cat",
               compare_each(subjects, {"cat", source_in(realistic)}, realistic, nowhere, start_up_rounds),
               1.0);
    print_rows("300 lines of C (start-up)", "/bin/true",
               compare_each(subjects, {"/bin/true"}, realistic, nowhere, start_up_rounds), 0);
    // What the table's layout alone costs: its pages touched as cfacts touches them.
    const std::string stored = std::to_string(lines_stored(cfacts, realistic, output));
    print_row("the table alone (start-up)", "/bin/true",
              compare({TABLE_FLOOR_PROGRAM, stored}, {"/bin/true"}, realistic, nowhere, start_up_rounds),
              0);
    // The explanation of a learner's program costs little more than the program.
    print_row("the example, cfacts-why", "cfacts",
              compare({CFACTS_WHY_PROGRAM}, {cfacts}, example, nowhere, start_up_rounds), 2.0);

    long empty_peak = print_peak({cfacts}, "empty file", empty, output, true);
    long one_peak = print_peak({cfacts}, "1 line", one_line, output);
    long small_peak = print_peak({cfacts}, "300 lines of C", realistic, output);
    long headers_peak = print_peak({cfacts}, "100 MB of C headers", headers, output);
    long large_peak = print_peak({cfacts}, "1,000,000 short lines", table, output);
    // Once the table of stored lines and the buffers are full, nothing grows
    // with the input: 2.4 times the lines and ten times the bytes may differ
    // only by what each run happens to touch.
    bool met = std::max({empty_peak, one_peak, small_peak, headers_peak, large_peak}) <= 3072 &&
               std::labs(large_peak - headers_peak) <= 128;
    std::printf("\ntarget: at most 3072 KiB each, and 100 MB within 128 KiB of 1,000,000 lines: "
                "%s\n",
                met ? "met" : "missed");

    // What cfacts-why keeps is bounded: the lines it examines, and the first
    // dropped lines of each reason and each kind of bracket.
    std::string dropped_lines;
    for (int k = 0; k < 200000; ++k)
        dropped_lines += "  (dropped) [line] {" + std::string(k % 900, 'x') + "}\n";
    fs::path dropped = make_input(root, "dropped", dropped_lines);
    long why_example = print_peak({CFACTS_WHY_PROGRAM}, "the example", example, output, true);
    long why_headers = print_peak({CFACTS_WHY_PROGRAM}, "100 MB of C headers", headers, output);
    long why_dropped = print_peak({CFACTS_WHY_PROGRAM}, "200,000 long dropped lines", dropped, output);
    std::printf("\ntarget: at most 12288 KiB each: %s\n",
                std::max({why_example, why_headers, why_dropped}) <= 12288 ? "met" : "missed");

    table_benchmarks(root, rounds);
    fs::remove_all(root);
    return 0;
}
