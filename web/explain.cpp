// Why the report says what it says. The reader tells what it did with each
// piece; the scanner, run on one examined line at a time, tells what that
// line adds to each counter; the report's own functions tell how its other
// figures are made from the counters. Nothing here counts by a rule of its own.
#include "explain.h"

#include <cstring>
#include <iterator>

namespace {

// The counters, in the tally's order, then the report's other figures.
struct named_counter {
    const char* name;
    int tally::*member;
};
constexpr int counters = 17;
const named_counter counter_names[counters] = {
    {"lines", &tally::lines}, {"void_functions", &tally::void_functions},
    {"int_functions", &tally::int_functions}, {"float_functions", &tally::float_functions},
    {"printf_calls", &tally::printf_calls}, {"scanf_calls", &tally::scanf_calls},
    {"fscanf_calls", &tally::fscanf_calls}, {"fgets_calls", &tally::fgets_calls},
    {"fputs_calls", &tally::fputs_calls}, {"puts_calls", &tally::puts_calls},
    {"gets_calls", &tally::gets_calls}, {"curly_balance", &tally::curly_balance},
    {"curve_balance", &tally::curve_balance}, {"long_balance", &tally::long_balance},
    {"float_declared", &tally::float_declared}, {"int_declared", &tally::int_declared},
    {"char_declared", &tally::char_declared},
};

struct named_total {
    const char* name;
    int (*of)(const tally*);
};
const named_total total_names[] = {
    {"built_in_functions", built_in_functions}, {"variables_used", variables_used},
    {"float_variables", float_variables}, {"int_variables", int_variables},
};
constexpr int figures = counters + static_cast<int>(std::size(total_names));

const char* figure_name(int k) { return k < counters ? counter_names[k].name : total_names[k - counters].name; }

int figure(const tally* t, int k) { return k < counters ? t->*counter_names[k].member : total_names[k - counters].of(t); }

void print_figures(std::FILE* out, const tally* t)
{
    for (int k = 0; k < figures; ++k)
        std::fprintf(out, " %d", figure(t, k));
}

void run_chk(const s2* table, tally* t)
{
    chk(table, &t->int_functions, &t->curve_balance, &t->printf_calls, &t->scanf_calls,
        &t->fputs_calls, &t->fgets_calls, &t->float_functions, &t->fscanf_calls,
        &t->curly_balance, &t->long_balance, &t->float_declared, &t->int_declared,
        &t->char_declared, &t->puts_calls, &t->gets_calls, &t->void_functions);
}

const char brackets[] = "{}()[]";
int tally::*const balances[3] = {&tally::curly_balance, &tally::curve_balance, &tally::long_balance};

constexpr int listed_holders = 1000;  // of each kind of bracket

struct reading {
    std::FILE* out;
    int line;  // in the file, from 1
    int part;  // of that line, from 0
    // A record a piece, millions of them: written here, handed on in blocks.
    char bytes[1 << 16];
    std::size_t used;
    // Past this many bytes of records a piece is only counted, unless it
    // is examined: what a page can hold is limited, the input is not.
    unsigned long long written;
    unsigned long long budget;
    long long unlisted;
    // What the summary tells, so that the page need not read the pieces'
    // records to explain a figure: where each examined piece's record is,
    // how many pieces were dropped for each reason, and where the first
    // dropped pieces holding each kind of bracket are.
    unsigned long long examined_at[window_entries];
    long long dropped[4];
    unsigned long long holding_at[3][listed_holders];
    long long holding[3];
};

void hand_on(reading* r)
{
    std::fwrite(r->bytes, 1, r->used, r->out);
    r->written += r->used;
    r->used = 0;
}

void put_number(reading* r, long long n)
{
    if (n >= 0 && n < 10) {
        r->bytes[r->used++] = static_cast<char>('0' + n);
        r->bytes[r->used++] = ' ';
        return;
    }
    char digits[24];
    int count = 0;
    unsigned long long rest = n < 0 ? -static_cast<unsigned long long>(n) : n;
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest);
    if (n < 0)
        r->bytes[r->used++] = '-';
    while (count)
        r->bytes[r->used++] = digits[--count];
    r->bytes[r->used++] = ' ';
}

void record_piece(void* context, const piece_seen* piece)
{
    reading* r = static_cast<reading*>(context);
    bool ends_line = piece->length > 0 && piece->bytes[piece->length - 1] == '\n';
    // A piece without a '\n' is 999 bytes of a longer line, or the last.
    int line = r->line;
    int part = r->part;
    r->line += ends_line;
    r->part = ends_line ? 0 : r->part + 1;
    bool examined = piece->fate == piece_accepted && piece->line <= window_entries;
    ++r->dropped[piece->fate];  // the accepted ones are counted too, and not told
    if (r->written + r->used > r->budget && !examined) {
        ++r->unlisted;
        return;
    }
    if (r->used + piece->length + 128 > sizeof r->bytes)
        hand_on(r);
    unsigned long long at = r->written + r->used;
    if (examined)
        r->examined_at[piece->line - 1] = at;
    std::size_t held[6] = {};
    bool any = false;
    if (piece->fate != piece_accepted)
        for (int k = 0; k < 6; ++k)
            for (const char* found = piece->bytes, *end = found + piece->length;
                 (found = static_cast<const char*>(std::memchr(found, brackets[k], end - found))); ++found) {
                ++held[k];
                any = true;
            }
    for (int kind = 0; kind < 3 && any; ++kind)
        if ((held[2 * kind] || held[2 * kind + 1]) && r->holding[kind]++ < listed_holders)
            r->holding_at[kind][r->holding[kind] - 1] = at;
    // The fate and whether a dropped piece held a bracket stand at fixed
    // places, so that most records need not be read further.
    const char head[] = {'p', ' ', static_cast<char>('0' + piece->fate), ' ', any ? '1' : '0', ' '};
    std::memcpy(r->bytes + r->used, head, sizeof head);
    r->used += sizeof head;
    put_number(r, line);
    put_number(r, part);
    put_number(r, piece->line);
    if (any) {
        for (int k = 0; k < 6; ++k)
            put_number(r, static_cast<long long>(held[k]));
    } else {
        std::memcpy(r->bytes + r->used, "0 0 0 0 0 0 ", 12);
        r->used += 12;
    }
    r->bytes[r->used - 1] = '\t';
    std::memcpy(r->bytes + r->used, piece->bytes, piece->length - ends_line);
    r->used += piece->length - ends_line;
    r->bytes[r->used++] = '\n';
}

// The brackets of line that the scanner passed over: whether the one at j
// is counted depends only on the bytes before it, so the line cut behind
// j tells, against the line cut behind the bracket before, which holds the
// same brackets but that one.
void print_uncounted(std::FILE* out, const s2* line, int echo)
{
    static s2 cut;
    tally before{};
    bool any = false;
    for (int j = 0; j < line->length; ++j) {
        if (!std::strchr(brackets, line->text[j]) || line->text[j] == '\0')
            continue;
        cut = *line;
        cut.length = j + 1;
        cut.text[j + 1] = '\0';
        tally with{};
        line_share(&cut, &with);
        if (with.curly_balance == before.curly_balance && with.curve_balance == before.curve_balance &&
            with.long_balance == before.long_balance) {
            std::fprintf(out, any ? " %d" : "u %d %d", any ? j : echo, j);
            any = true;
        }
        before = with;
    }
    if (any)
        std::fputc('\n', out);
}

// Whether the scanner counted fewer brackets on line than it holds.
bool passes_brackets(const s2* line)
{
    // Each kind counted alone, its closers made plain, then its openers.
    for (int kind = 0; kind < 3; ++kind) {
        int held[2] = {0, 0};
        static s2 only;
        for (int side = 0; side < 2; ++side) {
            only = *line;
            char other = brackets[2 * kind + 1 - side];
            for (int j = 0; j < only.length; ++j) {
                held[side] += only.text[j] == brackets[2 * kind + side];
                if (only.text[j] == other)
                    only.text[j] = ' ' + 1;  // '!': starts no pattern and ends no declaration
            }
            tally alone{};
            line_share(&only, &alone);
            int counted = alone.*balances[kind];
            if ((side == 0 ? counted : -counted) != held[side])
                return true;
        }
    }
    return false;
}

}  // namespace

void line_share(const s2* line, tally* share)
{
    static s2 alone[window_entries];  // the line first, the others empty
    alone[0] = *line;
    *share = tally{};
    run_chk(alone, share);
    alone[0] = s2{};
}

void explain(std::FILE* in, std::FILE* echo, std::FILE* out, unsigned long long listed_bytes)
{
    static s2 table[table_entries];
    static tally total;
    for (s2& entry : table)
        entry = s2{};
    total = tally{};

    static reading r;  // large: not on the stack, nor made anew
    r.out = out;
    r.line = 1;
    r.part = 0;
    r.used = 0;
    r.written = 0;
    r.budget = listed_bytes;
    r.unlisted = 0;
    for (long long& count : r.dropped)
        count = 0;
    for (long long& count : r.holding)
        count = 0;
    watch_pieces(record_piece, &r);
    read_lines(in, echo, table, &total.lines);
    watch_pieces(nullptr, nullptr);
    hand_on(&r);

    int examined = total.lines < window_entries ? total.lines : window_entries;
    std::fputs("n", out);
    for (int k = 0; k < figures; ++k)
        std::fprintf(out, " %s", figure_name(k));
    std::fputc('\n', out);
    if (r.unlisted > 0)
        std::fprintf(out, "x %lld\n", r.unlisted);
    std::fprintf(out, "d %lld %lld %lld\n", r.dropped[piece_empty], r.dropped[piece_second_space],
                 r.dropped[piece_comment]);
    std::fputc('a', out);
    for (int i = 0; i < examined; ++i)
        std::fprintf(out, " %llu", r.examined_at[i]);
    std::fputc('\n', out);
    for (int kind = 0; kind < 3; ++kind) {
        std::fprintf(out, "b %d %lld", kind, r.holding[kind]);
        for (long long i = 0; i < r.holding[kind] && i < listed_holders; ++i)
            std::fprintf(out, " %llu", r.holding_at[kind][i]);
        std::fputc('\n', out);
    }

    for (int i = 0; i < examined; ++i) {
        tally share{};
        line_share(&table[i], &share);
        share.lines = 1;
        std::fprintf(out, "s %d", i + 1);
        print_figures(out, &share);
        std::fputc('\n', out);
        if (passes_brackets(&table[i]))
            print_uncounted(out, &table[i], i + 1);
    }
    run_chk(table, &total);
    std::fputs("t", out);
    print_figures(out, &total);
    std::fputc('\n', out);
    for (int k = counters; k < figures; ++k) {
        std::fprintf(out, "c %s", figure_name(k));
        for (const named_counter& c : counter_names) {
            tally unit{};
            unit.*c.member = 1;
            std::fprintf(out, " %d", figure(&unit, k));
        }
        std::fputc('\n', out);
    }
    // Last, where the summary starts: the page reads it from the end.
    std::fprintf(out, "z %llu\n", r.written);
}
