// Why the report says what it says. The reader tells what it did with each
// piece; the scanner, run on one examined line at a time, tells what that
// line adds to each counter; the report's own functions tell how its other
// figures are made from the counters, and the report, watched as it prints,
// where each figure's line is. Nothing here counts by a rule of its own.
#include "explain.h"

#include <cstring>
#include <iterator>

namespace {

// The counters, in the tally's order, then the report's other figures,
// each with the report's line that shows it, if any.
struct named_counter {
    const char* name;
    int tally::*member;
    report_figure shown;
};
constexpr int counters = 17;
const named_counter counter_names[counters] = {
    {"lines", &tally::lines, figure_lines},
    {"void_functions", &tally::void_functions, figure_void_functions},
    {"int_functions", &tally::int_functions, figure_int_functions},
    {"float_functions", &tally::float_functions, figure_float_functions},
    {"printf_calls", &tally::printf_calls, figure_printf_calls},
    {"scanf_calls", &tally::scanf_calls, figure_scanf_calls},
    {"fscanf_calls", &tally::fscanf_calls, figure_fscanf_calls},
    {"fgets_calls", &tally::fgets_calls, figure_fgets_calls},
    {"fputs_calls", &tally::fputs_calls, figure_fputs_calls},
    {"puts_calls", &tally::puts_calls, figure_puts_calls},
    {"gets_calls", &tally::gets_calls, figure_gets_calls},
    {"curly_balance", &tally::curly_balance, figure_curly_balance},
    {"curve_balance", &tally::curve_balance, figure_curve_balance},
    {"long_balance", &tally::long_balance, figure_long_balance},
    {"float_declared", &tally::float_declared, figure_none},
    {"int_declared", &tally::int_declared, figure_none},
    {"char_declared", &tally::char_declared, figure_char_declared},
};

struct named_total {
    const char* name;
    int (*of)(const tally*);
    report_figure shown;
};
const named_total total_names[] = {
    {"built_in_functions", built_in_functions, figure_built_in_functions},
    {"variables_used", variables_used, figure_variables_used},
    {"float_variables", float_variables, figure_float_variables},
    {"int_variables", int_variables, figure_int_variables},
};
constexpr int figures = counters + static_cast<int>(std::size(total_names));

const char* figure_name(int k) { return k < counters ? counter_names[k].name : total_names[k - counters].name; }

report_figure shown_by(int k) { return k < counters ? counter_names[k].shown : total_names[k - counters].shown; }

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
// Where the listed holders of a kind hold it, together: from the first
// holder whose places no longer fit, holders are only counted.
constexpr std::size_t listed_marks = 1 << 16;
static_assert(text_size <= 1 << 16, "a bracket's place in a piece fits in an unsigned short");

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
    // how many pieces were dropped for each reason, and, for each kind of
    // bracket, how many dropped pieces held one, listed or not, with their
    // openers and closers, and where the first listed ones are.
    unsigned long long examined_at[window_entries];
    long long dropped[4];
    long long holding[3];
    long long opened[3];
    long long closed[3];
    int listed_holding[3];  // up to listed_holders
    bool listing_full[3];
    unsigned long long holding_at[3][listed_holders];
    // Where each listed holder holds the kind in its text: those of holder i
    // end at marks_end[i], and start where those of holder i - 1 end.
    unsigned short marks[3][listed_marks];
    std::size_t marks_end[3][listed_holders];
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
    // A dropped piece's brackets are counted whether it is listed or not.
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
        if (held[2 * kind] || held[2 * kind + 1]) {
            ++r->holding[kind];
            r->opened[kind] += held[2 * kind];
            r->closed[kind] += held[2 * kind + 1];
        }
    if (r->written + r->used > r->budget && !examined) {
        ++r->unlisted;
        return;
    }
    if (r->used + piece->length + 128 > sizeof r->bytes)
        hand_on(r);
    unsigned long long at = r->written + r->used;
    if (examined)
        r->examined_at[piece->line - 1] = at;
    for (int kind = 0; kind < 3 && any; ++kind) {
        int& listed = r->listed_holding[kind];
        std::size_t from = listed ? r->marks_end[kind][listed - 1] : 0;
        std::size_t count = held[2 * kind] + held[2 * kind + 1];
        if (!count || r->listing_full[kind])
            continue;
        if (listed == listed_holders || from + count > listed_marks) {
            r->listing_full[kind] = true;
            continue;
        }
        r->holding_at[kind][listed] = at;
        for (std::size_t j = 0; j < piece->length; ++j)
            if (piece->bytes[j] == brackets[2 * kind] || piece->bytes[j] == brackets[2 * kind + 1])
                r->marks[kind][from++] = static_cast<unsigned short>(j);
        r->marks_end[kind][listed++] = from;
    }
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

// Where line holds brackets of each kind that the scanner counted ('k') and
// that it passed over ('u'), a record for each that is not empty. Whether
// the one at j is counted depends only on the bytes before it, so the line
// cut behind j tells, against the line cut behind the bracket before, which
// holds the same brackets but that one. A line that passes over none needs
// no cutting.
void print_brackets(std::FILE* out, const s2* line, int echo)
{
    static int at[3][2][text_size];  // by kind, then passed over or counted
    int found[3][2] = {};
    bool cutting = passes_brackets(line);
    static s2 cut;
    tally before{};
    for (int j = 0; j < line->length; ++j) {
        const char* bracket = line->text[j] == '\0' ? nullptr : std::strchr(brackets, line->text[j]);
        if (!bracket)
            continue;
        int kind = static_cast<int>(bracket - brackets) / 2;
        bool counted = true;
        if (cutting) {
            cut = *line;
            cut.length = j + 1;
            cut.text[j + 1] = '\0';
            tally with{};
            line_share(&cut, &with);
            counted = with.*balances[kind] != before.*balances[kind];
            before = with;
        }
        at[kind][counted][found[kind][counted]++] = j;
    }
    for (int kind = 0; kind < 3; ++kind)
        for (int counted : {1, 0}) {
            if (found[kind][counted] == 0)
                continue;
            std::fprintf(out, "%c %d %d", counted ? 'k' : 'u', echo, kind);
            for (int i = 0; i < found[kind][counted]; ++i)
                std::fprintf(out, " %d", at[kind][counted][i]);
            std::fputc('\n', out);
        }
}

// How far the report has got, told message by message as it is printed.
struct report_place {
    std::FILE* out;
    long long at;  // bytes from the report's first
};

// A line that shows a figure is all of its message but the message's
// opening newline; its number stands where the message's "%d" does.
void record_report_line(void* context, report_figure shown, const char* message, int value)
{
    report_place* place = static_cast<report_place*>(context);
    char text[256];  // the longest message is far shorter
    long long length = std::snprintf(text, sizeof text, message, value);
    long long at = place->at;
    place->at += length;
    if (shown == figure_none)
        return;
    int k = 0;
    while (k < figures && shown_by(k) != shown)
        ++k;
    if (k == figures)
        return;  // every figure the report shows is named above
    const char* newline = std::strrchr(text, '\n');
    long long line_from = newline ? newline - text + 1 : 0;
    long long shown_from, shown_to;
    if (const char* number = std::strstr(message, "%d")) {
        shown_from = number - message;
        shown_to = shown_from + std::snprintf(nullptr, 0, "%d", value);
    } else {
        shown_from = line_from + (text[line_from] == '\t');
        shown_to = length;
        while (shown_to > shown_from && text[shown_to - 1] == ' ')
            --shown_to;
    }
    std::fprintf(place->out, "r %s %lld %lld %lld %lld\n", figure_name(k), at + line_from, at + length,
                 at + shown_from, at + shown_to);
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
    for (int kind = 0; kind < 3; ++kind) {
        r.holding[kind] = r.opened[kind] = r.closed[kind] = 0;
        r.listed_holding[kind] = 0;
        r.listing_full[kind] = false;
    }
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
        std::fprintf(out, "b %d %lld %lld %lld", kind, r.holding[kind], r.opened[kind], r.closed[kind]);
        for (int i = 0; i < r.listed_holding[kind]; ++i)
            std::fprintf(out, " %llu", r.holding_at[kind][i]);
        std::fputc('\n', out);
    }
    for (int kind = 0; kind < 3; ++kind)
        for (int i = 0; i < r.listed_holding[kind]; ++i) {
            std::fprintf(out, "h %d %llu", kind, r.holding_at[kind][i]);
            for (std::size_t m = i ? r.marks_end[kind][i - 1] : 0; m < r.marks_end[kind][i]; ++m)
                std::fprintf(out, " %d", r.marks[kind][m]);
            std::fputc('\n', out);
        }

    for (int i = 0; i < examined; ++i) {
        tally share{};
        line_share(&table[i], &share);
        share.lines = 1;
        std::fprintf(out, "s %d", i + 1);
        print_figures(out, &share);
        std::fputc('\n', out);
        print_brackets(out, &table[i], i + 1);
    }
    run_chk(table, &total);
    std::fputs("t", out);
    print_figures(out, &total);
    std::fputc('\n', out);
    // The report follows the echo, as the program prints it, watched for
    // where each figure's line is.
    report_place place = {out, 0};
    watch_report(record_report_line, &place);
    print_report(&total, echo);
    watch_report(nullptr, nullptr);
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
