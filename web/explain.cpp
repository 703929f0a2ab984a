// Why the report says what it says. The reader tells what it did with each
// piece; the scanner, run on one examined line at a time, tells what that
// line adds to each counter; the report's own functions tell how its other
// figures are made from the counters, and the report, watched as it prints,
// where each figure's line is. Nothing here counts by a rule of its own.
#include "explain.h"

#include <algorithm>
#include <array>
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

// A summary record, made here and written whole: a line of brackets
// gives records of a thousand numbers, which fprintf a number at a time
// would take most of the explanation's time to write.
struct record_text {
    std::FILE* out;
    char bytes[1 << 15];
    std::size_t used;
};

// Makes room for at least 32 more bytes.
void make_room(record_text* r)
{
    if (r->used + 32 > sizeof r->bytes) {
        std::fwrite(r->bytes, 1, r->used, r->out);
        r->used = 0;
    }
}

void put(record_text* r, char c)
{
    make_room(r);
    r->bytes[r->used++] = c;
}

// A field: a space, then n.
void put_field(record_text* r, long long n)
{
    make_room(r);
    char* to = r->bytes + r->used;
    *to++ = ' ';
    if (n < 0)
        *to++ = '-';
    unsigned long long rest = n < 0 ? 0 - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    for (unsigned long long left = rest / 10; left; left /= 10)
        ++to;
    r->used = static_cast<std::size_t>(to + 1 - r->bytes);
    do {
        *to-- = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest);
}

// A place in a line, below text_size: its field ready made, length first.
constexpr std::array<std::array<char, 5>, text_size> make_place_fields()
{
    std::array<std::array<char, 5>, text_size> fields{};
    for (int n = 0; n < text_size; ++n) {
        int digits = n < 10 ? 1 : n < 100 ? 2 : 3;
        fields[n][0] = static_cast<char>(digits + 1);
        fields[n][1] = ' ';
        for (int d = digits, rest = n; d > 0; --d, rest /= 10)
            fields[n][1 + d] = static_cast<char>('0' + rest % 10);
    }
    return fields;
}
constexpr std::array<std::array<char, 5>, text_size> place_fields = make_place_fields();

void put_place(record_text* r, int at)
{
    make_room(r);
    std::memcpy(r->bytes + r->used, place_fields[at].data() + 1, 4);
    r->used += place_fields[at][0];
}

record_text* start_record(std::FILE* out, char kind)
{
    static record_text r;
    r.out = out;
    r.used = 0;
    put(&r, kind);
    return &r;
}

void end_record(record_text* r)
{
    put(r, '\n');
    std::fwrite(r->bytes, 1, r->used, r->out);
}

void put_figures(record_text* r, const tally* t)
{
    for (int k = 0; k < figures; ++k)
        put_field(r, figure(t, k));
}

void run_chk(const s2* table, tally* t)
{
    chk(table, &t->int_functions, &t->curve_balance, &t->printf_calls, &t->scanf_calls,
        &t->fputs_calls, &t->fgets_calls, &t->float_functions, &t->fscanf_calls,
        &t->curly_balance, &t->long_balance, &t->float_declared, &t->int_declared,
        &t->char_declared, &t->puts_calls, &t->gets_calls, &t->void_functions);
}

constexpr char brackets[] = "{}()[]";
// Which of the brackets each byte is, else -1.
constexpr std::array<signed char, 256> make_bracket_index()
{
    std::array<signed char, 256> index{};
    for (signed char& k : index)
        k = -1;
    for (int k = 0; k < 6; ++k)
        index[static_cast<unsigned char>(brackets[k])] = static_cast<signed char>(k);
    return index;
}
constexpr std::array<signed char, 256> bracket_index = make_bracket_index();

int tally::*const balances[3] = {&tally::curly_balance, &tally::curve_balance, &tally::long_balance};

constexpr int listed_holders = 1000;  // of each kind of bracket
// Where the listed holders of a kind hold it, together: from the first
// holder whose places no longer fit, holders are only counted.
constexpr std::size_t listed_marks = 1 << 16;
static_assert(text_size <= 1 << 16, "a bracket's place in a piece fits in an unsigned short");

struct reading {
    std::FILE* out;
    const s2* table;  // as the reader fills it
    // Dropped lines are not counted by the reader, so a file's lines can
    // pass any int: as many as its bytes.
    unsigned long long line;  // in the file, from 1
    unsigned long long part;  // of that line, from 0
    // A record a piece, millions of them: written here, handed on in blocks.
    char bytes[1 << 16];
    std::size_t used;
    // Past this many bytes of records a piece is only counted, unless it
    // is examined: what a page can hold is limited, the input is not.
    unsigned long long written;
    unsigned long long budget;
    long long unlisted;
    // Where the record of a line's first piece has its PART, which says 1
    // once a second piece of the line comes; when nothing waits, -1.
    long long first_part_at;
    bool last_accepted;
    // Lines read in more than one piece, and how many of their pieces were accepted.
    long long split_lines;
    long long split_accepted;
    // What the summary tells, so that the page need not read the pieces'
    // records to explain a figure: where each examined piece's record is,
    // how many pieces were dropped for each reason, and, for each kind of
    // bracket, how many dropped pieces held one, listed or not, with their
    // openers and closers, and where the first listed ones are.
    unsigned long long examined_at[window_entries];
    // Where the scanned text of an examined piece ends short of the piece's
    // own, at a "//" the reader cut or at a NUL, or -1.
    int scanned_end[window_entries];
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

void put_number(reading* r, unsigned long long n)
{
    if (n < 10) {
        r->bytes[r->used++] = static_cast<char>('0' + n);
        r->bytes[r->used++] = ' ';
        return;
    }
    char digits[24];
    int count = 0;
    for (unsigned long long rest = n; rest; rest /= 10)
        digits[count++] = static_cast<char>('0' + rest % 10);
    while (count)
        r->bytes[r->used++] = digits[--count];
    r->bytes[r->used++] = ' ';
}

void record_piece(void* context, const piece_seen* piece)
{
    reading* r = static_cast<reading*>(context);
    bool ends_line = piece->length > 0 && piece->bytes[piece->length - 1] == '\n';
    // A piece without a '\n' is 999 bytes of a longer line, or the last.
    unsigned long long line = r->line;
    unsigned long long part = r->part;
    r->line += ends_line;
    r->part = ends_line ? 0 : r->part + 1;
    bool accepted = piece->fate == piece_accepted;
    if (part > 0) {
        if (r->first_part_at >= 0)
            r->bytes[r->first_part_at] = '1';
        r->first_part_at = -1;
        r->split_lines += part == 1;
        r->split_accepted += (part == 1 && r->last_accepted) + accepted;
    }
    r->last_accepted = accepted;
    bool examined = piece->fate == piece_accepted && piece->line <= window_entries;
    ++r->dropped[piece->fate];  // the accepted ones are counted too, and not told
    // A dropped piece's brackets are counted whether it is listed or not.
    std::size_t held[6] = {};
    bool any = false;
    // Most dropped pieces are a few bytes, empty lines one: a byte at a
    // time for those, a search a bracket for the long ones.
    if (piece->fate != piece_accepted && piece->length < 64) {
        for (std::size_t j = 0; j < piece->length; ++j)
            if (int bracket = bracket_index[static_cast<unsigned char>(piece->bytes[j])]; bracket >= 0) {
                ++held[bracket];
                any = true;
            }
    } else if (piece->fate != piece_accepted) {
        for (int k = 0; k < 6; ++k)
            for (const char* found = piece->bytes, *end = found + piece->length;
                 (found = static_cast<const char*>(std::memchr(found, brackets[k], end - found))); ++found) {
                ++held[k];
                any = true;
            }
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
    if (examined) {
        r->examined_at[piece->line - 1] = at;
        // The reader stored the piece up to a NUL, or up to a "//" that it
        // replaced by a '\n': the scanner saw no further than where the two part.
        const s2& stored = r->table[piece->line - 1];
        std::size_t same = 0;
        while (same < static_cast<std::size_t>(stored.length) && stored.text[same] == piece->bytes[same])
            ++same;
        r->scanned_end[piece->line - 1] = same < piece->length - ends_line ? static_cast<int>(same) : -1;
    }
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
    // Pieces are numbered from 1 when a line has more than one, from the
    // first; a line read whole has none.
    if (part == 0 && !ends_line)
        r->first_part_at = static_cast<long long>(r->used);
    put_number(r, part == 0 ? 0 : part + 1);
    put_number(r, piece->line);
    if (any) {
        for (int k = 0; k < 6; ++k)
            put_number(r, held[k]);
    } else {
        std::memcpy(r->bytes + r->used, "0 0 0 0 0 0 ", 12);
        r->used += 12;
    }
    r->bytes[r->used - 1] = '\t';
    std::memcpy(r->bytes + r->used, piece->bytes, piece->length - ends_line);
    r->used += piece->length - ends_line;
    r->bytes[r->used++] = '\n';
}

int counter_index(int tally::*member)
{
    int k = 0;
    while (counter_names[k].member != member)
        ++k;
    return k;
}

// Text of a line, [from, to).
struct span {
    int from, to;
    bool operator<(const span& other) const { return from != other.from ? from < other.from : to < other.to; }
    bool operator==(const span& other) const { return from == other.from && to == other.to; }
};

// What the scanner told of one line: the text that changed each counter
// and how far each declaration reached.
struct line_matches {
    tally* share;
    // At most a pattern and a definition at each place of the first pass,
    // or a ','; and an "int " of the second, with its '('.
    struct {
        int counter;  // in counter_names
        span text;
    } told[4 * text_size];
    int count;
    span reach[text_size];
    int reach_counter[text_size];
    int reaches;
};

void record_match(void* context, const match_seen* match)
{
    line_matches* m = static_cast<line_matches*>(context);
    int k = 0;
    while (k < counters && match->counter != &(m->share->*counter_names[k].member))
        ++k;
    m->told[m->count++] = {k, {match->from, match->to}};
    if (match->parenthesis >= 0)
        m->told[m->count++] = {k, {match->parenthesis, match->parenthesis + 1}};
    if (match->reach >= 0) {
        m->reach[m->reaches] = {match->from, match->reach};
        m->reach_counter[m->reaches++] = k;
    }
}

// A record of spans of the line, in order, each once, when there are any.
void print_spans(std::FILE* out, char record, int echo, int what, span* spans, int count)
{
    // Told nearly in order, so a sort by insertion, which the page's code
    // holds in a fraction of a general sort's size.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && spans[j] < spans[j - 1]; --j)
            std::swap(spans[j], spans[j - 1]);
    count = static_cast<int>(std::unique(spans, spans + count) - spans);
    if (count == 0)
        return;
    record_text* r = start_record(out, record);
    put_field(r, echo);
    put_field(r, what);
    for (int i = 0; i < count; ++i) {
        put_place(r, spans[i].from);
        put_place(r, spans[i].to);
    }
    end_record(r);
}

void print_places(std::FILE* out, char record, int echo, int kind, const int* places, int count)
{
    if (count == 0)
        return;
    record_text* r = start_record(out, record);
    put_field(r, echo);
    put_field(r, kind);
    for (int i = 0; i < count; ++i)
        put_place(r, places[i]);
    end_record(r);
}

// What line adds to each figure, from one run of the scanner on it, and
// where it found what it counted: the brackets of each kind that it
// counted and, by one walk of the line beside those, the ones it passed
// over in a declaration; the text that changed each other counter; and
// how far each declaration reached.
void print_line(std::FILE* out, const s2* line, int echo)
{
    static line_matches m;
    tally share{};
    m.share = &share;
    m.count = m.reaches = 0;
    watch_matches(record_match, &m);
    line_share(line, &share);
    watch_matches(nullptr, nullptr);
    share.lines = 1;
    record_text* r = start_record(out, 's');
    put_field(r, echo);
    put_figures(r, &share);
    end_record(r);

    // The counted brackets of each kind, in order as the first pass goes
    // left to right; then, in one walk of the line, the others.
    static int counted[3][text_size];
    static int passed[3][text_size];
    int counted_count[3] = {};
    int passed_count[3] = {};
    int kind_of[counters];
    for (int k = 0; k < counters; ++k)
        kind_of[k] = -1;
    for (int kind = 0; kind < 3; ++kind)
        kind_of[counter_index(balances[kind])] = kind;
    for (int i = 0; i < m.count; ++i)
        if (int kind = kind_of[m.told[i].counter]; kind >= 0)
            counted[kind][counted_count[kind]++] = m.told[i].text.from;
    int next[3] = {};
    for (int j = 0; j < line->length; ++j) {
        int bracket = bracket_index[static_cast<unsigned char>(line->text[j])];
        if (bracket < 0)
            continue;
        int kind = bracket / 2;
        if (next[kind] < counted_count[kind] && counted[kind][next[kind]] == j)
            ++next[kind];
        else
            passed[kind][passed_count[kind]++] = j;
    }
    for (int kind = 0; kind < 3; ++kind) {
        print_places(out, 'k', echo, kind, counted[kind], counted_count[kind]);
        print_places(out, 'u', echo, kind, passed[kind], passed_count[kind]);
    }
    static span spans[4 * text_size];
    for (int k = 0; k < counters; ++k) {
        int tally::*member = counter_names[k].member;
        if (member == balances[0] || member == balances[1] || member == balances[2])
            continue;
        int count = 0;
        for (int i = 0; i < m.count; ++i)
            if (m.told[i].counter == k)
                spans[count++] = m.told[i].text;
        print_spans(out, 'm', echo, k, spans, count);
        count = 0;
        for (int i = 0; i < m.reaches; ++i)
            if (m.reach_counter[i] == k)
                spans[count++] = m.reach[i];
        print_spans(out, 'w', echo, k, spans, count);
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
    *share = tally{};
    chk_line(line, &share->int_functions, &share->curve_balance, &share->printf_calls,
             &share->scanf_calls, &share->fputs_calls, &share->fgets_calls, &share->float_functions,
             &share->fscanf_calls, &share->curly_balance, &share->long_balance, &share->float_declared,
             &share->int_declared, &share->char_declared, &share->puts_calls, &share->gets_calls,
             &share->void_functions);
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
    r.table = table;
    r.line = 1;
    r.part = 0;
    r.used = 0;
    r.written = 0;
    r.budget = listed_bytes;
    r.unlisted = 0;
    r.first_part_at = -1;
    r.last_accepted = false;
    r.split_lines = r.split_accepted = 0;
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
    std::fprintf(out, "l %lld %lld\n", r.split_lines, r.split_accepted);
    std::fprintf(out, "d %lld %lld %lld\n", r.dropped[piece_empty], r.dropped[piece_second_space],
                 r.dropped[piece_comment]);
    // A place in the records fits a long long: they are what a page holds.
    record_text* places = start_record(out, 'a');
    for (int i = 0; i < examined; ++i)
        put_field(places, static_cast<long long>(r.examined_at[i]));
    end_record(places);
    for (int kind = 0; kind < 3; ++kind) {
        record_text* b = start_record(out, 'b');
        for (long long field : {static_cast<long long>(kind), r.holding[kind], r.opened[kind], r.closed[kind]})
            put_field(b, field);
        for (int i = 0; i < r.listed_holding[kind]; ++i)
            put_field(b, static_cast<long long>(r.holding_at[kind][i]));
        end_record(b);
    }
    for (int kind = 0; kind < 3; ++kind)
        for (int i = 0; i < r.listed_holding[kind]; ++i) {
            record_text* h = start_record(out, 'h');
            put_field(h, kind);
            put_field(h, static_cast<long long>(r.holding_at[kind][i]));
            for (std::size_t m = i ? r.marks_end[kind][i - 1] : 0; m < r.marks_end[kind][i]; ++m)
                put_place(h, r.marks[kind][m]);
            end_record(h);
        }

    for (int i = 0; i < examined; ++i) {
        print_line(out, &table[i], i + 1);
        if (r.scanned_end[i] >= 0)
            std::fprintf(out, "e %d %d %d\n", i + 1, r.scanned_end[i], table[i].text[r.scanned_end[i]] == '\n' ? 0 : 1);
    }
    run_chk(table, &total);
    record_text* totals = start_record(out, 't');
    put_figures(totals, &total);
    end_record(totals);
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
