// Deterministic inputs for the benchmarks: C-like source from a seed.
#ifndef CFACTS_BENCH_GENERATE_H
#define CFACTS_BENCH_GENERATE_H

#include <random>
#include <string>

// A C program of about the given number of lines: functions with
// declarations, calls, loops, comments and blank lines, tab-indented.
inline std::string c_program(int lines, unsigned seed)
{
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % n); };
    const char* types[] = {"int", "float", "char", "void"};
    const char* body[] = {
        "\tint i, n = %d;\n",
        "\tfloat total = 0, rate = %d.5f;\n",
        "\tchar name[%d];\n",
        "\tprintf(\"value %%d\\n\", n + %d);\n",
        "\tscanf(\"%%d\", &n); // read %d\n",
        "\tfgets(name, %d, stdin);\n",
        "\tfputs(name, stdout);\n",
        "\tputs(\"line %d\");\n",
        "\tfor (i = 0; i < %d; i++) {\n\t\ttotal += i * rate;\n\t}\n",
        "\tif (n > %d)\n\t\treturn;\n",
        "\t/* step %d */\n",
        "\tn = compute(n, %d) / 2;\n",
        "\n",
    };
    std::string text = "#include <stdio.h>\n#include <string.h>\n\n";
    int line = 3;
    char buffer[128];
    for (int function = 0; line < lines; ++function) {
        std::snprintf(buffer, sizeof buffer, "%s f%d(int a, float b)\n{\n", types[pick(4)],
                      function);
        text += buffer;
        line += 2;
        for (int statements = 4 + pick(10); statements > 0 && line < lines - 1; --statements) {
            std::snprintf(buffer, sizeof buffer, body[pick(13)], pick(100));
            text += buffer;
            ++line;
        }
        text += "}\n\n";
        line += 2;
    }
    return text;
}

// Short lines, as a generated table would have.
inline std::string short_lines(int lines)
{
    std::string text;
    char buffer[32];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(buffer, sizeof buffer, "x%d = %d;\n", i % 1000, i % 97);
        text += buffer;
    }
    return text;
}

#endif
