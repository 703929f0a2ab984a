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

match_watcher watcher;
void* watcher_context;

void tell(int entry, int* counter, int change, int from, int to, int parenthesis = -1, int reach = -1)
{
    match_seen seen = {entry, counter, change, from, to, parenthesis, reach};
    if (watcher)
        watcher(watcher_context, &seen);
}

// Adds one to counter when pattern matches at j.
template <bool watched, std::size_t size>
void count_match(const s2& line, int entry, int j, const char (&pattern)[size], int* counter)
{
    bool found = matches(line, j, pattern);
    *counter += found;
    if constexpr (watched)
        if (found)
            tell(entry, counter, 1, j, j + static_cast<int>(size - 1));
}

// Counts a "void " or "float " at j when the line holds a '('.
template <bool watched>
void count_definition(const s2& line, int entry, int j, int keyword_length, int* parenthesis, int* counter)
{
    bool found = holds_parenthesis(line, parenthesis);
    *counter += found;
    if constexpr (watched)
        if (found)
            tell(entry, counter, 1, j, j + keyword_length, find(line, 0, '('));
}

template <bool watched>
void count_bracket(int entry, int j, int change, int* balance)
{
    *balance += change;
    if constexpr (watched)
        tell(entry, balance, change, j, j + 1);
}

// Counts the keyword at j and each ',' after it up to a ';'. The NUL at
// length is examined too; without a ';' the cursor ends at length + 1.
template <bool watched>
int skip_declaration(const s2& line, int entry, int j, int keyword_length, int* declared)
{
    int keyword = j;
    ++*declared;
    for (j += keyword_length; j <= line.length; ++j) {
        if (line.text[j] == ';')
            break;
        if (line.text[j] == ',') {
            ++*declared;
            if constexpr (watched)
                tell(entry, declared, 1, j, j + 1);
        }
    }
    if constexpr (watched)
        tell(entry, declared, 1, keyword, keyword + keyword_length, -1, j < line.length ? j : line.length);
    return j;
}

// Not inlined into chk: there its seventeen pointers crowd the loop, which
// measured about 15% slower with g++ 12.
template <bool watched, int entries>
[[gnu::noinline]] void scan(const s2* table, int* int_functions, int* curve_balance, int* printf_calls,
          int* scanf_calls, int* fputs_calls, int* fgets_calls, int* float_functions,
          int* fscanf_calls, int* curly_balance, int* long_balance, int* float_declared,
          int* int_declared, int* char_declared, int* puts_calls, int* gets_calls,
          int* void_functions)
{
    // The reader fills the table from its start and leaves no entry it
    // filled both empty and NUL behind its NUL: the entries from the first
    // such one on are those no line filled, empty, and are not looked at,
    // nor are their pages touched.
    int filled = 0;
    while (filled < entries && (table[filled].length != 0 || table[filled].text[1] != '\0'))
        ++filled;

    for (int i = 0; i < filled; ++i) {
        const s2& line = table[i];
        int parenthesis = -1;  // looked up at the first "void " or "float "
        for (int j = 0; j < line.length; ++j) {
            if (!first_pass_starts[static_cast<unsigned char>(line.text[j])])
                continue;
            // Only the character at j can start a match, so one case holds
            // every test that applies there, in the order of the rules.
            switch (line.text[j]) {
            case 's':
                count_match<watched>(line, i, j, "scanf(", scanf_calls);
                break;
            case 'p':
                count_match<watched>(line, i, j, "printf(", printf_calls);
                count_match<watched>(line, i, j, "puts(", puts_calls);
                break;
            case 'f':
                count_match<watched>(line, i, j, "fscanf(", fscanf_calls);
                count_match<watched>(line, i, j, "fgets(", fgets_calls);
                count_match<watched>(line, i, j, "fputs(", fputs_calls);
                if (matches(line, j, "float ")) {
                    count_definition<watched>(line, i, j, 6, &parenthesis, float_functions);
                    j = skip_declaration<watched>(line, i, j, 6, float_declared);
                }
                break;
            case 'g':
                count_match<watched>(line, i, j, "gets(", gets_calls);
                break;
            case 'v':
                if (matches(line, j, "void "))
                    count_definition<watched>(line, i, j, 5, &parenthesis, void_functions);
                break;
            case '{': count_bracket<watched>(i, j, 1, curly_balance); break;
            case '}': count_bracket<watched>(i, j, -1, curly_balance); break;
            case '(': count_bracket<watched>(i, j, 1, curve_balance); break;
            case ')': count_bracket<watched>(i, j, -1, curve_balance); break;
            case '[': count_bracket<watched>(i, j, 1, long_balance); break;
            case ']': count_bracket<watched>(i, j, -1, long_balance); break;
            case 'i':
                if (matches(line, j, "int "))
                    j = skip_declaration<watched>(line, i, j, 4, int_declared);
                break;
            case 'c':
                if (matches(line, j, "char "))
                    j = skip_declaration<watched>(line, i, j, 5, char_declared);
                break;
            }
        }
    }

    // Function definitions by "int ": the first '(' after each one reached.
    // This walk does not stop at ';' and skips no declarations.
    for (int i = 0; i < filled; ++i) {
        const s2& line = table[i];
        for (int j = find(line, 0, 'i'); j < line.length; j = find(line, j + 1, 'i')) {
            if (!matches(line, j, "int "))
                continue;
            int keyword = j;
            j = find(line, j + 4, '(');
            if (j == line.length)
                break;
            ++*int_functions;
            if constexpr (watched)
                tell(i, int_functions, 1, keyword, keyword + 4, j);
        }
    }
}

}  // namespace

void chk(const s2* table, int* int_functions, int* curve_balance, int* printf_calls,
         int* scanf_calls, int* fputs_calls, int* fgets_calls, int* float_functions,
         int* fscanf_calls, int* curly_balance, int* long_balance, int* float_declared,
         int* int_declared, int* char_declared, int* puts_calls, int* gets_calls,
         int* void_functions)
{
    // The program's own scan tells no one, so that nothing in it calls
    // through a pointer: a page's Asyncify would have to instrument it.
    scan<false, window_entries>(table, int_functions, curve_balance, printf_calls, scanf_calls,
                                fputs_calls, fgets_calls, float_functions, fscanf_calls, curly_balance,
                                long_balance, float_declared, int_declared, char_declared, puts_calls,
                                gets_calls, void_functions);
}

void chk_tally(const s2* table, tally* t)
{
    chk(table, &t->int_functions, &t->curve_balance, &t->printf_calls, &t->scanf_calls,
        &t->fputs_calls, &t->fgets_calls, &t->float_functions, &t->fscanf_calls, &t->curly_balance,
        &t->long_balance, &t->float_declared, &t->int_declared, &t->char_declared, &t->puts_calls,
        &t->gets_calls, &t->void_functions);
}

void chk_line(const s2* line, tally* t)
{
    scan<true, 1>(line, &t->int_functions, &t->curve_balance, &t->printf_calls, &t->scanf_calls,
                  &t->fputs_calls, &t->fgets_calls, &t->float_functions, &t->fscanf_calls,
                  &t->curly_balance, &t->long_balance, &t->float_declared, &t->int_declared,
                  &t->char_declared, &t->puts_calls, &t->gets_calls, &t->void_functions);
}

void watch_matches(match_watcher new_watcher, void* context)
{
    watcher = new_watcher;
    watcher_context = context;
}
