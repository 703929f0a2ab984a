// The scanner: plain character matching at every position of the first
// window_entries lines. A declaration keyword moves the cursor to its ';'
// (or past the end of the line), so what lies between is not matched.
#include <cstring>

#include "cfacts.h"

namespace {

// True when pattern lies whole before length at j.
template <std::size_t size>
bool matches(const s2& line, int j, const char (&pattern)[size])
{
    constexpr int pattern_length = static_cast<int>(size - 1);
    return j + pattern_length <= line.length &&
           std::memcmp(line.text + j, pattern, pattern_length) == 0;
}

bool has_parenthesis(const s2& line)
{
    return std::memchr(line.text, '(', line.length) != nullptr;
}

// Counts the keyword at j and each ',' after it up to a ';'. The NUL at
// length is examined too; without a ';' the cursor ends at length + 1.
int skip_declaration(const s2& line, int j, int keyword_length, int* declared)
{
    ++*declared;
    for (j += keyword_length; j <= line.length; ++j) {
        if (line.text[j] == ';')
            break;
        if (line.text[j] == ',')
            ++*declared;
    }
    return j;
}

}  // namespace

void chk(const s2* table, int* int_functions, int* curve_balance, int* printf_calls,
         int* scanf_calls, int* fputs_calls, int* fgets_calls, int* float_functions,
         int* fscanf_calls, int* curly_balance, int* long_balance, int* float_declared,
         int* int_declared, int* char_declared, int* puts_calls, int* gets_calls,
         int* void_functions)
{
    for (int i = 0; i < window_entries; ++i) {
        const s2& line = table[i];
        for (int j = 0; j < line.length; ++j) {
            // Only the character at j can start a match, so one case holds
            // every test that applies there, in the order of the rules.
            switch (line.text[j]) {
            case 's':
                *scanf_calls += matches(line, j, "scanf(");
                break;
            case 'p':
                *printf_calls += matches(line, j, "printf(");
                *puts_calls += matches(line, j, "puts(");
                break;
            case 'f':
                *fscanf_calls += matches(line, j, "fscanf(");
                *fgets_calls += matches(line, j, "fgets(");
                *fputs_calls += matches(line, j, "fputs(");
                if (matches(line, j, "float ")) {
                    *float_functions += has_parenthesis(line);
                    j = skip_declaration(line, j, 6, float_declared);
                }
                break;
            case 'g':
                *gets_calls += matches(line, j, "gets(");
                break;
            case 'v':
                *void_functions += matches(line, j, "void ") && has_parenthesis(line);
                break;
            case '{': ++*curly_balance; break;
            case '}': --*curly_balance; break;
            case '(': ++*curve_balance; break;
            case ')': --*curve_balance; break;
            case '[': ++*long_balance; break;
            case ']': --*long_balance; break;
            case 'i':
                if (matches(line, j, "int "))
                    j = skip_declaration(line, j, 4, int_declared);
                break;
            case 'c':
                if (matches(line, j, "char "))
                    j = skip_declaration(line, j, 5, char_declared);
                break;
            }
        }
    }

    // Function definitions by "int ": the first '(' after each one reached.
    // This walk does not stop at ';' and skips no declarations.
    for (int i = 0; i < window_entries; ++i) {
        const s2& line = table[i];
        for (int j = 0; j < line.length; ++j) {
            if (!matches(line, j, "int "))
                continue;
            for (j += 4; j <= line.length; ++j) {
                if (line.text[j] == '(') {
                    ++*int_functions;
                    break;
                }
            }
        }
    }
}
