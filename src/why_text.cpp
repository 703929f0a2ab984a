// cfacts-why's text: for each figure, the report's line, its rule, and a
// diagnostic for each thing that changed it, in the form compilers print,
// so that editors go to it.
#include <algorithm>
#include <cstring>

#include "explain.h"
#include "why.h"
#include "why_show.h"

namespace {

// Prints the explanation of each selected figure from facts gathered beforehand. write_text puts
// the stream, the facts and the name to print in one writing record and hands it to explain_figure
// for one figure after another. That prints the heading and the rule, then walks the examined and
// the dropped pieces as one sequence in file order. A diagnostic is a place, a change or a reason,
// and the source line with marks under it. The marks and the worked-out line live in static
// buffers, so one diagnostic must be finished before the next is begun.
struct writing {
    terminal t;
    const gathered* g;
    const char* name;
};

// Counted with the indent of two; a word longer than this still goes out whole, on a line of its
// own.
constexpr int line_width = 78;

// The length of the word at text: up to a space outside quotes, so that a
// quoted pattern such as "int " stays whole.
int word_length(const char* text)
{
    bool quoted = false;
    int length = 0;
    // The quote flips the state after it is looked at, so the spaces between two quotes do not end
    // the word. A quote that is never closed takes the word to the end of the text.
    for (; text[length] && (quoted || text[length] != ' '); ++length)
        quoted ^= text[length] == '"';
    return length;
}

// A paragraph of words, wrapped and indented.
void put_paragraph(const writing* w, const char* text)
{
    int column = 0;
    while (*text) {
        int word = word_length(text);
        // At column 70 a word of 7 still fits, since 70 + 1 + 7 is 78, and one of 8 starts a new
        // line. The test for column > 0 keeps an overlong first word from leaving an empty line
        // before it.
        if (column > 0 && column + 1 + word > line_width) {
            std::putc('\n', w->t.out);
            column = 0;
        }
        std::fputs(column ? " " : "  ", w->t.out);
        std::fwrite(text, 1, word, w->t.out);
        // The word and what was put before it: one space inside a line, the indent of two at its
        // start.
        column += word + (column ? 1 : 2);
        text += word;
        text += std::strspn(text, " ");
    }
    std::putc('\n', w->t.out);
}

// at counts from 0 within the piece. piece_offset shifts it for a piece of a longer line, and the
// 1 makes the column count from 1, as editors expect. The space at the end is part of the prefix,
// so callers go on with their text at once.
void put_locus(const writing* w, const kept_piece* piece, int at)
{
    paint(&w->t, paint_bold);
    std::fprintf(w->t.out, "%s:%llu:%llu:", w->name, piece->line, piece_offset(piece) + at + 1);
    paint(&w->t, paint_none);
    std::putc(' ', w->t.out);
}

void put_change(const writing* w, int change)
{
    paint(&w->t, change > 0 ? paint_added : change < 0 ? paint_taken : paint_none);
    // "%+d" would print a zero as "+0", so a change of 0 takes the plain form.
    std::fprintf(w->t.out, change ? "%+d" : "%d", change);
    paint(&w->t, paint_none);
}

// Takes a length because the text is a stretch inside a line, with no NUL at its end. It begins
// with a space, which parts it from the change printed before it.
void put_quoted(const writing* w, const char* text, int length)
{
    std::putc(' ', w->t.out);
    paint(&w->t, paint_bold);
    std::putc('"', w->t.out);
    std::fwrite(text, 1, length, w->t.out);
    std::putc('"', w->t.out);
    paint(&w->t, paint_none);
}

// The piece's text with marks under it, its line (and piece) in the gutter.
void show_piece(const writing* w, const kept_piece* piece, const char* marks)
{
    // Two 64-bit numbers of 20 digits, the dot and the NUL take 42 bytes at most.
    char gutter[48];
    if (piece->part)
        std::snprintf(gutter, sizeof gutter, "%llu.%llu", piece->line, piece->part);
    else
        std::snprintf(gutter, sizeof gutter, "%llu", piece->line);
    show_source(&w->t, gutter, piece->bytes, piece->length, marks, piece->scanned_end);
}

// Hands out the same buffer on each call, so a caller must show its marks before anyone asks for
// new ones. Just the first piece->length bytes are cleared; what lies after them may be left from
// a longer line.
char* cleared_marks(const kept_piece* piece)
{
    static char marks[text_size];
    std::memset(marks, 0, piece->length);
    return marks;
}

// Marks the bytes from from up to, not including, to. A '^' already there is kept, so the match is
// marked first and the wider stretch after it: 3 to 6 with first, then 0 to 8 without, gives
// "~~~^~~~~".
void mark(char* marks, int from, int to, bool first)
{
    for (int j = from; j < to; ++j)
        if (marks[j] != '^')
            marks[j] = first && j == from ? '^' : '~';
}

// The declaration whose reach holds place, among a line's matches.
const line_match* declaration_over(const line_work* work, int place)
{
    for (int i = 0; i < work->match_count; ++i) {
        const line_match& m = work->matches[i];
        // A negative reach marks a match that declares nothing. Both ends are excluded, so a
        // declaration is not found from its own first byte.
        if (m.reach >= 0 && m.from < place && place < m.reach)
            return &m;
    }
    return nullptr;
}

void put_heading(const writing* w, figure_id figure)
{
    const figure_facts& facts = facts_of(figure);
    paint(&w->t, paint_bold);
    // A figure that the report printed is quoted from the report's own text, so that the two
    // cannot differ; the other branch has no such line and builds one from the name or title and
    // the value.
    if (w->g->shown[figure]) {
        const report_line& line = w->g->report[figure];
        // Leaves out the tab that indents the report's line; the loop below does the same for
        // spaces at its end.
        int from = line.line_from + (line.text[line.line_from] == '\t');
        int to = line.length;
        while (to > from && line.text[to - 1] == ' ')
            --to;
        std::fwrite(line.text + from, 1, to - from, w->t.out);
        paint(&w->t, paint_none);
    } else {
        std::fprintf(w->t.out, "%s: %d", facts.name ? facts.name : facts.title,
                     figure_value(&w->g->total, figure));
        paint(&w->t, paint_none);
        std::fputs(facts.name ? " (the report leaves out a count of 0)" : " (the report shows it only in its totals)",
                   w->t.out);
    }
    std::putc('\n', w->t.out);
}

void put_rule(const writing* w, figure_id figure)
{
    const figure_facts& facts = facts_of(figure);
    // The rule's paragraphs end at the first null pointer, or at the array's end when it is full.
    for (int i = 0; i < most_rule_paragraphs && facts.rule[i]; ++i)
        put_paragraph(w, facts.rule[i]);
    if (facts.kind != kind_total)
        return;
    std::fputs("  Worked out:", w->t.out);
    for (int i = 0; i < facts.part_count; ++i)
        std::fprintf(w->t.out, "%s %d", i == 0 ? "" : facts.parts[i].sign > 0 ? " +" : " -",
                     figure_value(&w->g->total, facts.parts[i].figure));
    std::fprintf(w->t.out, " = %d, of\n", figure_value(&w->g->total, figure));
    // The widest value sets the column for the list below; snprintf with no buffer just returns
    // the length. Values 7 and 120 give a width of 3, so the 7 is printed after two spaces.
    int width = 1;
    for (int i = 0; i < facts.part_count; ++i)
        width = std::max(width, std::snprintf(nullptr, 0, "%d", figure_value(&w->g->total, facts.parts[i].figure)));
    for (int i = 0; i < facts.part_count; ++i)
        std::fprintf(w->t.out, "    %c %*d  %s\n", facts.parts[i].sign > 0 ? '+' : '-', width,
                     figure_value(&w->g->total, facts.parts[i].figure), facts_of(facts.parts[i].figure).title);
}

// Whether a comes before b in the file.
bool before(const kept_piece* a, const kept_piece* b)
{
    // The part decides only within one line: 12.2 comes before 12.3, and both before 13. A piece
    // is not before itself, which the merge in explain_figure relies on.
    return a->line != b->line ? a->line < b->line : a->part < b->part;
}

// The sign that a counter's matches take in figure, or 0 when it is not one of them.
int sign_in(figure_id figure, figure_id counter)
{
    // A figure that is not a total is made by its own counter alone, with sign 1. For a total the
    // sign comes from its list of parts, and a counter missing there gives 0, which callers take
    // as "skip this match".
    const figure_facts& facts = facts_of(figure);
    if (facts.kind != kind_total)
        return counter == figure ? 1 : 0;
    for (int i = 0; i < facts.part_count; ++i)
        if (facts.parts[i].figure == counter)
            return facts.parts[i].sign;
    return 0;
}

// Each match on an examined line that made figure, a count or a total.
int explain_matches(const writing* w, figure_id figure, int echo)
{
    const gathered* g = w->g;
    const kept_piece* piece = &g->examined_pieces[echo];
    // The shares already tell what the line added to each counter, so a line that added nothing to
    // this figure returns here without being scanned. facts.counter is tested first because a
    // figure without a counter has no member to read.
    bool changed = false;
    for (int k = 0; k < figure_count; ++k)
        if (const figure_facts& facts = facts_of(static_cast<figure_id>(k));
            facts.counter && sign_in(figure, static_cast<figure_id>(k)) && g->shares[echo].*facts.counter)
            changed = true;
    if (!changed)
        return 0;
    // Static, so that these arrays take no stack; work_out_line resets the counts at each call,
    // and nothing in them is used after this function returns.
    static line_work work;
    work_out_line(&g->table[echo], &work);
    static int order[3 * text_size];
    order_matches(&work, order);
    int told = 0;
    for (int i = 0; i < work.match_count; ++i) {
        const line_match& m = work.matches[order[i]];
        int sign = sign_in(figure, m.figure);
        if (!sign)
            continue;
        put_locus(w, piece, m.from);
        // In a total that subtracts this counter, a match that added 1 to the counter shows as -1.
        put_change(w, sign * m.change);
        put_quoted(w, piece->bytes + m.from, m.to - m.from);
        if (facts_of(figure).kind == kind_total)
            std::fprintf(w->t.out, " (%s)", facts_of(m.figure).title);
        std::putc('\n', w->t.out);
        char* marks = cleared_marks(piece);
        // The match goes first, as its '^' must stay when the declaration around it is marked
        // below.
        mark(marks, m.from, m.to, true);
        if (m.parenthesis >= 0)
            mark(marks, m.parenthesis, m.parenthesis + 1, false);
        // A match with a reach is itself the declaration; any other looks for one that reaches
        // over it, such as a variable after the first in a list. The stretch is marked only if the
        // matched counter is one that declarations feed.
        const line_match* declaration = m.reach >= 0 ? &m : declaration_over(&work, m.from);
        if (declaration && facts_of(m.figure).declaration)
            mark(marks, declaration->from, reach_end(piece, declaration), false);
        show_piece(w, piece, marks);
        ++told;
    }
    return told;
}

// Carried from line to line through one figure. below stays set once the balance has been
// negative, so that the first such bracket alone gets the remark, even if the balance recovers and
// falls again.
struct balance_run {
    int kind;
    int balance;
    bool below;  // it has gone below zero
};

// Each bracket of the kind on an examined line whose brackets changed the
// balance or were passed over: counted, with the balance after it, or
// passed over in a declaration.
int explain_brackets(const writing* w, balance_run* run, int echo)
{
    const gathered* g = w->g;
    const kept_piece* piece = &g->examined_pieces[echo];
    static line_work work;
    work_out_line(&g->table[echo], &work);
    int kind = run->kind;
    int counted = work.counted_count[kind];
    int passed = work.passed_count[kind];
    // A line whose share in the balance is 0 and that has no passed bracket is left out, and
    // run->balance stays as it was.
    if (work.share.*facts_of(balance_figures[kind]).counter == 0 && passed == 0)
        return 0;
    for (int c = 0, p = 0; c < counted || p < passed;) {
        // Merges two rising lists of positions, so that brackets are told from left to right.
        // Counted 2 and 9 with passed 5 come out as 2, 5, 9; no position is in both lists.
        bool is_counted = p == passed || (c < counted && work.counted[kind][c] < work.passed[kind][p]);
        int at = is_counted ? work.counted[kind][c++] : work.passed[kind][p++];
        char* marks = cleared_marks(piece);
        mark(marks, at, at + 1, true);
        put_locus(w, piece, at);
        if (is_counted) {
            // Within a pair the opening bracket has the even index and the closing one the odd.
            int change = bracket_of(piece->bytes[at]) % 2 == 0 ? 1 : -1;
            run->balance += change;
            put_change(w, change);
            put_quoted(w, piece->bytes + at, 1);
            std::fprintf(w->t.out, ", balance %d", run->balance);
            if (run->balance < 0 && !run->below) {
                run->below = true;
                std::fputs(", below zero: a closing bracket before its opening one", w->t.out);
            }
        } else {
            put_change(w, 0);
            put_quoted(w, piece->bytes + at, 1);
            std::fputs(": in a declaration, not counted", w->t.out);
            if (const line_match* declaration = declaration_over(&work, at))
                mark(marks, declaration->from, reach_end(piece, declaration), false);
        }
        std::putc('\n', w->t.out);
        show_piece(w, piece, marks);
    }
    // Passed brackets count too, so a figure that has only those to tell does not end with "No
    // examined line changed it".
    return counted + passed;
}

// How a dropped piece is told: where, why, what it costs and what would keep it.
void put_dropped(const writing* w, const kept_piece* piece, int at, const char* cost)
{
    // piece must be a dropped one, since dropped_because has no text for an accepted piece. Where
    // kept_if gives no advice, the sentence ends after the cost.
    put_locus(w, piece, at);
    paint(&w->t, paint_dropped);
    std::fputs("dropped", w->t.out);
    paint(&w->t, paint_none);
    std::fprintf(w->t.out, " (%s), so %s", dropped_because(piece->fate), cost);
    if (const char* keep = kept_if(piece->fate))
        std::fprintf(w->t.out, "; to keep it, %s", keep);
    std::putc('\n', w->t.out);
}

// A dropped piece, in the lines figure: every one but an empty line.
bool explain_dropped_line(const writing* w, const kept_piece* piece)
{
    if (piece->fate == piece_empty)
        return false;
    // Points at what caused the drop: the second character when that is the space, else the first.
    // A comment gets both slashes marked.
    int at = piece->fate == piece_second_space ? 1 : 0;
    put_dropped(w, piece, at, "not counted");
    char* marks = cleared_marks(piece);
    mark(marks, at, at + (piece->fate == piece_comment ? 2 : 1), true);
    show_piece(w, piece, marks);
    return true;
}

// A dropped piece that held brackets of the kind, in its balance.
bool explain_dropped_holder(const writing* w, const kept_piece* piece, int kind)
{
    unsigned long long opened = piece->held[2 * kind], closed = piece->held[2 * kind + 1];
    if (!opened && !closed)
        return false;
    char* marks = cleared_marks(piece);
    int first = -1;
    for (int j = 0; j < piece->length; ++j)
        if (int bracket = bracket_of(piece->bytes[j]); bracket >= 0 && bracket / 2 == kind) {
            marks[j] = '^';
            first = first < 0 ? j : first;
        }
    // Room for two numbers of 20 digits and the words around them. Two opened and one closed give:
    // its 2 "{" and 1 "}" are not counted. With one sort alone, the verb follows the number.
    char cost[96];
    const char* pair = facts_of(balance_figures[kind]).brackets;
    if (opened && closed)
        std::snprintf(cost, sizeof cost, "its %llu \"%c\" and %llu \"%c\" are not counted", opened, pair[0], closed,
                      pair[1]);
    else
        std::snprintf(cost, sizeof cost, "its %llu \"%c\" %s not counted", opened ? opened : closed,
                      pair[opened ? 0 : 1], (opened ? opened : closed) == 1 ? "is" : "are");
    put_dropped(w, piece, first, cost);
    show_piece(w, piece, marks);
    return true;
}

void put_not_examined(const writing* w)
{
    const gathered* g = w->g;
    // Stands for the first accepted piece past the window, of which just the line and part are
    // known; put_locus needs no more for its first column.
    kept_piece past{};
    past.line = g->past_line;
    past.part = g->past_part;
    put_locus(w, &past, 0);
    paint(&w->t, paint_note);
    std::fputs("not examined:", w->t.out);
    paint(&w->t, paint_none);
    // The "st" is fixed text, so it fits as long as window_entries + 1 is a number read that way,
    // as 501 is.
    std::fprintf(w->t.out, " the %dst accepted line and those after it are counted as lines, and nowhere else\n",
                 window_entries + 1);
}

// Where no line changed a figure, the lines dropped for a space, which a
// learner's code indented with spaces loses, and what would keep them.
void put_dropped_for_space(const writing* w)
{
    long long dropped = w->g->count.pieces[piece_second_space];
    if (dropped == 0)
        return;
    const char* because = dropped_because(piece_second_space);
    char words[512];
    std::snprintf(words, sizeof words,
                  "Nothing on a dropped line is counted: %lld %s dropped, %sbecause %s. To keep a line dropped "
                  "because %s, %s.",
                  dropped, dropped == 1 ? "line was" : "lines were", dropped == 1 ? "" : "each ", because, because,
                  kept_if(piece_second_space));
    put_paragraph(w, words);
}

// Counted and dropped lines, in the lines figure.
void put_line_counts(const writing* w)
{
    const pieces_count& count = w->g->count;
    char words[512];
    // used adds up what snprintf returns, which is the full length even when the text is cut. The
    // buffer must therefore stay larger than all the sentences together, or words + used would
    // leave it; lengthen a reason with that in mind.
    int used = std::snprintf(words, sizeof words, "%llu lines in the file, %lld accepted.", lines_in_file(w->g),
                             count.pieces[piece_accepted]);
    if (count.split_lines)
        used += std::snprintf(words + used, sizeof words - used,
                              " Lines read in pieces: %lld, whose pieces give %lld of those accepted.",
                              count.split_lines, count.split_accepted);
    // Each count after its reason, so that it is not read as a line's number.
    used += std::snprintf(words + used, sizeof words - used, " Lines dropped, by reason:");
    // Relies on the reasons for dropping being consecutive values from piece_empty to
    // piece_comment.
    for (int fate = piece_empty; fate <= piece_comment; ++fate)
        used += std::snprintf(words + used, sizeof words - used, "%s %s: %lld", fate == piece_empty ? "" : ";",
                              dropped_because(static_cast<piece_fate>(fate)), count.pieces[fate]);
    std::snprintf(words + used, sizeof words - used, ".");
    put_paragraph(w, words);
}

// Counts the dropped pieces that were kept for listing and satisfy wanted; callers subtract this
// from the full count to tell how many go unlisted.
int kept_of(const gathered* g, bool (*wanted)(const kept_piece*, int), int what)
{
    int kept = 0;
    for (int d = 0; d < g->dropped; ++d)
        kept += wanted(&g->dropped_pieces[d], what);
    return kept;
}

bool is_shown_line(const kept_piece* piece, int) { return piece->fate != piece_empty; }
bool holds_kind(const kept_piece* piece, int kind) { return piece->held[2 * kind] || piece->held[2 * kind + 1]; }

void explain_figure(const writing* w, figure_id figure)
{
    const gathered* g = w->g;
    const figure_facts& facts = facts_of(figure);
    put_heading(w, figure);
    put_rule(w, figure);
    if (facts.kind == kind_lines)
        put_line_counts(w);
    // The kind is -1 for a figure that is not a balance, so it may be used as an index only under
    // kind_balance.
    balance_run run = {bracket_kind_of(figure), 0, false};
    kept_piece past{};
    past.line = g->past_line;
    past.part = g->past_part;
    // With nothing past the window there is nothing to say, so the note counts as told from the
    // start.
    bool past_told = !g->past_window;
    int told = 0;
    // The examined pieces and the dropped ones that bear on the figure, in
    // the file's order.
    for (int e = 0, d = 0; e < g->examined || d < g->dropped;) {
        bool dropped = d < g->dropped && (e == g->examined || before(&g->dropped_pieces[d], &g->examined_pieces[e]));
        // Examined pieces all lie before the window's end, so only a dropped piece can be the
        // first one after it. If none is, the note follows the loop.
        if (dropped && !past_told && before(&past, &g->dropped_pieces[d])) {
            put_not_examined(w);
            past_told = true;
        }
        if (!dropped)
            told += facts.kind == kind_balance ? explain_brackets(w, &run, e++) : explain_matches(w, figure, e++);
        else if (facts.kind == kind_lines)
            explain_dropped_line(w, &g->dropped_pieces[d++]);
        else if (facts.kind == kind_balance)
            explain_dropped_holder(w, &g->dropped_pieces[d++], run.kind);
        else
            ++d;
    }
    if (!past_told)
        put_not_examined(w);
    // Empty lines are left out on both sides of the subtraction, as they are never listed: 30
    // dropped for a space and 5 comments with 25 kept leave 10 to mention. The return keeps the
    // lines figure from the closing remark, which would be wrong for it.
    if (facts.kind == kind_lines) {
        long long shown = g->count.pieces[piece_second_space] + g->count.pieces[piece_comment];
        if (long long more = shown - kept_of(g, is_shown_line, 0))
            std::fprintf(w->t.out, "  %lld more dropped lines are not listed: the first %d of each reason are.\n", more,
                         listed_dropped);
        return;
    }
    if (facts.kind == kind_balance)
        if (long long more = g->count.holding[run.kind] - kept_of(g, holds_kind, run.kind))
            std::fprintf(w->t.out, "  %lld more dropped lines held such brackets, and are not listed.\n", more);
    if (told == 0) {
        std::fputs("  No examined line changed it.\n", w->t.out);
        put_dropped_for_space(w);
    }
}

}  // namespace

// False as soon as the stream has an error, without going on to further figures. The stream is not
// flushed here, so true does not yet mean that the last bytes were written; the caller learns that
// on flushing or closing.
bool write_text(std::FILE* out, const gathered* g, const why_options* options)
{
    writing w = {{out, options->colour}, g, options->name};
    bool first = true;
    for (int k = 0; k < figure_count; ++k) {
        if (!options->selected[k])
            continue;
        if (!first)
            std::putc('\n', out);
        first = false;
        explain_figure(&w, static_cast<figure_id>(k));
        if (std::ferror(out))
            return false;
    }
    return !std::ferror(out);
}
