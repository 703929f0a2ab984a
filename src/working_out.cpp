// What the explanation works out. The reader tells what it did with each
// piece; the scanner, run on one examined line at a time, tells what that
// line adds to each counter and where; the report, watched as it prints,
// where each figure's line is. Nothing here counts by a rule of its own.
#include "working_out.h"

#include "explain.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// Which of the brackets each byte is, else -1.
constexpr std::array<signed char, 256> make_bracket_index()
{
    std::array<signed char, 256> index{};
    for (signed char& k : index)
        k = -1;
    for (int k = 0; k < 6; ++k)
        index[static_cast<unsigned char>(bracket_pairs[k])] = static_cast<signed char>(k);
    return index;
}
constexpr std::array<signed char, 256> bracket_index = make_bracket_index();

// How many of each bracket a dropped piece holds.
bool count_brackets(const piece_seen* piece, std::size_t held[6])
{
    bool any = false;
    // Most dropped pieces are a few bytes, empty lines one: a byte at a
    // time for those, a search a bracket for the long ones.
    if (piece->length < 64) {
        for (std::size_t j = 0; j < piece->length; ++j)
            if (int bracket = bracket_index[static_cast<unsigned char>(piece->bytes[j])]; bracket >= 0) {
                ++held[bracket];
                any = true;
            }
        return any;
    }
    for (int k = 0; k < 6; ++k)
        for (const char *found = piece->bytes, *end = found + piece->length;
             (found = static_cast<const char*>(std::memchr(found, bracket_pairs[k], end - found))); ++found) {
            ++held[k];
            any = true;
        }
    return any;
}

// Keeps each match as the scanner tells it, under its counter's figure.
void keep_match(void* context, const match_seen* match)
{
    line_work* work = static_cast<line_work*>(context);
    work->matches[work->match_count++] = {figure_of_counter(&work->share, match->counter), match->change,
                                          match->from, match->to, match->parenthesis, match->reach};
}

const char* const reasons[] = {nullptr, "an empty line", "its second character is a space", "it starts with //"};

}  // namespace

const char* dropped_because(piece_fate fate) { return reasons[fate]; }

const char* kept_if(piece_fate fate)
{
    // A tab first, then the text: its second character is no space. Said of
    // a piece of a longer line too, which starts where it did, the bytes
    // before it unchanged.
    return fate == piece_second_space ? "start it with a tab, in place of any spaces before its text" : nullptr;
}

const char* unseen_because(bool at_nul)
{
    return at_nul ? "the program takes a line only up to its first NUL byte"
                  : "the program ends a line at its first \"//\"";
}

int bracket_of(char c) { return bracket_index[static_cast<unsigned char>(c)]; }

int bracket_kind_of(figure_id figure)
{
    for (int kind = 0; kind < bracket_kinds; ++kind)
        if (balance_figures[kind] == figure)
            return kind;
    return -1;
}

void start_counting(pieces_count* count) { *count = pieces_count{1, 0, false, 0, 0, {}, {}, {}, {}}; }

piece_place take_piece(pieces_count* count, const piece_seen* piece)
{
    piece_place place{};
    place.ends_line = piece->length > 0 && piece->bytes[piece->length - 1] == '\n';
    // A piece without a '\n' is 999 bytes of a longer line, or the last.
    unsigned long long part = count->part;
    place.line = count->line;
    count->line += place.ends_line;
    count->part = place.ends_line ? 0 : part + 1;
    bool accepted = piece->fate == piece_accepted;
    if (part > 0) {
        count->split_lines += part == 1;
        count->split_accepted += (part == 1 && count->last_accepted) + accepted;
    }
    count->last_accepted = accepted;
    // Pieces are numbered from 1 when a line has more than one; a line
    // read whole has none.
    place.part = part == 0 ? 0 : part + 1;
    place.second_part = part == 1;
    place.examined = accepted && piece->line <= window_entries;
    ++count->pieces[piece->fate];
    place.holds_bracket = !accepted && count_brackets(piece, place.held);
    for (int kind = 0; kind < bracket_kinds && place.holds_bracket; ++kind)
        if (place.held[2 * kind] || place.held[2 * kind + 1]) {
            ++count->holding[kind];
            count->opened[kind] += place.held[2 * kind];
            count->closed[kind] += place.held[2 * kind + 1];
        }
    return place;
}

int scanned_end(const s2* stored, const piece_seen* piece)
{
    bool ends_line = piece->length > 0 && piece->bytes[piece->length - 1] == '\n';
    std::size_t same = 0;
    while (same < static_cast<std::size_t>(stored->length) && stored->text[same] == piece->bytes[same])
        ++same;
    return same < piece->length - ends_line ? static_cast<int>(same) : -1;
}

void work_out_line(const s2* line, line_work* work)
{
    work->share = tally{};
    work->match_count = 0;
    watch_matches(keep_match, work);
    chk_line(line, &work->share);
    watch_matches(nullptr, nullptr);

    // The counted brackets of each kind, in order as the first walk goes
    // left to right; then, in one walk of the line, the others.
    for (int kind = 0; kind < bracket_kinds; ++kind)
        work->counted_count[kind] = work->passed_count[kind] = 0;
    for (int i = 0; i < work->match_count; ++i)
        if (int kind = bracket_kind_of(work->matches[i].figure); kind >= 0)
            work->counted[kind][work->counted_count[kind]++] = work->matches[i].from;
    int next[bracket_kinds] = {};
    for (int j = 0; j < line->length; ++j) {
        int bracket = bracket_of(line->text[j]);
        if (bracket < 0)
            continue;
        int kind = bracket / 2;
        if (next[kind] < work->counted_count[kind] && work->counted[kind][next[kind]] == j)
            ++next[kind];
        else
            work->passed[kind][work->passed_count[kind]++] = j;
    }
}

// A line that shows a figure is all of its message but the message's
// opening newline; its number stands where the message's "%d" does.
void lay_out_report_line(const char* message, int value, report_line* line)
{
    line->length = std::snprintf(line->text, sizeof line->text, message, value);
    const char* newline = std::strrchr(line->text, '\n');
    line->line_from = newline ? static_cast<int>(newline - line->text + 1) : 0;
    if (const char* number = std::strstr(message, "%d")) {
        line->shown_from = static_cast<int>(number - message);
        line->shown_to = line->shown_from + std::snprintf(nullptr, 0, "%d", value);
    } else {
        line->shown_from = line->line_from + (line->text[line->line_from] == '\t');
        line->shown_to = line->length;
        while (line->shown_to > line->shown_from && line->text[line->shown_to - 1] == ' ')
            --line->shown_to;
    }
}
