// cfacts-why's JSON, for graders: every figure with its value, the
// report's line, its rule and every match; the dropped lines with why.
#include <algorithm>
#include <cstring>

#include "explain.h"
#include "why.h"
#include "why_show.h"

namespace {

// bytes as a JSON string; a byte that starts no UTF-8 character is U+FFFD.
void put_string(std::FILE* out, const char* bytes, std::size_t length)
{
    const unsigned char* text = reinterpret_cast<const unsigned char*>(bytes);
    std::putc('"', out);
    for (std::size_t i = 0; i < length;) {
        unsigned char c = text[i];
        if (c == '"' || c == '\\') {
            std::fprintf(out, "\\%c", c);
        } else if (c == '\t' || c == '\n' || c == '\r') {
            std::fprintf(out, "\\%c", c == '\t' ? 't' : c == '\n' ? 'n' : 'r');
        } else if (c < 0x20 || c == 0x7f) {
            std::fprintf(out, "\\u%04x", c);
        } else if (c >= 0x80) {
            // The bytes left are cut to 4, the longest UTF-8 character, before the cast, so a huge
            // length cannot overflow an int and the decoder never looks past the end.
            unsigned long code;
            int size = utf8_length(text + i, static_cast<int>(std::min<std::size_t>(length - i, 4)), &code);
            if (size == 0) {
                std::fputs("\\ufffd", out);
                ++i;
            } else {
                std::fwrite(text + i, 1, size, out);
                i += size;
            }
            // i has already moved past the character; falling through to the increment below would
            // lose a byte.
            continue;
        } else {
            std::putc(c, out);
        }
        ++i;
    }
    std::putc('"', out);
}

// A null text becomes a bare null, which a reader can tell from the empty string.
void put_string(std::FILE* out, const char* text)
{
    if (text)
        put_string(out, text, std::strlen(text));
    else
        std::fputs("null", out);
}

// The key is written without escaping, so it must hold no quote, backslash or control character.
void put_key(std::FILE* out, const char* key) { std::fprintf(out, "\"%s\": ", key); }

// Where a place in a piece is: its line, its piece and its column in the line.
void put_place(std::FILE* out, const kept_piece* piece, int at)
{
    // at counts bytes from 0 within the piece; the column counts bytes from 1 within the whole
    // line, so a character of three bytes takes up three columns.
    std::fprintf(out, "\"line\": %llu, \"piece\": %llu, \"column\": %llu", piece->line, piece->part,
                 piece_offset(piece) + at + 1);
}

// Takes the bytes from from up to but not including to. It starts with a comma, so another member
// must already stand in the object.
void put_text_at(std::FILE* out, const kept_piece* piece, int from, int to)
{
    std::fputs(", \"text\": ", out);
    put_string(out, piece->bytes + from, to - from);
}

// What each match on the examined lines adds to figure, and, for a
// balance, the brackets passed over.
void put_matches(std::FILE* out, const gathered* g, figure_id figure)
{
    const figure_facts& facts = facts_of(figure);
    int kind = bracket_kind_of(figure);
    static line_work work;
    // between does two jobs: it separates the entries, and its first character tells at the end
    // whether one was written, so that an empty list closes as "[]" on the same line.
    const char* between = "\n";
    std::fputs(",\n   \"matches\": [", out);
    for (int echo = 0; echo < g->examined && facts.kind != kind_lines; ++echo) {
        const kept_piece* piece = &g->examined_pieces[echo];
        // gather kept only the shares, so the matches are worked out afresh from the table for the
        // figure at hand.
        work_out_line(&g->table[echo], &work);
        static int order[3 * text_size];
        order_matches(&work, order);
        for (int i = 0; i < work.match_count; ++i) {
            const line_match& m = work.matches[order[i]];
            // A match of the figure itself counts with sign 1, a match of one of its parts with
            // the part's sign, and the rest stay at 0 and are skipped. A change of 1 in a part of
            // sign -1 is thus written as "adds": -1.
            int sign = m.figure == figure ? 1 : 0;
            for (int p = 0; p < facts.part_count; ++p)
                if (facts.parts[p].figure == m.figure)
                    sign = facts.parts[p].sign;
            if (!sign)
                continue;
            std::fprintf(out, "%s    {", between);
            between = ",\n";
            put_place(out, piece, m.from);
            put_text_at(out, piece, m.from, m.to);
            // The counter is the figure the match was made for, which for a total is the part and
            // not the total.
            std::fprintf(out, ", \"adds\": %d, \"counter\": \"%s\"", sign * m.change, facts_of(m.figure).key);
            if (m.parenthesis >= 0)
                std::fprintf(out, ", \"parenthesis_column\": %llu", piece_offset(piece) + m.parenthesis + 1);
            if (m.reach >= 0)
                std::fprintf(out, ", \"reaches_to_column\": %llu", piece_offset(piece) + reach_end(piece, &m) + 1);
            std::putc('}', out);
        }
    }
    std::fputs(between[0] == ',' ? "\n   ]" : "]", out);
    // A negative kind means that the figure is no balance of brackets; its object then has no
    // "passed_over" member at all.
    if (kind < 0)
        return;
    between = "\n";
    std::fputs(",\n   \"passed_over\": [", out);
    for (int echo = 0; echo < g->examined; ++echo) {
        const kept_piece* piece = &g->examined_pieces[echo];
        work_out_line(&g->table[echo], &work);
        for (int i = 0; i < work.passed_count[kind]; ++i) {
            // A passed bracket is stored as its position alone, so its text is the one byte there.
            int at = work.passed[kind][i];
            std::fprintf(out, "%s    {", between);
            between = ",\n";
            put_place(out, piece, at);
            put_text_at(out, piece, at, at + 1);
            std::putc('}', out);
        }
    }
    std::fputs(between[0] == ',' ? "\n   ]" : "]", out);
}

void put_figure(std::FILE* out, const gathered* g, figure_id figure)
{
    const figure_facts& facts = facts_of(figure);
    std::fputs("  {", out);
    put_key(out, "key");
    put_string(out, facts.key);
    std::fputs(", ", out);
    put_key(out, "name");
    put_string(out, facts.name);
    std::fputs(", ", out);
    put_key(out, "title");
    put_string(out, facts.title);
    std::fprintf(out, ", \"value\": %d", figure_value(&g->total, figure));
    std::fputs(",\n   \"report\": ", out);
    // When the report had no line for this figure, both members are still written, as null, so the
    // object keeps its shape.
    if (g->shown[figure]) {
        // The line and the shown part are two ranges of the same laid-out text, both with the end
        // left out.
        const report_line& line = g->report[figure];
        put_string(out, line.text + line.line_from, line.length - line.line_from);
        std::fputs(", \"shown\": ", out);
        put_string(out, line.text + line.shown_from, line.shown_to - line.shown_from);
    } else {
        std::fputs("null, \"shown\": null", out);
    }
    std::fputs(",\n   \"rule\": [", out);
    // The rule ends at a null or at the array's bound, so a rule that fills the array needs no
    // null after it.
    for (int i = 0; i < most_rule_paragraphs && facts.rule[i]; ++i) {
        std::fputs(i ? ",\n    " : "\n    ", out);
        put_string(out, facts.rule[i]);
    }
    std::fputs("]", out);
    // A part's value is written without its sign applied: a part worth 3 that is subtracted reads
    // "sign": -1, "value": 3.
    if (facts.kind == kind_total) {
        std::fputs(",\n   \"parts\": [", out);
        for (int i = 0; i < facts.part_count; ++i)
            std::fprintf(out, "%s{\"key\": \"%s\", \"sign\": %d, \"value\": %d}", i ? ", " : "",
                         facts_of(facts.parts[i].figure).key, facts.parts[i].sign,
                         figure_value(&g->total, facts.parts[i].figure));
        std::fputs("]", out);
    }
    put_matches(out, g, figure);
    std::fputs("}", out);
}

void put_dropped(std::FILE* out, const gathered* g)
{
    std::fputs("\"dropped\": [", out);
    for (int d = 0; d < g->dropped; ++d) {
        const kept_piece* piece = &g->dropped_pieces[d];
        std::fprintf(out, "%s  {\"line\": %llu, \"piece\": %llu, \"reason\": ", d ? ",\n" : "\n", piece->line,
                     piece->part);
        put_string(out, dropped_because(piece->fate));
        std::fputs(", \"keep\": ", out);
        put_string(out, kept_if(piece->fate));
        std::fputs(", \"text\": ", out);
        put_string(out, piece->bytes, piece->length);
        std::putc('}', out);
    }
    std::fputs(g->dropped ? "\n ]" : "]", out);
    // These counts come from take_piece, which keep_piece calls before it decides what to list, so
    // they are not limited to the pieces written above.
    const pieces_count& count = g->count;
    std::fprintf(out, ",\n \"dropped_count\": {\"empty\": %lld, \"second_space\": %lld, \"comment\": %lld}",
                 count.pieces[piece_empty], count.pieces[piece_second_space], count.pieces[piece_comment]);
    std::fprintf(out, ",\n \"dropped_not_listed\": %lld", g->dropped_unlisted);
}

}  // namespace

bool write_json(std::FILE* out, const gathered* g, const why_options* options)
{
    std::fputs("{", out);
    put_key(out, "file");
    put_string(out, options->name);
    std::fprintf(out, ",\n \"lines_in_file\": %llu, \"examined\": %d", lines_in_file(g), g->examined);
    std::fputs(",\n \"not_examined_from\": ", out);
    if (g->past_window)
        std::fprintf(out, "{\"line\": %llu, \"piece\": %llu}", g->past_line, g->past_part);
    else
        std::fputs("null", out);
    std::fputs(",\n \"figures\": [", out);
    const char* between = "\n";
    for (int k = 0; k < figure_count; ++k) {
        if (!options->selected[k])
            continue;
        std::fputs(between, out);
        between = ",\n";
        put_figure(out, g, static_cast<figure_id>(k));
        // Stopping at the first failed figure spares useless work and lets main read errno soon
        // after the failure, before many more calls could change it.
        if (std::ferror(out))
            return false;
    }
    std::fputs(between[0] == ',' ? "\n ],\n " : "],\n ", out);
    put_dropped(out, g);
    std::fputs("\n}\n", out);
    return !std::ferror(out);
}
