// The scanner: plain character matching at every position of the first
// window_entries lines. A declaration keyword moves the cursor to its ';'
// (or past the end of the line), so what lies between is not matched.
#include <array>
#include <cstring>

#include "cfacts.h"

namespace {

// The characters that can start a pattern of the first pass, or are brackets.
constexpr std::array<bool, 256> make_first_pass_starts()
{
    std::array<bool, 256> starts{};
    for (unsigned char c : "spfgvic{}()[]")
        starts[c] = true;
    starts['\0'] = false;
    return starts;
}
constexpr std::array<bool, 256> first_pass_starts = make_first_pass_starts();

// True when pattern lies whole before length at j.
template <std::size_t size>
bool matches(const s2& line, int j, const char (&pattern)[size])
{
    constexpr int pattern_length = static_cast<int>(size - 1);
    return j + pattern_length <= line.length &&
           std::memcmp(line.text + j, pattern, pattern_length) == 0;
}

// Whether the line holds a '(' anywhere; *known caches the answer.
bool holds_parenthesis(const s2& line, int* known)
{
    if (*known < 0)
        *known = std::memchr(line.text, '(', line.length) != nullptr;
    return *known;
}

// The first c at or after from, or length.
int find(const s2& line, int from, char c)
{
    const void* at = std::memchr(line.text + from, c, line.length - from);
    return at ? static_cast<int>(static_cast<const char*>(at) - line.text) : line.length;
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
        int has_parenthesis = -1;  // looked up at the first "void " or "float "
        for (int j = 0; j < line.length; ++j) {
            if (!first_pass_starts[static_cast<unsigned char>(line.text[j])])
                continue;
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
                    *float_functions += holds_parenthesis(line, &has_parenthesis);
                    j = skip_declaration(line, j, 6, float_declared);
                }
                break;
            case 'g':
                *gets_calls += matches(line, j, "gets(");
                break;
            case 'v':
                if (matches(line, j, "void "))
                    *void_functions += holds_parenthesis(line, &has_parenthesis);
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
        for (int j = find(line, 0, 'i'); j < line.length; j = find(line, j + 1, 'i')) {
            if (!matches(line, j, "int "))
                continue;
            j = find(line, j + 4, '(');
            if (j == line.length)
                break;
            ++*int_functions;
        }
    }
}
