// The rules' words, held to the program: every sentence of every figure's
// rule, and the explanation's other words, is listed here with a check of
// what it says, run on lines and files made at random and on the examples
// it names. The checks model each sentence as it is written, not the
// scanner's code, and compare it with what the reader, the scanner (one
// line at a time, as the explanation runs it) and the report do.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cfacts.h"
#include "explain.h"
#include "figures.h"
#include "stream_text.h"
#include "working_out.h"

namespace {

// ---- Lines as the scanner gets them, and what one line adds.

struct line_seen {
    std::string text;
    tally share;
    std::vector<line_match> matches;
};

line_seen seen(const std::string& text)
{
    static s2 stored;
    static line_work work;
    std::memcpy(stored.text, text.c_str(), text.size() + 1);
    stored.length = static_cast<int>(text.size());
    work_out_line(&stored, &work);
    return {text, work.share, {work.matches, work.matches + work.match_count}};
}

// Lines of text that the rules speak of, cut up and joined again at random.
const std::vector<line_seen>& random_lines()
{
    static std::vector<line_seen> lines;
    if (!lines.empty())
        return lines;
    const char* const parts[] = {"int ",    "float ",  "char ", "void ", "printf(", "fprintf(", "scanf(",
                                 "fscanf(", "fgets(",  "gets(", "fputs(", "puts(",  "printf (", "(",
                                 ")",       "{",       "}",     "[",     "]",       ";",        ",",
                                 "\"",      " ",       "x",     "u",     "pr",      "in",       "t ",
                                 "f",       "loat ",   "Print (", "\t",  "char",    "int",      "void"};
    std::mt19937 random(39);
    for (int k = 0; k < 20000; ++k) {
        std::string text;
        for (int n = static_cast<int>(random() % 24); n > 0; --n)
            text += parts[random() % std::size(parts)];
        if (random() % 2)
            text += '\n';
        lines.push_back(seen(text));
    }
    return lines;
}

// ---- The sentences' own model of declarations.

const char* const keywords[] = {"int ", "float ", "char "};

bool at(const std::string& text, std::size_t p, const char* pattern)
{
    return text.compare(p, std::strlen(pattern), pattern) == 0;
}

// A declaration runs from its keyword to the next ';' on its line, or to
// the line's end; a keyword inside one starts nothing.
struct declaration {
    std::size_t from, to;  // its keyword, and its ';' or the line's end
    int keyword;           // in keywords
    std::size_t commas;
};

std::vector<declaration> declarations(const std::string& text)
{
    std::vector<declaration> found;
    for (std::size_t p = 0; p < text.size();) {
        int keyword = -1;
        for (int k = 0; k < 3; ++k)
            if (at(text, p, keywords[k]))
                keyword = k;
        if (keyword < 0) {
            ++p;
            continue;
        }
        std::size_t to = std::min(text.find(';', p), text.size());
        std::size_t commas = 0;
        for (std::size_t c = p; c < to; ++c)
            commas += text[c] == ',';
        found.push_back({p, to, keyword, commas});
        p = to + 1;
    }
    return found;
}

bool inside(const std::vector<declaration>& found, std::size_t p)
{
    for (const declaration& d : found)
        if (d.from < p && p < d.to)
            return true;
    return false;
}

int share_of(const line_seen& line, figure_id figure) { return figure_value(&line.share, figure); }

std::vector<const line_match*> matches_of(const line_seen& line, figure_id figure)
{
    std::vector<const line_match*> found;
    for (const line_match& m : line.matches)
        if (m.figure == figure)
            found.push_back(&m);
    return found;
}

// ---- Checks of the scanner's figures, line by line.

const char* const calls[] = {"printf(", "scanf(", "fscanf(", "fgets(", "fputs(", "puts(", "gets("};
const figure_id call_figures[] = {figure_printf_calls, figure_scanf_calls, figure_fscanf_calls, figure_fgets_calls,
                                  figure_fputs_calls,  figure_puts_calls,  figure_gets_calls};

// Each call counts one where it stands whole, with no space before its
// "(", also at the end of a longer name, unless inside a declaration.
void calls_count_outside_declarations()
{
    for (const line_seen& line : random_lines()) {
        std::vector<declaration> found = declarations(line.text);
        for (int c = 0; c < 7; ++c) {
            int expected = 0;
            for (std::size_t p = 0; p < line.text.size(); ++p)
                expected += at(line.text, p, calls[c]) && !inside(found, p);
            EXPECT_EQ(share_of(line, call_figures[c]), expected) << calls[c] << " in " << line.text;
        }
    }
}

// Each bracket adds or takes one away unless inside a declaration.
void brackets_count_outside_declarations()
{
    for (const line_seen& line : random_lines()) {
        std::vector<declaration> found = declarations(line.text);
        for (int kind = 0; kind < bracket_kinds; ++kind) {
            int expected = 0;
            for (std::size_t p = 0; p < line.text.size(); ++p)
                if (!inside(found, p))
                    expected += (line.text[p] == bracket_pairs[2 * kind]) - (line.text[p] == bracket_pairs[2 * kind + 1]);
            EXPECT_EQ(share_of(line, balance_figures[kind]), expected) << line.text;
        }
    }
}

// Each "void " or "float " outside a declaration counts one when the line
// holds a "(" anywhere, shown with the line's first "(".
void definitions_count_on_a_line_with_a_parenthesis()
{
    for (const line_seen& line : random_lines()) {
        std::vector<declaration> found = declarations(line.text);
        std::size_t first = line.text.find('(');
        for (auto [keyword, figure] : {std::pair{"void ", figure_void_functions}, {"float ", figure_float_functions}}) {
            int expected = 0;
            for (std::size_t p = 0; p < line.text.size(); ++p)
                expected += at(line.text, p, keyword) && !inside(found, p) && first != std::string::npos;
            EXPECT_EQ(share_of(line, figure), expected) << keyword << " in " << line.text;
            for (const line_match* m : matches_of(line, figure))
                EXPECT_EQ(m->parenthesis, static_cast<int>(first)) << line.text;
        }
    }
}

// The first pass skips declarations: calls, brackets and definitions
// counted as if all that stands in them after their keywords were not there.
void declarations_are_skipped()
{
    calls_count_outside_declarations();
    brackets_count_outside_declarations();
    definitions_count_on_a_line_with_a_parenthesis();
}

// An "int " is looked for, then the next "(" after it past any ";"; one
// found counts, and the search goes on after it.
std::vector<std::pair<int, int>> int_functions_said(const std::string& text)
{
    std::vector<std::pair<int, int>> said;
    for (std::size_t p = 0;;) {
        std::size_t keyword = text.find("int ", p);
        if (keyword == std::string::npos)
            break;
        std::size_t parenthesis = text.find('(', keyword + 4);
        if (parenthesis == std::string::npos)
            break;
        said.emplace_back(static_cast<int>(keyword), static_cast<int>(parenthesis));
        p = parenthesis + 1;
    }
    return said;
}

void int_functions_are_each_int_and_the_next_parenthesis()
{
    for (const line_seen& line : random_lines()) {
        std::vector<std::pair<int, int>> found;
        for (const line_match* m : matches_of(line, figure_int_functions))
            found.emplace_back(m->from, m->parenthesis);
        EXPECT_EQ(found, int_functions_said(line.text)) << line.text;
    }
}

// Each keyword outside a declaration counts one, and each "," up to its
// ";" or the line's end; each declaration is shown to there.
void declarations_count_their_keyword_and_commas()
{
    const figure_id declared[] = {figure_int_declared, figure_float_declared, figure_char_declared};
    for (const line_seen& line : random_lines()) {
        std::vector<declaration> found = declarations(line.text);
        for (int k = 0; k < 3; ++k) {
            int expected = 0;
            std::vector<std::pair<int, int>> reaches, said;
            for (const declaration& d : found)
                if (d.keyword == k) {
                    expected += 1 + static_cast<int>(d.commas);
                    said.emplace_back(static_cast<int>(d.from), static_cast<int>(d.to));
                }
            for (const line_match* m : matches_of(line, declared[k]))
                if (m->reach >= 0)
                    reaches.emplace_back(m->from, m->reach);
            EXPECT_EQ(share_of(line, declared[k]), expected) << keywords[k] << " in " << line.text;
            EXPECT_EQ(reaches, said) << keywords[k] << " in " << line.text;
        }
    }
}

// Each float function is a float declaration at the same "float ", and
// the float variables take it off.
void float_functions_are_float_declarations()
{
    for (const line_seen& line : random_lines()) {
        for (const line_match* f : matches_of(line, figure_float_functions)) {
            bool declared = false;
            for (const line_match* d : matches_of(line, figure_float_declared))
                declared |= d->from == f->from && d->reach >= 0;
            EXPECT_TRUE(declared) << line.text;
        }
        EXPECT_EQ(share_of(line, figure_float_variables),
                  line.share.float_declared - line.share.float_functions);
    }
}

// An int function's "int " is an int declaration exactly when it stands
// outside every other declaration.
void int_functions_are_declarations_unless_inside_one()
{
    for (const line_seen& line : random_lines()) {
        std::vector<declaration> found = declarations(line.text);
        for (const line_match* f : matches_of(line, figure_int_functions)) {
            bool declared = false;
            for (const line_match* d : matches_of(line, figure_int_declared))
                declared |= d->from == f->from && d->reach >= 0;
            EXPECT_EQ(declared, !inside(found, static_cast<std::size_t>(f->from))) << line.text;
        }
    }
}

// "fscanf(" holds a "scanf(" one further on, "fgets(" a "gets(",
// "fputs(" a "puts(": each is counted under both.
void a_call_inside_another_counts_under_both()
{
    const std::pair<figure_id, figure_id> pairs[] = {{figure_fscanf_calls, figure_scanf_calls},
                                                     {figure_fgets_calls, figure_gets_calls},
                                                     {figure_fputs_calls, figure_puts_calls}};
    for (const line_seen& line : random_lines())
        for (auto [longer, inner] : pairs)
            for (const line_match* m : matches_of(line, longer)) {
                bool both = false;
                for (const line_match* i : matches_of(line, inner))
                    both |= i->from == m->from + 1;
                EXPECT_TRUE(both) << line.text;
            }
}

// ---- Lines the rules show, with what they add.

struct shown_line {
    const char* text;
    figure_id figure;
    int share;
};

void check_shown(std::initializer_list<shown_line> lines)
{
    for (const shown_line& l : lines)
        EXPECT_EQ(share_of(seen(l.text), l.figure), l.share) << l.text << ": " << facts_of(l.figure).key;
}

void uint_and_print_start_declarations()
{
    // "print (x)": its "(" and ")" stand in the declaration that its "int " starts.
    check_shown({{"uint x;", figure_int_declared, 1}, {"print (x)", figure_int_declared, 1},
                 {"print (x)", figure_curve_balance, 0}, {"print (x); puts(y);", figure_puts_calls, 1},
                 {"print (puts(y));", figure_puts_calls, 0}});
}

void first_int_of_int_a_int_b_counts() { check_shown({{"int a, int b(", figure_int_functions, 1}}); }

void print_counts_as_an_int_function() { check_shown({{"print (x)", figure_int_functions, 1}}); }

void a_quoted_int_in_a_char_declaration()
{
    const char line[] = "char answer, *msg = \"Print (y/n)? \";";
    check_shown({{line, figure_int_functions, 1}, {line, figure_int_declared, 0}, {line, figure_char_declared, 2}});
    const line_seen shown = seen(line);
    ASSERT_EQ(matches_of(shown, figure_int_functions).size(), 1u);
    EXPECT_EQ(matches_of(shown, figure_int_functions)[0]->from, static_cast<int>(std::strstr(line, "int (") - line));
}

void a_function_s_parameters_are_declarations()
{
    const char ints[] = "int add(int a, int b)";
    const char floats[] = "float mean(float a, float b)";
    check_shown({{ints, figure_int_declared, 2}, {ints, figure_int_functions, 1}, {ints, figure_int_variables, 1},
                 {ints, figure_variables_used, 1}, {floats, figure_float_declared, 2},
                 {floats, figure_float_functions, 1}, {floats, figure_float_variables, 1}});
}

void the_variables_can_be_below_zero() { check_shown({{"float f(int (x))", figure_variables_used, -1}}); }

void longer_names_hold_the_calls()
{
    check_shown({{"fprintf(f); sprintf(s);", figure_printf_calls, 2}, {"xfscanf(", figure_fscanf_calls, 1},
                 {"xfgets(", figure_fgets_calls, 1}, {"xfputs(", figure_fputs_calls, 1}});
}

void commas_in_brackets_and_quotes_count()
{
    check_shown({{"char *s = \"a,b\", t[f(1,2)];", figure_char_declared, 4},
                 {"int a, char b;", figure_char_declared, 0}, {"int a, char b;", figure_int_declared, 2}});
}

// ---- The report, as it prints a tally.

std::string report_of(const tally& t)
{
    std::FILE* out = empty_stream();
    print_report(&t, out);
    return text_of(out);
}

// The report's line that starts with start, after its tab, up to its end.
std::string report_line(const std::string& report, const std::string& start)
{
    std::size_t at = report.find("\n\t" + start);
    if (at == std::string::npos)
        return "";
    std::size_t end = report.find('\n', at + 1);
    return report.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
}

std::vector<tally> random_tallies()
{
    std::mt19937 random(3939);
    std::vector<tally> tallies;
    for (int k = 0; k < 3000; ++k) {
        auto small = [&] { return static_cast<int>(random() % 4); };
        tally t{};
        for (int tally::*counter : {&tally::void_functions, &tally::int_functions, &tally::printf_calls,
                                    &tally::scanf_calls, &tally::fscanf_calls, &tally::fgets_calls,
                                    &tally::fputs_calls, &tally::puts_calls, &tally::gets_calls,
                                    &tally::float_declared, &tally::int_declared, &tally::char_declared})
            t.*counter = small();
        // A float function is a float declaration too.
        t.float_functions = t.float_declared ? static_cast<int>(random() % (t.float_declared + 1)) : 0;
        for (int tally::*balance : {&tally::curly_balance, &tally::curve_balance, &tally::long_balance})
            t.*balance = small() - 2;
        tallies.push_back(t);
    }
    return tallies;
}

// The number that ends a line of the report.
int number_in(const std::string& line) { return std::atoi(line.c_str() + line.find_last_not_of("-0123456789") + 1); }

void balances_as_the_report_says_them()
{
    const char* const kinds[] = {"curly", "curve", "long"};
    for (const tally& t : random_tallies()) {
        std::string report = report_of(t);
        for (int kind = 0; kind < bracket_kinds; ++kind) {
            int b = t.*facts_of(balance_figures[kind]).counter;
            std::string name = std::string(kinds[kind]) + " bracket";
            std::string words = b > 0 ? " clossing " + name + " is missing " : " openning " + name + " is missing";
            if (b == 0) {
                EXPECT_NE(report.find("\n\t" + name + "s are perfectly closed"), std::string::npos) << report;
            }
            else
                EXPECT_NE(report.find("\n\t" + std::to_string(b > 0 ? b : -b) + words), std::string::npos) << report;
        }
    }
    // A closing bracket before its opening one: 0, and so perfectly closed.
    check_shown({{"}{", figure_curly_balance, 0}, {")(", figure_curve_balance, 0}, {"][", figure_long_balance, 0}});
}

void built_in_functions_are_five_calls()
{
    for (const tally& t : random_tallies()) {
        std::string report = report_of(t);
        EXPECT_EQ(number_in(report_line(report, "Total built in functions used")),
                  t.printf_calls + t.scanf_calls + t.fscanf_calls + t.fgets_calls + t.fputs_calls);
        EXPECT_EQ(report_line(report, "Total number of \"puts\"").empty(), t.puts_calls == 0);
        EXPECT_EQ(report_line(report, "Total number of \"gets\"").empty(), t.gets_calls == 0);
    }
}

void variables_used_less_the_functions()
{
    for (const tally& t : random_tallies())
        EXPECT_EQ(number_in(report_line(report_of(t), "Total num of variables used")),
                  t.char_declared + t.float_declared + t.int_declared - t.int_functions - t.float_functions);
}

void float_variables_printed_when_declared()
{
    for (const tally& t : random_tallies()) {
        std::string line = report_line(report_of(t), t.float_declared ? "the num of floats" : "no float");
        ASSERT_FALSE(line.empty());
        if (t.float_declared) {
            EXPECT_EQ(number_in(line), t.float_declared - t.float_functions);
        }
    }
    check_shown({{"float area(float r)", figure_float_variables, 0}});
    tally area{};
    area.float_declared = area.float_functions = 1;
    EXPECT_EQ(report_line(report_of(area), "the num of floats variables used are"),
              "the num of floats variables used are ---> 0");
}

void int_variables_printed_above_zero()
{
    for (const tally& t : random_tallies()) {
        int value = t.int_declared - t.int_functions;
        std::string line = report_line(report_of(t), value > 0 ? "the num of int" : "no int variables used");
        ASSERT_FALSE(line.empty());
        if (value > 0) {
            EXPECT_EQ(number_in(line), value);
        }
    }
}

void no_char_variables_when_none()
{
    for (const tally& t : random_tallies())
        EXPECT_FALSE(report_line(report_of(t), t.char_declared ? "the num of char" : "no char variables used").empty());
}

// ---- Files as the reader reads them.

struct piece_kept {
    piece_fate fate;
    std::string bytes;
    int line;
};

struct file_read {
    std::vector<piece_kept> pieces;
    std::vector<piece_place> places;
    int lines = 0;
    std::vector<std::string> stored;  // the accepted pieces as stored, up to their length
    tally total{};
};

void keep(void* context, const piece_seen* piece)
{
    file_read* r = static_cast<file_read*>(context);
    r->pieces.push_back({piece->fate, std::string(piece->bytes, piece->length), piece->line});
}

file_read read(const std::string& input)
{
    static s2 table[table_entries];
    for (s2& entry : table)
        entry = s2{};
    file_read r;
    static line_reader* reader = make_line_reader();
    std::FILE* in = stream_of(input);
    read_source(reader, in, nullptr, table, &r.lines, keep, &r);
    std::fclose(in);
    pieces_count count;
    start_counting(&count);
    for (const piece_kept& p : r.pieces) {
        piece_seen piece = {p.fate, p.bytes.data(), p.bytes.size(), p.line};
        r.places.push_back(take_piece(&count, &piece));
    }
    for (int i = 0; i < std::min(r.lines, table_entries); ++i)
        r.stored.emplace_back(table[i].text, table[i].length);
    r.total.lines = r.lines;
    chk_tally(table, &r.total);
    return r;
}

std::string random_line(std::mt19937& random, bool long_too = true)
{
    const char* const parts[] = {" ", "  ", "\t", "x", "//", "/", "\0", "int ", "puts(", "{", ";", "\xc3\xa9", "\xe9"};
    std::string line;
    // Long lines, some a byte or two either side of a piece's end.
    if (long_too && random() % 20 == 0)
        line.assign(random() % 2 ? 900 + random() % 1200 : 997 + random() % 4 + 999 * (random() % 2), 'a');
    for (int n = static_cast<int>(random() % 8); n > 0; --n) {
        const char* part = parts[random() % std::size(parts)];
        line.append(part, *part ? std::strlen(part) : 1);
    }
    return line;
}

std::vector<std::string> random_files()
{
    std::mt19937 random(2039);
    std::vector<std::string> files;
    for (int k = 0; k < 400; ++k) {
        std::string file;
        for (int n = static_cast<int>(random() % 30); n > 0; --n)
            file += random_line(random) + (random() % 4 ? "\n" : "\r\n");
        if (random() % 3)
            file += random_line(random);
        files.push_back(file);
    }
    return files;
}

// The file's lines as the reader sees them: CR LF as LF, each with its '\n'.
std::vector<std::string> lines_of(const std::string& file)
{
    std::string plain;
    for (std::size_t i = 0; i < file.size(); ++i)
        if (!(file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n'))
            plain += file[i];
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < plain.size();) {
        std::size_t end = std::min(plain.find('\n', from), plain.size() - 1) + 1;
        lines.push_back(plain.substr(from, end - from));
        from = end;
    }
    return lines;
}

bool dropped_by_the_rule(const std::string& piece)
{
    return piece == "\n" || piece.compare(0, 2, "//") == 0 || (piece.size() > 1 && piece[1] == ' ');
}

// At most 999 bytes at a time, a line end one byte; each piece accepted
// and counted, or dropped, by the rule; pieces named after their line.
void lines_are_read_in_pieces_and_filtered()
{
    for (const std::string& file : random_files()) {
        file_read r = read(file);
        std::vector<std::string> expected;
        std::vector<unsigned long long> line_of, part_of;
        std::vector<std::string> lines = lines_of(file);
        for (std::size_t l = 0; l < lines.size(); ++l) {
            std::size_t count = (lines[l].size() + 998) / 999;
            for (std::size_t p = 0; p < count; ++p) {
                expected.push_back(lines[l].substr(999 * p, 999));
                line_of.push_back(l + 1);
                part_of.push_back(count > 1 ? p + 1 : 0);
            }
        }
        ASSERT_EQ(r.pieces.size(), expected.size()) << file;
        int accepted = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const piece_kept& piece = r.pieces[i];
            EXPECT_EQ(piece.bytes, expected[i]);
            EXPECT_EQ(piece.fate != piece_accepted, dropped_by_the_rule(piece.bytes)) << piece.bytes;
            accepted += piece.fate == piece_accepted;
            // A line's first piece is known to be the first of more only
            // when the second comes, which says so.
            const piece_place& place = r.places[i];
            EXPECT_EQ(place.line, line_of[i]);
            if (part_of[i] != 1) {
                EXPECT_EQ(place.part, part_of[i]);
            }
            if (part_of[i] == 2) {
                EXPECT_TRUE(place.second_part);
            }
        }
        EXPECT_EQ(r.lines, accepted);
    }
}

// Each reason given for a dropped piece holds of it. A piece dropped for
// its second character has one of one byte before that space: a byte that
// starts a longer UTF-8 character is followed by no space, and shows as
// one character, the replacement.
void the_reasons_hold()
{
    for (const std::string& file : random_files())
        for (const piece_kept& piece : read(file).pieces) {
            if (piece.fate == piece_empty) {
                EXPECT_EQ(piece.bytes, "\n");
            }
            if (piece.fate == piece_second_space) {
                EXPECT_EQ(piece.bytes.at(1), ' ');
            }
            if (piece.fate == piece_comment) {
                EXPECT_EQ(piece.bytes.compare(0, 2, "//"), 0);
            }
        }
    EXPECT_EQ(read("\xc3\xa9 = 1;\n").lines, 1);
}

// Past the first 500 accepted lines, a line counts as a line and nowhere else.
void lines_past_500_count_only_as_lines()
{
    std::mt19937 random(5039);
    for (int k = 0; k < 20; ++k) {
        std::string first;
        for (int n = 0; n < 500; ++n)
            first += "xx" + random_line(random, false) + "\n";
        std::string rest;
        for (int n = 0; n < 50; ++n)
            rest += random_line(random) + "\n";
        file_read window = read(first), all = read(first + rest);
        ASSERT_EQ(window.lines, 500);
        EXPECT_EQ(all.lines, 500 + read(rest).lines);
        tally t = all.total;
        t.lines = window.total.lines;
        EXPECT_EQ(std::memcmp(&t, &window.total, sizeof t), 0);
    }
}

// A line dropped for its second character is kept when it starts with a
// tab in place of any spaces before its text: a piece of a longer line
// too, which starts where it did.
void a_tab_first_keeps_it()
{
    for (const std::string& file : random_files()) {
        std::string plain;
        for (const std::string& line : lines_of(file))
            plain += line;
        file_read r = read(plain);
        std::size_t offset = 0;
        for (const piece_kept& piece : r.pieces) {
            if (piece.fate == piece_second_space) {
                std::size_t text = std::min(piece.bytes.find_first_not_of(' '), piece.bytes.size());
                std::string mended = plain.substr(0, offset) + "\t" + plain.substr(offset + text);
                file_read again = read(mended);
                std::size_t at = 0;
                bool found = false;
                for (const piece_kept& other : again.pieces) {
                    if (at == offset) {
                        EXPECT_EQ(other.fate, piece_accepted) << other.bytes;
                        found = true;
                        break;
                    }
                    at += other.bytes.size();
                }
                EXPECT_TRUE(found);
            }
            offset += piece.bytes.size();
        }
    }
}

// What the scanner sees of an accepted piece: up to its first NUL, and
// there up to its first "//", which becomes the line's end.
void the_scanner_sees_up_to_a_nul_or_a_cut()
{
    for (const std::string& file : random_files()) {
        file_read r = read(file);
        std::size_t echo = 0;
        for (const piece_kept& piece : r.pieces) {
            if (piece.fate != piece_accepted || echo == r.stored.size())
                continue;
            std::string text = piece.bytes.substr(0, piece.bytes.find('\0'));
            std::size_t cut = text.find("//");
            if (cut != std::string::npos)
                text = text.substr(0, cut) + "\n";
            EXPECT_EQ(r.stored[echo++], text);
        }
    }
}

// ---- Every sentence, and its check.

struct claim {
    const char* figure;  // its key; null for any figure whose rule says it
    const char* sentence;
    void (*check)();
};

const claim claims[] = {
    {"lines", "Each accepted line counts one.", lines_are_read_in_pieces_and_filtered},
    {"lines",
     "A line is dropped, and not counted, when it is empty, when it starts with \"//\", or when its second "
     "character is a space.",
     lines_are_read_in_pieces_and_filtered},
    {"lines", "That is its second byte: in UTF-8 \"\xc3\xa9\" is two bytes, so \"\xc3\xa9 = 1;\" is kept.",
     the_reasons_hold},
    {"lines", "The program reads at most 999 bytes at a time, a line end counting as one byte.",
     lines_are_read_in_pieces_and_filtered},
    {"lines",
     "A longer line is read in pieces, and each piece is a line of its own: accepted and counted, or dropped.",
     lines_are_read_in_pieces_and_filtered},
    {"lines", "Pieces are named after their line: 8.1, 8.2.", lines_are_read_in_pieces_and_filtered},
    {"lines",
     "Only the first 500 accepted lines are looked at for the other figures: an accepted line after them counts "
     "as a line, and nowhere else.",
     lines_past_500_count_only_as_lines},
    {"built_in_functions",
     "The sum of five counts: \"printf(\", \"scanf(\", \"fscanf(\", \"fgets(\" and \"fputs(\".",
     built_in_functions_are_five_calls},
    {"built_in_functions",
     "The report shows \"puts(\" and \"gets(\" on lines of their own, when it finds any, but leaves them out of "
     "this sum.",
     built_in_functions_are_five_calls},
    {"variables_used", "The char, float and int declarations, less the \"integer\" and \"float\" functions.",
     variables_used_less_the_functions},
    {"variables_used", "It can be 0 or below.", the_variables_can_be_below_zero},
    {"variables_used",
     "A declaration counts its keyword and each \",\" in it: int add(int a, int b) is two int declarations and one "
     "\"integer\" function, so one variable.",
     a_function_s_parameters_are_declarations},
    {"variables_used", "Each \"float\" function is a float declaration too, so taking it off undoes that.",
     float_functions_are_float_declarations},
    {"variables_used",
     "An \"integer\" function is counted apart: its \"int \" is an int declaration too, unless it stands inside "
     "another declaration.",
     int_functions_are_declarations_unless_inside_one},
    {"variables_used",
     "In char *msg = \"Print (y/n)? \"; the \"int (\" counts as an \"integer\" function, but not as an int "
     "declaration.",
     a_quoted_int_in_a_char_declaration},
    {"void_functions",
     "Each \"void \" (with its space) counts one when its line holds a \"(\" anywhere, before or after it, inside "
     "a declaration too; the first \"(\" of the line is shown with it.",
     definitions_count_on_a_line_with_a_parenthesis},
    {"void_functions", "A \"void \" inside a declaration does not count.",
     definitions_count_on_a_line_with_a_parenthesis},
    {nullptr, "Declarations are skipped.", declarations_are_skipped},
    {nullptr,
     "A declaration runs from an \"int \", \"float \" or \"char \" to the next \";\" on its line, or to the line's "
     "end; nothing in it after that keyword counts here.",
     declarations_are_skipped},
    {nullptr, "An \"int \" inside a longer word starts one too, as in \"uint x;\" or \"print (x)\".",
     uint_and_print_start_declarations},
    {"int_functions",
     "The program looks for an \"int \" (with its space), then for the next \"(\" after it on its line, past any "
     "\";\".",
     int_functions_are_each_int_and_the_next_parenthesis},
    {"int_functions",
     "If there is one, it counts one, and the \"(\" is shown with it; the next \"int \" is looked for after that "
     "\"(\".",
     int_functions_are_each_int_and_the_next_parenthesis},
    {"int_functions", "So in \"int a, int b(\" only the first \"int \" counts.", first_int_of_int_a_int_b_counts},
    {"int_functions",
     "This count skips no declarations: in char *msg = \"Print (y/n)? \"; the \"int (\" inside the quotes counts.",
     a_quoted_int_in_a_char_declaration},
    {"int_functions", "An \"int \" inside a longer word counts too, as in \"print (x)\".",
     print_counts_as_an_int_function},
    {"float_functions",
     "Each \"float \" (with its space) counts one when its line holds a \"(\" anywhere, before or after it, "
     "inside a declaration too; the first \"(\" of the line is shown with it.",
     definitions_count_on_a_line_with_a_parenthesis},
    {"float_functions", "A \"float \" inside another declaration does not count.",
     definitions_count_on_a_line_with_a_parenthesis},
    {"float_functions", "Each one is a float declaration too, which the float variables take off again.",
     float_functions_are_float_declarations},
    {"printf_calls", "Each \"printf(\" counts one, unless it is inside a declaration.",
     calls_count_outside_declarations},
    {"scanf_calls", "Each \"scanf(\" counts one, unless it is inside a declaration.",
     calls_count_outside_declarations},
    {"fscanf_calls", "Each \"fscanf(\" counts one, unless it is inside a declaration.",
     calls_count_outside_declarations},
    {"fgets_calls", "Each \"fgets(\" counts one, unless it is inside a declaration.",
     calls_count_outside_declarations},
    {"fputs_calls", "Each \"fputs(\" counts one, unless it is inside a declaration.",
     calls_count_outside_declarations},
    {"puts_calls", "Each \"puts(\" counts one, unless it is inside a declaration.",
     calls_count_outside_declarations},
    {"gets_calls", "Each \"gets(\" counts one, unless it is inside a declaration.",
     calls_count_outside_declarations},
    {nullptr, "There must be no space before its \"(\".", calls_count_outside_declarations},
    {"printf_calls", "It also counts at the end of a longer name: \"fprintf(\" and \"sprintf(\" count too.",
     longer_names_hold_the_calls},
    {"scanf_calls", "It also counts at the end of a longer name: the \"scanf(\" inside each \"fscanf(\" counts here too.",
     a_call_inside_another_counts_under_both},
    {nullptr, "It also counts at the end of a longer name.", longer_names_hold_the_calls},
    {"fscanf_calls", "The \"scanf(\" inside it counts under \"scanf\" too.", a_call_inside_another_counts_under_both},
    {"fgets_calls", "The \"gets(\" inside it counts under \"gets\" too.", a_call_inside_another_counts_under_both},
    {"fputs_calls", "The \"puts(\" inside it counts under \"puts\" too.", a_call_inside_another_counts_under_both},
    {"puts_calls", "It also counts at the end of a longer name: the \"puts(\" inside each \"fputs(\" counts here too.",
     a_call_inside_another_counts_under_both},
    {"gets_calls", "It also counts at the end of a longer name: the \"gets(\" inside each \"fgets(\" counts here too.",
     a_call_inside_another_counts_under_both},
    {"curly_balance", "Each \"{\" adds one and each \"}\" takes one away, unless it is inside a declaration.",
     brackets_count_outside_declarations},
    {"curve_balance", "Each \"(\" adds one and each \")\" takes one away, unless it is inside a declaration.",
     brackets_count_outside_declarations},
    {"long_balance", "Each \"[\" adds one and each \"]\" takes one away, unless it is inside a declaration.",
     brackets_count_outside_declarations},
    {nullptr,
     "Above zero the report says that many closing brackets are missing; below zero, that many opening ones, "
     "without the minus sign.",
     balances_as_the_report_says_them},
    {nullptr,
     "At zero it says they are perfectly closed, even when a closing bracket comes before its opening one.",
     balances_as_the_report_says_them},
    {"float_variables", "The float declarations less the \"float\" functions.", float_variables_printed_when_declared},
    {"float_variables",
     "A declaration counts its keyword and each \",\" in it: float mean(float a, float b) is two float declarations "
     "and one \"float\" function, so one float variable.",
     a_function_s_parameters_are_declarations},
    {"float_variables",
     "The report prints it when any float declaration was counted, so it can print 0; with none it says \"no "
     "float variables used\".",
     float_variables_printed_when_declared},
    {"int_variables", "The int declarations less the \"integer\" functions.", int_variables_printed_above_zero},
    {"int_variables",
     "A declaration counts its keyword and each \",\" in it: int add(int a, int b) is two int declarations and one "
     "\"integer\" function, so one int variable.",
     a_function_s_parameters_are_declarations},
    {"int_variables",
     "The report prints it only when it is above zero; at zero or below it says \"no int variables used\".",
     int_variables_printed_above_zero},
    {"char_declared",
     "Each \"char \" (with its space) counts one, unless it is inside another declaration, and so does each \",\" "
     "in its declaration.",
     declarations_count_their_keyword_and_commas},
    {"float_declared",
     "Each \"float \" (with its space) counts one, unless it is inside another declaration, and so does each "
     "\",\" in its declaration.",
     declarations_count_their_keyword_and_commas},
    {"int_declared",
     "Each \"int \" (with its space) counts one, unless it is inside another declaration, and so does each \",\" "
     "in its declaration.",
     declarations_count_their_keyword_and_commas},
    {"int_declared", "An \"int \" inside a longer word counts too, as in \"uint x;\" or \"print (x)\".",
     uint_and_print_start_declarations},
    {nullptr, "A declaration runs from its keyword to the next \";\" on its line, or to the line's end.",
     declarations_count_their_keyword_and_commas},
    {nullptr,
     "Every \",\" in it counts, in brackets or quotes too; nothing else in it counts here, not another \"int \", "
     "\"float \" or \"char \" either.",
     commas_in_brackets_and_quotes_count},
    {"char_declared", "When there is none, the report says \"no char variables used\".", no_char_variables_when_none},
};

// The explanation's other words, as said and as checked.
struct said_words {
    const char* name;
    const char* said;
    const char* words;
    void (*check)();
};

const said_words other_words[] = {
    {"why_empty", dropped_because(piece_empty), "an empty line", the_reasons_hold},
    {"why_second_space", dropped_because(piece_second_space), "its second character is a space", the_reasons_hold},
    {"why_comment", dropped_because(piece_comment), "it starts with //", the_reasons_hold},
    {"keep_second_space", kept_if(piece_second_space), "start it with a tab, in place of any spaces before its text",
     a_tab_first_keeps_it},
    {"unseen_after_cut", unseen_because(false), "the program ends a line at its first \"//\"",
     the_scanner_sees_up_to_a_nul_or_a_cut},
    {"unseen_after_nul", unseen_because(true), "the program takes a line only up to its first NUL byte",
     the_scanner_sees_up_to_a_nul_or_a_cut},
    {"window", window_rule,
     "Only the first 500 accepted lines are looked at for this figure; later ones count only as lines.",
     lines_past_500_count_only_as_lines},
};

// The sentences of a paragraph: each ends with a '.' outside quotes that
// ends the paragraph or has a space after it.
std::vector<std::string> sentences(const std::string& paragraph)
{
    std::vector<std::string> found;
    bool quoted = false;
    std::size_t from = 0;
    for (std::size_t i = 0; i < paragraph.size(); ++i) {
        quoted ^= paragraph[i] == '"';
        if (!quoted && paragraph[i] == '.' && (i + 1 == paragraph.size() || paragraph[i + 1] == ' ')) {
            found.push_back(paragraph.substr(from, i + 1 - from));
            from = i + 2;
        }
    }
    if (from < paragraph.size())
        found.push_back(paragraph.substr(from));
    return found;
}

const claim* claim_of(const figure_facts& facts, const std::string& sentence)
{
    for (const claim& c : claims)
        if (sentence == c.sentence && (!c.figure || std::strcmp(c.figure, facts.key) == 0))
            return &c;
    return nullptr;
}

TEST(rule_words, every_sentence_of_every_rule_has_its_check)
{
    std::vector<const claim*> said;
    for (int k = 0; k < figure_count; ++k) {
        const figure_facts& facts = facts_of(static_cast<figure_id>(k));
        for (const char* paragraph : facts.rule)
            for (const std::string& sentence : sentences(paragraph ? paragraph : "")) {
                const claim* c = claim_of(facts, sentence);
                EXPECT_NE(c, nullptr) << facts.key << " says, unchecked: " << sentence;
                said.push_back(c);
            }
    }
    // And no check is of a sentence no longer said.
    for (const claim& c : claims)
        EXPECT_NE(std::find(said.begin(), said.end(), &c), said.end()) << "not said: " << c.sentence;
}

class rule_sentence : public testing::TestWithParam<claim> {};

TEST_P(rule_sentence, holds) { GetParam().check(); }

void PrintTo(const claim& c, std::ostream* out) { *out << (c.figure ? c.figure : "any") << ": " << c.sentence; }

INSTANTIATE_TEST_SUITE_P(rule_words, rule_sentence, testing::ValuesIn(claims),
                         [](const testing::TestParamInfo<claim>& info) { return std::to_string(info.index); });

class other_words_said : public testing::TestWithParam<said_words> {};

TEST_P(other_words_said, hold)
{
    EXPECT_STREQ(GetParam().said, GetParam().words);
    GetParam().check();
}

INSTANTIATE_TEST_SUITE_P(rule_words, other_words_said, testing::ValuesIn(other_words),
                         [](const testing::TestParamInfo<said_words>& info) { return info.param.name; });

// What the rules once said, and an input on which it is untrue: a check
// of the sentence as it was fails there, so none of them is said again.
TEST(rule_words, sentences_once_said_fail_on_an_input)
{
    // "less the "integer" and "float" functions, whose "int " and "float "
    // were counted as declarations too": an int function that is no int declaration.
    line_seen msg = seen("char answer, *msg = \"Print (y/n)? \";");
    EXPECT_EQ(msg.share.int_functions, 1);
    EXPECT_EQ(msg.share.int_declared, 0);
    // "Each "int " ... counts one when a "(" follows it": the second "int " is followed by one.
    EXPECT_EQ(seen("int a, int b(").share.int_functions, 1);
    // "Each "char " counts one": not inside another declaration.
    EXPECT_EQ(seen("int a, char b;").share.char_declared, 0);
    // "Nothing in a declaration counts here" of the float functions: the
    // keyword of a float declaration is the function.
    EXPECT_EQ(seen("float f(x);").share.float_functions, 1);
    // "at zero, they are perfectly closed": a closing bracket first.
    EXPECT_EQ(seen("}{").share.curly_balance, 0);
    // "A line of more than 999 bytes is read in pieces of 999 bytes, the
    // last shorter": 998 bytes and CR LF make 1000 in the file, one piece.
    EXPECT_EQ(read(std::string(998, 'a') + "\r\n").pieces.size(), 1u);
    // and 1998 bytes without a line end are two pieces of 999.
    file_read even = read(std::string(1998, 'a'));
    ASSERT_EQ(even.pieces.size(), 2u);
    EXPECT_EQ(even.pieces[1].bytes.size(), 999u);
    // "when its second character is a space": in UTF-8, "é = 1;" is kept.
    EXPECT_EQ(read("\xc3\xa9 = 1;\n").lines, 1);
    // "indent it with a tab instead of spaces": "i = 0;" has none.
    EXPECT_EQ(read("i = 0;\n").pieces[0].fate, piece_second_space);
}

}  // namespace
