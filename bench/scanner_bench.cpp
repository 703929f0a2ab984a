// The scanner over a full window, beside a baseline that reads every byte
// of the same window once; prints both and their ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include <benchmark/benchmark.h>

#include "cfacts.h"
#include "generate.h"

namespace {

std::vector<s2> worst_case_window()
{
    // Every position starts a pattern or is a bracket; the declarations end
    // at once, so the scanner skips almost nothing.
    const std::string unit = "printf(fscanf(fgets(fputs(void {[()]}int a,b;char c;float f;";
    std::vector<s2> table(table_entries, s2{});
    for (int i = 0; i < window_entries; ++i) {
        std::string text;
        while (text.size() < text_size - 1)
            text += unit;
        text.resize(text_size - 1);
        std::memcpy(table[i].text, text.c_str(), text.size() + 1);
        table[i].length = static_cast<int>(text.size());
    }
    return table;
}

std::vector<s2> realistic_window()
{
    std::string source = c_program(2 * window_entries, 3);
    std::vector<s2> table(table_entries, s2{});
    std::FILE* in = fmemopen(&source[0], source.size(), "r");
    std::FILE* out = std::fopen("/dev/null", "w");
    int lines = 0;
    read_lines(in, out, table.data(), &lines);
    std::fclose(out);
    std::fclose(in);
    return table;
}

void scan_once(const std::vector<s2>* table)
{
    tally t{};
    chk_tally(table->data(), &t);
    benchmark::DoNotOptimize(t);
}

// Every byte of the window once, one at a time as the scanner must: the
// loop runs to each line's NUL, which keeps compilers from vectorising it.
void read_once(const std::vector<s2>* table)
{
    unsigned sum = 0;
    for (int i = 0; i < window_entries; ++i)
        for (const char* at = (*table)[i].text; *at; ++at)
            sum += static_cast<unsigned char>(*at);
    benchmark::DoNotOptimize(sum);
}

void scanner(benchmark::State& state, const std::vector<s2>* table)
{
    for (auto _ : state)
        scan_once(table);
}

void baseline(benchmark::State& state, const std::vector<s2>* table)
{
    for (auto _ : state)
        read_once(table);
}

// Times f over the window, a few runs together so that the clock's
// resolution does not matter.
template <typename F>
double seconds_of(F f, const std::vector<s2>* table)
{
    auto started = std::chrono::steady_clock::now();
    for (int run = 0; run < 20; ++run)
        f(table);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// The median of the ratios of alternating runs: a busy machine slows both
// sides of a pair alike.
double paired_ratio(const std::vector<s2>* table)
{
    std::vector<double> ratios;
    for (int pair = 0; pair < 301; ++pair)
        ratios.push_back(seconds_of(scan_once, table) / seconds_of(read_once, table));
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<s2> worst = worst_case_window();
    std::vector<s2> realistic = realistic_window();
    benchmark::RegisterBenchmark("scanner/worst_case", scanner, &worst);
    benchmark::RegisterBenchmark("baseline/worst_case", baseline, &worst);
    benchmark::RegisterBenchmark("scanner/realistic", scanner, &realistic);
    benchmark::RegisterBenchmark("baseline/realistic", baseline, &realistic);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\nscanner / baseline, median of 301 alternating pairs\n\n"
                "| window     | ratio | target      |\n|------------|-------|-------------|\n");
    for (const auto& [window, table, target] :
         {std::tuple<const char*, const std::vector<s2>*, double>{"worst case", &worst, 8},
          {"realistic", &realistic, 4}}) {
        double ratio = paired_ratio(table);
        char verdict[32];
        std::snprintf(verdict, sizeof verdict, "<= %.0f %s", target, ratio <= target ? "met" : "missed");
        std::printf("| %-10s | %5.2f | %-11s |\n", window, ratio, verdict);
    }
    return 0;
}
