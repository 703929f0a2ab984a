// What cfacts-why keeps of a run: the examined pieces as read, the dropped
// ones up to a bound, what each examined line adds, and the report's lines.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "why.h"

namespace {

// Gathers, in one pass over the source, what the explanations need later. gather hands keep_piece
// to read_source; there a piece is kept as examined, kept among the dropped ones or merely
// counted, and its bytes go one after another into a single store. Once reading succeeds, the
// table is tallied, the examined lines' shares are worked out, and the report is printed to
// keep_report_line. Only the count is reset, so the gathered must come in zeroed and serves one
// run.
void keep_bytes(gathered* g, kept_piece* kept, const piece_seen* piece, bool ends_line)
{
    // The line's end is left off: a piece of 6 bytes that ends its line keeps 5. No terminator is
    // added, so readers must go by length.
    kept->length = static_cast<int>(piece->length - ends_line);
    kept->bytes = g->bytes + g->bytes_used;
    std::memcpy(g->bytes + g->bytes_used, piece->bytes, kept->length);
    g->bytes_used += kept->length;
}

// Whether a dropped piece is among those shown: the first of its reason,
// or of the kind of bracket it holds.
bool listed(gathered* g, const piece_seen* piece, const piece_place& place)
{
    bool listed = g->dropped_listed[piece->fate] < listed_dropped;
    for (int kind = 0; kind < bracket_kinds; ++kind)
        if ((place.held[2 * kind] || place.held[2 * kind + 1]) && g->holders_listed[kind] < listed_dropped)
            listed = true;
    if (!listed)
        return false;
    // Both quotas are charged, even one already full. A listed piece uses up at least one place in
    // a quota that still had room, which bounds how many dropped_pieces must hold.
    ++g->dropped_listed[piece->fate];
    for (int kind = 0; kind < bracket_kinds; ++kind)
        g->holders_listed[kind] += place.held[2 * kind] || place.held[2 * kind + 1];
    return true;
}

void keep_piece(void* context, const piece_seen* piece)
{
    gathered* g = static_cast<gathered*>(context);
    piece_place place = take_piece(&g->count, piece);
    // Part 0 stands for a whole line. That a line has more parts shows only when its second
    // arrives, so the record of the first is then renumbered from 0 to 1.
    if (place.second_part && g->open_part)
        *g->open_part = 1;
    g->open_part = nullptr;
    kept_piece* kept = nullptr;
    if (place.examined) {
        kept = &g->examined_pieces[g->examined++];
        // The index examined must stay equal to piece->line - 1: gather and the JSON pair
        // examined_pieces[i] with table[i].
        kept->scanned_end = scanned_end(&g->table[piece->line - 1], piece);
    } else if (piece->fate == piece_accepted) {
        if (!g->past_window) {
            g->past_window = true;
            g->past_line = place.line;
            g->past_part = place.part;
            if (!place.ends_line && place.part == 0)
                g->open_part = &g->past_part;
        }
        return;
    } else if (listed(g, piece, place)) {
        kept = &g->dropped_pieces[g->dropped++];
        // No scan end is known here; reach_end then falls back on the piece's length.
        kept->scanned_end = -1;
    } else {
        ++g->dropped_unlisted;
        return;
    }
    kept->line = place.line;
    kept->part = place.part;
    kept->fate = piece->fate;
    std::memcpy(kept->held, place.held, sizeof kept->held);
    keep_bytes(g, kept, piece, place.ends_line);
    if (!place.ends_line && place.part == 0)
        g->open_part = &kept->part;
}

void keep_report_line(void* context, figure_id figure, const char* message, int value)
{
    gathered* g = static_cast<gathered*>(context);
    if (figure == figure_none)
        return;
    g->shown[figure] = true;
    lay_out_report_line(message, value, &g->report[figure]);
}

}  // namespace

unsigned long long piece_offset(const kept_piece* piece)
{
    // Parts 0 and 1 both start the line; part 3 starts 2 * (text_size - 1) bytes in.
    return piece->part ? (piece->part - 1) * (text_size - 1) : 0;
}

int reach_end(const kept_piece* piece, const line_match* declaration)
{
    return std::min(declaration->reach, piece->scanned_end >= 0 ? piece->scanned_end : piece->length);
}

unsigned long long lines_in_file(const gathered* g) { return g->count.line - 1 + (g->count.part > 0); }

reading_end gather(std::FILE* in, gathered* g)
{
    start_counting(&g->count);
    line_reader* reader = make_line_reader();
    if (!reader)
        return {ENOMEM, 0};
    reading_end end = read_source(reader, in, nullptr, g->table, &g->total.lines, keep_piece, g);
    free_line_reader(reader);
    if (end.read_error)
        return end;
    chk_tally(g->table, &g->total);
    static line_work work;
    for (int i = 0; i < g->examined; ++i) {
        work_out_line(&g->table[i], &work);
        g->shares[i] = work.share;
    }
    // The watcher is taken off again so that a later report does not write into g.
    watch_report(keep_report_line, g);
    print_report(&g->total, nullptr);
    watch_report(nullptr, nullptr);
    return end;
}

void order_matches(const line_work* work, int* order)
{
    // An insertion sort of indices that leaves ties as found: starts 9, 4, 9 give the order 1, 0,
    // 2.
    for (int i = 0; i < work->match_count; ++i) {
        int j = i;
        for (; j > 0 && work->matches[order[j - 1]].from > work->matches[i].from; --j)
            order[j] = order[j - 1];
        order[j] = i;
    }
}
