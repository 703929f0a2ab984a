// Why the report says what it says, as records for the page: what the
// explanation works out (working_out.h), written a record a line.
#include "explain.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "figures.h"
#include "working_out.h"

namespace {

// Every record goes out through one buffer, handed on in blocks: a record
// a piece, millions of them, and lines of brackets whose records hold a
// thousand numbers each.
struct record_writer {
    std::FILE* out;
    unsigned long long written;  // handed on so far
    std::size_t used;
    char bytes[1 << 16];
};

void hand_on(record_writer* w)
{
    std::fwrite(w->bytes, 1, w->used, w->out);
    w->written += w->used;
    w->used = 0;
}

// Where the next byte goes, from the first record on.
unsigned long long place(const record_writer* w) { return w->written + w->used; }

void make_room(record_writer* w, std::size_t bytes)
{
    if (w->used + bytes > sizeof w->bytes)
        hand_on(w);
}

void put(record_writer* w, char c)
{
    make_room(w, 1);
    w->bytes[w->used++] = c;
}

void put_text(record_writer* w, const char* text, std::size_t length)
{
    make_room(w, length);
    std::memcpy(w->bytes + w->used, text, length);
    w->used += length;
}

void put_text(record_writer* w, const char* text) { put_text(w, text, std::strlen(text)); }

// The numbers below text_size, most of a record's: ready made, each its
// length and then its digits.
constexpr std::array<std::array<char, 4>, text_size> make_small_numbers()
{
    std::array<std::array<char, 4>, text_size> numbers{};
    for (int n = 0; n < text_size; ++n) {
        int digits = n < 10 ? 1 : n < 100 ? 2 : 3;
        numbers[n][0] = static_cast<char>(digits);
        for (int d = digits, rest = n; d > 0; --d, rest /= 10)
            numbers[n][d] = static_cast<char>('0' + rest % 10);
    }
    return numbers;
}
constexpr std::array<std::array<char, 4>, text_size> small_numbers = make_small_numbers();

char* write_digits(char* to, long long n)
{
    if (n < 0)
        *to++ = '-';
    unsigned long long rest = n < 0 ? 0 - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    char* end = to + 1;
    for (unsigned long long left = rest / 10; left; left /= 10)
        ++end;
    for (char* at = end; at != to; rest /= 10)
        *--at = static_cast<char>('0' + rest % 10);
    return end;
}

// Writes n in decimal at to; returns where it ends. The numbers of a
// record are most often places in a line, ready made.
char* write_number(char* to, long long n)
{
    if (n >= 0 && n < text_size) {
        std::memcpy(to, small_numbers[n].data() + 1, 3);
        return to + small_numbers[n][0];
    }
    return write_digits(to, n);
}

// A field: a space, then n.
void put_field(record_writer* w, long long n)
{
    make_room(w, 24);
    char* to = w->bytes + w->used;
    *to++ = ' ';
    w->used = static_cast<std::size_t>(write_number(to, n) - w->bytes);
}

// Fields of places in a line, at most text_size of them: many to a record,
// so written straight into the buffer.
void put_places(record_writer* w, const int* places, int count)
{
    make_room(w, 5 * static_cast<std::size_t>(count));
    char* to = w->bytes + w->used;
    for (int i = 0; i < count; ++i) {
        *to++ = ' ';
        to = write_number(to, places[i]);
    }
    w->used = static_cast<std::size_t>(to - w->bytes);
}

// The report's figures of t, or the shares of a line, in the list's order.
void put_figures(record_writer* w, const tally* t)
{
    for (int k = 0; k < figure_count; ++k)
        put_field(w, figure_value(t, static_cast<figure_id>(k)));
}


constexpr int listed_holders = 1000;  // of each kind of bracket
// Where the listed holders of a kind hold it, together: from the first
// holder whose places no longer fit, holders are only counted.
constexpr std::size_t listed_marks = 1 << 16;
static_assert(text_size <= 1 << 16, "a bracket's place in a piece fits in an unsigned short");

struct reading {
    record_writer* records;
    const s2* table;  // as the reader fills it
    pieces_count count;
    // Past this many bytes of records a piece is only counted, unless it
    // is examined: what a page can hold is limited, the input is not.
    unsigned long long budget;
    long long unlisted;
    // Where the record of a line's first piece has its PART, which says 1
    // once a second piece of the line comes; when nothing waits, -1.
    long long first_part_at;
    // What the summary tells, so that the page need not read the pieces'
    // records to explain a figure: where each examined piece's record is,
    // how many pieces were dropped for each reason, and, for each kind of
    // bracket, how many dropped pieces held one, listed or not, with their
    // openers and closers, and where the first listed ones are.
    unsigned long long examined_at[window_entries];
    // Where the scanned text of an examined piece ends short of the piece's
    // own, at a "//" the reader cut or at a NUL, or -1.
    int scanned_end[window_entries];
    int listed_holding[3];  // up to listed_holders
    bool listing_full[3];
    unsigned long long holding_at[3][listed_holders];
    // Where each listed holder holds the kind in its text: those of holder i
    // end at marks_end[i], and start where those of holder i - 1 end.
    unsigned short marks[3][listed_marks];
    std::size_t marks_end[3][listed_holders];
};

// Keeps where a listed dropped piece, whose record starts at at, holds
// brackets of each kind, while there is room.
void list_holder(reading* r, const piece_seen* piece, const std::size_t held[6], unsigned long long at)
{
    for (int kind = 0; kind < 3; ++kind) {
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
            if (piece->bytes[j] == bracket_pairs[2 * kind] || piece->bytes[j] == bracket_pairs[2 * kind + 1])
                r->marks[kind][from++] = static_cast<unsigned short>(j);
        r->marks_end[kind][listed++] = from;
    }
}

void record_piece(void* context, const piece_seen* piece)
{
    reading* r = static_cast<reading*>(context);
    record_writer* w = r->records;
    // A dropped piece's brackets are counted whether it is listed or not.
    piece_place seen = take_piece(&r->count, piece);
    if (seen.part > 0) {
        if (r->first_part_at >= 0)
            w->bytes[r->first_part_at] = '1';
        r->first_part_at = -1;
    }
    bool examined = seen.examined;
    bool any = seen.holds_bracket;
    if (place(w) > r->budget && !examined) {
        ++r->unlisted;
        return;
    }
    // The whole record in one block, so that a PART waiting to say 1 stays
    // in it until the next piece's record; written straight into it, as
    // the pieces are millions.
    make_room(w, piece->length + 160);
    unsigned long long at = place(w);
    if (examined) {
        r->examined_at[piece->line - 1] = at;
        r->scanned_end[piece->line - 1] = scanned_end(&r->table[piece->line - 1], piece);
    }
    if (any)
        list_holder(r, piece, seen.held, at);
    char* to = w->bytes + w->used;
    // The fate and whether a dropped piece held a bracket stand at fixed
    // places, so that most records need not be read further.
    const char head[] = {'p', ' ', static_cast<char>('0' + piece->fate), ' ', any ? '1' : '0', ' '};
    std::memcpy(to, head, sizeof head);
    to = write_number(to + sizeof head, static_cast<long long>(seen.line));
    *to++ = ' ';
    if (seen.part == 0 && !seen.ends_line)
        r->first_part_at = to - w->bytes;
    to = write_number(to, static_cast<long long>(seen.part));
    *to++ = ' ';
    to = write_number(to, piece->line);
    if (any) {
        for (std::size_t count : seen.held) {
            *to++ = ' ';
            to = write_number(to, static_cast<long long>(count));
        }
    } else {
        std::memcpy(to, " 0 0 0 0 0 0", 12);
        to += 12;
    }
    *to++ = '\t';
    std::memcpy(to, piece->bytes, piece->length - seen.ends_line);
    to += piece->length - seen.ends_line;
    *to++ = '\n';
    w->used = static_cast<std::size_t>(to - w->bytes);
}

struct span {
    int from, to;
    bool operator<(const span& other) const { return from != other.from ? from < other.from : to < other.to; }
    bool operator==(const span& other) const { return from == other.from && to == other.to; }
};

void start_record(record_writer* w, char kind, int echo, int what)
{
    put(w, kind);
    put_field(w, echo);
    put_field(w, what);
}

// A record of spans of the line, in order, each once, when there are any.
void print_spans(record_writer* w, char kind, int echo, int figure, span* spans, int count)
{
    // Told nearly in order, so a sort by insertion, which the page's code
    // holds in a fraction of a general sort's size.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && spans[j] < spans[j - 1]; --j)
            std::swap(spans[j], spans[j - 1]);
    count = static_cast<int>(std::unique(spans, spans + count) - spans);
    if (count == 0)
        return;
    start_record(w, kind, echo, figure);
    make_room(w, 10 * static_cast<std::size_t>(count));
    char* to = w->bytes + w->used;
    for (int i = 0; i < count; ++i) {
        *to++ = ' ';
        to = write_number(to, spans[i].from);
        *to++ = ' ';
        to = write_number(to, spans[i].to);
    }
    w->used = static_cast<std::size_t>(to - w->bytes);
    put(w, '\n');
}

void print_places(record_writer* w, char kind, int echo, int bracket_kind, const int* places, int count)
{
    if (count == 0)
        return;
    start_record(w, kind, echo, bracket_kind);
    put_places(w, places, count);
    put(w, '\n');
}

// What line adds to each figure and where, as worked out: the brackets of
// each kind that the scanner counted and passed over, the text that
// changed each other counter, and how far each declaration reached.
void print_line(record_writer* w, const s2* line, int echo)
{
    static line_work work;
    work_out_line(line, &work);
    work.share.lines = 1;
    put(w, 's');
    put_field(w, echo);
    put_figures(w, &work.share);
    put(w, '\n');
    for (int kind = 0; kind < bracket_kinds; ++kind) {
        print_places(w, 'k', echo, kind, work.counted[kind], work.counted_count[kind]);
        print_places(w, 'u', echo, kind, work.passed[kind], work.passed_count[kind]);
    }
    static span spans[4 * text_size];
    for (int k = 0; k < figure_count; ++k) {
        const figure_facts& facts = facts_of(static_cast<figure_id>(k));
        if (facts.kind != kind_count)
            continue;
        int count = 0;
        for (int i = 0; i < work.match_count; ++i) {
            const line_match& match = work.matches[i];
            if (match.figure != k)
                continue;
            spans[count++] = {match.from, match.to};
            if (match.parenthesis >= 0)
                spans[count++] = {match.parenthesis, match.parenthesis + 1};
        }
        print_spans(w, 'm', echo, k, spans, count);
        count = 0;
        for (int i = 0; i < work.match_count; ++i)
            if (work.matches[i].figure == k && work.matches[i].reach >= 0)
                spans[count++] = {work.matches[i].from, work.matches[i].reach};
        print_spans(w, 'w', echo, k, spans, count);
    }
}

// How far the report has got, told message by message as it is printed.
struct report_place {
    record_writer* records;
    long long at;  // bytes from the report's first
};

// Where each line that shows a figure stands in the report.
void record_report_line(void* context, figure_id figure, const char* message, int value)
{
    report_place* place = static_cast<report_place*>(context);
    report_line line;
    lay_out_report_line(message, value, &line);
    long long at = place->at;
    place->at += line.length;
    if (figure == figure_none)
        return;
    record_writer* w = place->records;
    put(w, 'r');
    put(w, ' ');
    put_text(w, facts_of(figure).key);
    for (int field : {line.line_from, line.length, line.shown_from, line.shown_to})
        put_field(w, at + field);
    put(w, '\n');
}

// What the list says of each figure, and the words for why a piece is
// dropped, why some of a line is not seen and why some lines are not
// looked at.
void print_facts(record_writer* w)
{
    put(w, 'n');
    for (int k = 0; k < figure_count; ++k) {
        put(w, ' ');
        put_text(w, facts_of(static_cast<figure_id>(k)).key);
    }
    put(w, '\n');
    for (int k = 0; k < figure_count; ++k) {
        const figure_facts& facts = facts_of(static_cast<figure_id>(k));
        put(w, 'f');
        put_field(w, k);
        put_field(w, facts.kind);
        put_field(w, bracket_kind_of(static_cast<figure_id>(k)));
        put_field(w, facts.declaration);
        put_field(w, facts.first_pass);
        for (const char* text : {facts.name, facts.title, facts.brackets}) {
            put(w, '\t');
            if (text)
                put_text(w, text);
        }
        for (const char* paragraph : facts.rule)
            if (paragraph) {
                put(w, '\t');
                put_text(w, paragraph);
            }
        put(w, '\n');
        if (facts.kind != kind_total)
            continue;
        put(w, 'c');
        put_field(w, k);
        for (int i = 0; i < facts.part_count; ++i) {
            put_field(w, facts.parts[i].figure);
            put_field(w, facts.parts[i].sign);
        }
        put(w, '\n');
    }
    for (int fate = piece_empty; fate <= piece_comment; ++fate) {
        put(w, 'q');
        put_field(w, fate);
        put(w, '\t');
        put_text(w, dropped_because(static_cast<piece_fate>(fate)));
        put(w, '\t');
        if (const char* keep = kept_if(static_cast<piece_fate>(fate)))
            put_text(w, keep);
        put(w, '\n');
    }
    for (int why = 0; why < 2; ++why) {
        put(w, 'v');
        put_field(w, why);
        put(w, '\t');
        put_text(w, unseen_because(why == 1));
        put(w, '\n');
    }
    put(w, 'o');
    put(w, '\t');
    put_text(w, window_rule);
    put(w, '\n');
}

// The summary of the pieces: how many were not listed, how many lines were
// read in pieces, how many were dropped for each reason, where the
// examined ones are and which dropped ones held brackets.
void print_pieces(record_writer* w, const reading* r, int examined)
{
    if (r->unlisted > 0) {
        put(w, 'x');
        put_field(w, r->unlisted);
        put(w, '\n');
    }
    put(w, 'l');
    put_field(w, r->count.split_lines);
    put_field(w, r->count.split_accepted);
    put(w, '\n');
    put(w, 'd');
    for (int fate = piece_empty; fate <= piece_comment; ++fate)
        put_field(w, r->count.pieces[fate]);
    put(w, '\n');
    // A place in the records fits a long long: they are what a page holds.
    put(w, 'a');
    for (int i = 0; i < examined; ++i)
        put_field(w, static_cast<long long>(r->examined_at[i]));
    put(w, '\n');
    for (int kind = 0; kind < 3; ++kind) {
        put(w, 'b');
        for (long long field : {static_cast<long long>(kind), r->count.holding[kind], r->count.opened[kind], r->count.closed[kind]})
            put_field(w, field);
        for (int i = 0; i < r->listed_holding[kind]; ++i)
            put_field(w, static_cast<long long>(r->holding_at[kind][i]));
        put(w, '\n');
    }
    for (int kind = 0; kind < 3; ++kind)
        for (int i = 0; i < r->listed_holding[kind]; ++i) {
            put(w, 'h');
            put_field(w, kind);
            put_field(w, static_cast<long long>(r->holding_at[kind][i]));
            for (std::size_t m = i ? r->marks_end[kind][i - 1] : 0; m < r->marks_end[kind][i]; ++m)
                put_field(w, r->marks[kind][m]);
            put(w, '\n');
        }
}

}  // namespace

reading_end explain(std::FILE* in, std::FILE* echo, std::FILE* out, unsigned long long listed_bytes)
{
    static s2 table[table_entries];
    static tally total;
    for (s2& entry : table)
        entry = s2{};
    total = tally{};

    // Large: not on the stack, nor made anew.
    static record_writer w;
    w.out = out;
    w.written = 0;
    w.used = 0;
    static reading r;
    r.records = &w;
    r.table = table;
    start_counting(&r.count);
    r.budget = listed_bytes;
    r.unlisted = 0;
    r.first_part_at = -1;
    for (int kind = 0; kind < 3; ++kind) {
        r.listed_holding[kind] = 0;
        r.listing_full[kind] = false;
    }
    static line_reader* reader = make_line_reader();
    if (!reader)
        return {ENOMEM, 0};
    reading_end end = read_source(reader, in, echo, table, &total.lines, record_piece, &r);
    if (end.read_error || end.write_error)
        return end;

    unsigned long long summary_at = place(&w);
    int examined = std::min(total.lines, window_entries);
    print_facts(&w);
    print_pieces(&w, &r, examined);
    for (int i = 0; i < examined; ++i) {
        print_line(&w, &table[i], i + 1);
        if (r.scanned_end[i] >= 0) {
            start_record(&w, 'e', i + 1, r.scanned_end[i]);
            put_field(&w, table[i].text[r.scanned_end[i]] == '\n' ? 0 : 1);
            put(&w, '\n');
        }
    }
    chk_tally(table, &total);
    put(&w, 't');
    put_figures(&w, &total);
    put(&w, '\n');
    // The report follows the echo, as the program prints it, watched for
    // where each figure's line is.
    report_place report = {&w, 0};
    watch_report(record_report_line, &report);
    print_report(&total, echo);
    watch_report(nullptr, nullptr);
    // Last, where the summary starts: the page reads it from the end.
    put(&w, 'z');
    put_field(&w, static_cast<long long>(summary_at));
    put(&w, '\n');
    hand_on(&w);
    return {0, 0};
}
