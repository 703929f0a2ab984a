// The page's explanation: every piece of the input accounted for, and the
// shares of the lines adding up to each figure of the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "explain.h"
#include "stream_text.h"
#include "tally_text.h"

namespace {

struct piece_record {
    int fate, held;
    long long line, part;
    int echo;
    std::vector<int> brackets;  // { } ( ) [ ] of a dropped piece
    std::string text;
};

// Dropped pieces holding brackets of one kind.
struct holders_record {
    long long count = -1, opened = -1, closed = -1;
    std::vector<long long> at;
};

// Where a listed holder's record starts and where its text holds the kind.
struct marks_record {
    long long at;
    std::vector<int> positions;
};

// What the list of the figures says of one.
struct figure_record {
    std::size_t figure;
    int sort, bracket_kind, declaration, first_pass;
    std::vector<std::string> texts;  // its name, title, brackets, then its rule
};

struct report_line {
    std::string name;
    long long line_from, line_to, shown_from, shown_to;
};

using by_kind = std::map<int, std::vector<int>>;

struct explanation {
    std::vector<std::string> names;
    std::vector<piece_record> pieces;
    std::map<int, std::vector<int>> shares;  // by echo number
    std::map<int, by_kind> counted;          // by echo number
    std::map<int, by_kind> uncounted;        // by echo number
    // By echo number, then counter: the text [from, to) that changed it, and
    // how far each declaration reached.
    std::map<int, std::map<std::string, std::vector<std::pair<int, int>>>> matched, reached;
    std::map<int, std::pair<int, int>> scanned_end;  // by echo number: where, and why
    std::vector<int> total;
    std::map<std::string, std::vector<int>> coefficients;
    std::map<std::string, figure_record> facts;
    std::map<int, std::string> reasons;  // by fate
    std::map<int, std::string> keep;     // by fate: what would keep such a piece
    std::map<int, std::string> unseen;   // why a line is scanned short of its end, by why
    std::string window;                  // why lines past the window count only as lines
    long long unlisted = 0;
    long long split_lines = -1, split_accepted = -1;
    std::vector<long long> dropped;                      // by reason
    std::vector<long long> examined_at;                  // by echo number, from 1
    std::map<int, holders_record> holders;               // by kind
    std::map<int, std::vector<marks_record>> marks;      // by kind
    std::vector<report_line> report_lines;
    long long summary_at = -1;
    std::map<long long, std::size_t> piece_at;           // a piece's record, by where it starts
    long long first_summary_record = -1;
    std::string echo;  // the program's output: the echo, then the report

    int figure(const std::vector<int>& values, const std::string& name) const
    {
        for (std::size_t k = 0; k < names.size(); ++k)
            if (names[k] == name)
                return values[k];
        ADD_FAILURE() << "no figure " << name;
        return 0;
    }
};

template <typename number = int>
std::vector<number> numbers(std::istringstream& fields)
{
    std::vector<number> values;
    for (number value; fields >> value;)
        values.push_back(value);
    return values;
}

explanation explained(const std::string& input, unsigned long long listed_bytes = 1ull << 30)
{
    std::FILE* in = stream_of(input);
    std::FILE* echo = empty_stream();
    std::FILE* out = empty_stream();
    explain(in, echo, out, listed_bytes);
    std::fclose(in);
    std::string text = text_of(out);
    explanation e;
    e.echo = text_of(echo);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        std::string record = text.substr(at, end - at);
        long long record_at = static_cast<long long>(at);
        at = end + 1;
        if (record[0] != 'p' && e.first_summary_record < 0)
            e.first_summary_record = record_at;
        std::string head = record.substr(0, record.find('\t'));
        std::istringstream fields(head);
        std::string kind;
        fields >> kind;
        if (kind == "n") {
            for (std::string name; fields >> name;)
                e.names.push_back(name);
        } else if (kind == "p") {
            piece_record p;
            fields >> p.fate >> p.held >> p.line >> p.part >> p.echo;
            p.brackets = numbers(fields);
            p.text = record.substr(head.size() + 1);
            e.piece_at[record_at] = e.pieces.size();
            e.pieces.push_back(p);
        } else if (kind == "s") {
            int echo_number;
            fields >> echo_number;
            e.shares[echo_number] = numbers(fields);
        } else if (kind == "k" || kind == "u") {
            int echo_number, bracket_kind;
            fields >> echo_number >> bracket_kind;
            std::vector<int>& positions = (kind == "k" ? e.counted : e.uncounted)[echo_number][bracket_kind];
            EXPECT_TRUE(positions.empty()) << "twice: " << record;
            positions = numbers(fields);
            EXPECT_FALSE(positions.empty()) << "empty: " << record;
        } else if (kind == "m" || kind == "w") {
            int echo_number, counter;
            fields >> echo_number >> counter;
            auto& spans = (kind == "m" ? e.matched : e.reached)[echo_number][e.names.at(counter)];
            EXPECT_TRUE(spans.empty()) << "twice: " << record;
            std::vector<int> places = numbers(fields);
            EXPECT_TRUE(!places.empty() && places.size() % 2 == 0) << record;
            for (std::size_t i = 0; i + 1 < places.size(); i += 2)
                spans.emplace_back(places[i], places[i + 1]);
        } else if (kind == "e") {
            int echo_number;
            fields >> echo_number;
            EXPECT_EQ(e.scanned_end.count(echo_number), 0u) << "twice: " << record;
            fields >> e.scanned_end[echo_number].first >> e.scanned_end[echo_number].second;
        } else if (kind == "x") {
            fields >> e.unlisted;
        } else if (kind == "l") {
            fields >> e.split_lines >> e.split_accepted;
        } else if (kind == "d") {
            e.dropped = numbers<long long>(fields);
        } else if (kind == "a") {
            e.examined_at = numbers<long long>(fields);
        } else if (kind == "b") {
            int bracket_kind;
            fields >> bracket_kind;
            EXPECT_EQ(e.holders.count(bracket_kind), 0u) << "twice: " << record;
            holders_record& h = e.holders[bracket_kind];
            fields >> h.count >> h.opened >> h.closed;
            h.at = numbers<long long>(fields);
        } else if (kind == "h") {
            int bracket_kind;
            marks_record m;
            fields >> bracket_kind >> m.at;
            m.positions = numbers(fields);
            e.marks[bracket_kind].push_back(m);
        } else if (kind == "r") {
            report_line r;
            fields >> r.name >> r.line_from >> r.line_to >> r.shown_from >> r.shown_to;
            EXPECT_TRUE(fields.eof() && !fields.fail()) << record;
            e.report_lines.push_back(r);
        } else if (kind == "z") {
            fields >> e.summary_at;
        } else if (kind == "t") {
            e.total = numbers(fields);
        } else if (kind == "c") {
            std::size_t figure;
            fields >> figure;
            e.coefficients[e.names.at(figure)] = numbers(fields);
        } else if (kind == "f") {
            figure_record f;
            fields >> f.figure >> f.sort >> f.bracket_kind >> f.declaration >> f.first_pass;
            EXPECT_TRUE(fields.eof() && !fields.fail()) << record;
            for (std::size_t from = head.size(); from < record.size();) {
                std::size_t to = std::min(record.find('\t', from + 1), record.size());
                f.texts.push_back(record.substr(from + 1, to - from - 1));
                from = to;
            }
            e.facts[e.names.at(f.figure)] = f;
        } else if (kind == "q") {
            int fate;
            fields >> fate;
            std::string words = record.substr(head.size() + 1);
            std::size_t tab = words.find('\t');
            EXPECT_NE(tab, std::string::npos) << record;
            e.reasons[fate] = words.substr(0, tab);
            e.keep[fate] = words.substr(tab + 1);
        } else if (kind == "v") {
            int why;
            fields >> why;
            e.unseen[why] = record.substr(head.size() + 1);
        } else if (kind == "o") {
            EXPECT_EQ(head, "o") << record;
            e.window = record.substr(head.size() + 1);
        } else {
            ADD_FAILURE() << "unknown record: " << record;
        }
    }
    return e;
}

struct program_run {
    tally t;
    std::string echo;
    std::string report;
    std::vector<std::string> examined;  // the lines the scanner reads, by echo number from 1
};

// What the program itself finds: its reader, scanner and report on the whole input.
program_run run_program(const std::string& input)
{
    static s2 table[table_entries];
    for (s2& entry : table)
        entry = s2{};
    program_run run{};
    tally& t = run.t;
    std::FILE* in = stream_of(input);
    std::FILE* echo = empty_stream();
    read_lines(in, echo, table, &t.lines);
    std::fclose(in);
    run.echo = text_of(echo);
    chk_tally(table, &t);
    std::FILE* report = empty_stream();
    print_report(&t, report);
    run.report = text_of(report);
    for (int i = 0; i < std::min(t.lines, window_entries); ++i)
        run.examined.emplace_back(table[i].text, table[i].length);
    return run;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Where text holds an opener or a closer of kind.
std::vector<int> brackets_of(const std::string& text, int kind)
{
    std::vector<int> at;
    for (std::size_t j = 0; j < text.size(); ++j)
        if (text[j] == "{}()[]"[2 * kind] || text[j] == "{}()[]"[2 * kind + 1])
            at.push_back(static_cast<int>(j));
    return at;
}

// Every line of the report that shows a figure has its record, which says
// where the line is and which part of it is the figure.
void expect_report_lines(const explanation& e, const program_run& run,
                         const std::vector<std::pair<std::string, int>>& figures)
{
    const std::string& report = run.report;
    // The lines that show a figure are those under a heading, opened by a tab.
    std::vector<std::pair<long long, long long>> tabbed, said;
    for (std::size_t from = 0; from <= report.size();) {
        std::size_t to = std::min(report.find('\n', from), report.size());
        if (to > from && report[from] == '\t')
            tabbed.emplace_back(from, to);
        from = to + 1;
    }
    std::map<std::string, int> records;
    for (const report_line& r : e.report_lines) {
        said.emplace_back(r.line_from, r.line_to);
        ++records[r.name];
        auto figure = std::find_if(figures.begin(), figures.end(),
                                   [&](const auto& f) { return f.first == r.name; });
        ASSERT_NE(figure, figures.end()) << r.name;
        ASSERT_TRUE(0 < r.line_from && r.line_from <= r.shown_from && r.shown_from < r.shown_to &&
                    r.shown_to <= r.line_to &&
                    r.line_to <= static_cast<long long>(report.size()))
            << r.name;
        std::string line = report.substr(r.line_from, r.line_to - r.line_from);
        std::string shown = report.substr(r.shown_from, r.shown_to - r.shown_from);
        if (std::any_of(line.begin(), line.end(), is_digit)) {
            // A balance is printed as how many brackets are missing.
            int value = figure->second;
            bool balance = r.name.size() > 8 && r.name.compare(r.name.size() - 8, 8, "_balance") == 0;
            EXPECT_EQ(shown, std::to_string(balance && value < 0 ? -value : value)) << line;
            EXPECT_FALSE(is_digit(report[r.shown_from - 1]) || is_digit(report[r.shown_to])) << line;
        } else {
            std::size_t words_end = line.find_last_not_of(' ') + 1;
            EXPECT_EQ(shown, line.substr(1, words_end - 1)) << line;
        }
    }
    EXPECT_EQ(said, tabbed);
    // A count of functions or calls has a line when it is not 0; every
    // other figure but the raw declaration counts always has one.
    std::map<std::string, int> expected;
    for (const auto& [name, value] : figures) {
        bool counted_only = name == "float_declared" || name == "int_declared";
        bool when_used = name.find("_functions") != std::string::npos && name != "built_in_functions";
        when_used = when_used || name.find("_calls") != std::string::npos;
        if (!counted_only && (!when_used || value > 0))
            expected[name] = 1;
    }
    EXPECT_EQ(records, expected);
}

std::string with_lf(std::string text)
{
    for (std::size_t cr; (cr = text.find("\r\n")) != std::string::npos;)
        text.erase(cr, 1);
    return text;
}

void expect_accounted_for(const std::string& input)
{
    explanation e = explained(input);
    program_run run = run_program(input);
    const tally& t = run.t;
    EXPECT_EQ(e.echo, run.echo + run.report);
    ASSERT_EQ(e.names.size(), e.total.size());
    // The report's figures, as the program finds them.
    std::vector<std::pair<std::string, int>> figures;
    for (const named_counter& c : named_counters)
        figures.emplace_back(c.name, t.*c.counter);
    // The totals as the report's rules make them: puts and gets are not
    // built in; the functions' keywords were counted as declarations too.
    figures.insert(figures.end(),
                   {{"built_in_functions",
                     t.printf_calls + t.scanf_calls + t.fscanf_calls + t.fgets_calls + t.fputs_calls},
                    {"variables_used", t.char_declared + t.float_declared + t.int_declared -
                                           t.int_functions - t.float_functions},
                    {"float_variables", t.float_declared - t.float_functions},
                    {"int_variables", t.int_declared - t.int_functions}});
    for (const auto& [name, value] : figures) {
        EXPECT_EQ(e.figure(e.total, name), value) << name;
        int sum = 0;
        for (const auto& [echo_number, share] : e.shares)
            sum += e.figure(share, name);
        if (name != "lines") {  // lines past the examined ones count too
            EXPECT_EQ(sum, value) << name;
        }
    }
    expect_report_lines(e, run, figures);

    // Every byte of the input is in a piece, in order; the accepted ones are
    // numbered from 1; each dropped one shows its reason.
    std::string rebuilt;
    int accepted = 0;
    long long line = 1;
    for (const piece_record& p : e.pieces) {
        EXPECT_EQ(p.line, line);
        const std::string& s = p.text;
        // A line read in pieces numbers them from 1; one read whole has none.
        const piece_record* next = &p == &e.pieces.back() ? nullptr : &p + 1;
        bool ends_line = next ? next->part <= 1 : rebuilt.size() + s.size() < with_lf(input).size();
        EXPECT_EQ(next && next->part >= 2, !ends_line && next) << s;
        if (next && next->part >= 2) {
            EXPECT_EQ(next->part, p.part + 1) << s;
        }
        rebuilt += s + (ends_line ? "\n" : "");
        line += ends_line;
        char second = s.size() > 1 ? s[1] : (ends_line && s.size() == 1 ? '\n' : '\0');
        switch (p.fate) {
        case 0: EXPECT_EQ(p.echo, ++accepted); break;
        case 1: EXPECT_TRUE(s.empty() && ends_line) << s; break;
        case 2: EXPECT_EQ(second, ' ') << s; break;
        case 3: EXPECT_EQ(s.substr(0, 2), "//"); break;
        default: ADD_FAILURE() << "fate " << p.fate;
        }
        if (p.fate != 0) {
            std::string held;
            for (std::size_t k = 0; k < 6; ++k)
                held += std::to_string(std::count(s.begin(), s.end(), "{}()[]"[k]));
            std::string said;
            for (int count : p.brackets)
                said += std::to_string(count);
            EXPECT_EQ(said, held) << s;
            EXPECT_EQ(p.held, held != "000000") << s;
        }
    }
    EXPECT_EQ(rebuilt, with_lf(input));
    EXPECT_EQ(e.split_lines, std::count_if(e.pieces.begin(), e.pieces.end(),
                                           [](const piece_record& p) { return p.part == 1; }));
    EXPECT_EQ(e.split_accepted, std::count_if(e.pieces.begin(), e.pieces.end(),
                                              [](const piece_record& p) { return p.part >= 1 && p.fate == 0; }));

    // The summary says where to find what it sums up.
    EXPECT_EQ(e.summary_at, e.first_summary_record);
    ASSERT_EQ(e.examined_at.size(), e.shares.size());
    for (std::size_t k = 0; k < e.examined_at.size(); ++k) {
        ASSERT_EQ(e.piece_at.count(e.examined_at[k]), 1u);
        EXPECT_EQ(e.pieces[e.piece_at[e.examined_at[k]]].echo, static_cast<int>(k + 1));
    }
    ASSERT_EQ(e.dropped.size(), 3u);
    for (int fate = 1; fate <= 3; ++fate)
        EXPECT_EQ(e.dropped[fate - 1], std::count_if(e.pieces.begin(), e.pieces.end(),
                                                     [&](const piece_record& p) { return p.fate == fate; }));
    // The dropped pieces holding each kind of bracket, how many brackets
    // they hold, and where the first 1000 are and hold them.
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<long long> holding;
        long long opened = 0, closed = 0;
        for (const auto& [where, index] : e.piece_at) {
            const piece_record& p = e.pieces[index];
            if (p.fate != 0 && (p.brackets[2 * kind] || p.brackets[2 * kind + 1]))
                holding.push_back(where);
            if (p.fate != 0) {
                opened += p.brackets[2 * kind];
                closed += p.brackets[2 * kind + 1];
            }
        }
        ASSERT_EQ(e.holders.count(kind), 1u) << kind;
        const holders_record& said = e.holders.at(kind);
        EXPECT_EQ(said.count, static_cast<long long>(holding.size()));
        EXPECT_EQ(said.opened, opened);
        EXPECT_EQ(said.closed, closed);
        // The first 1000, as far as their places of the kind fit 65,536.
        std::size_t listed = 0;
        for (long long places = 0; listed < holding.size() && listed < 1000; ++listed) {
            const piece_record& p = e.pieces[e.piece_at[holding[listed]]];
            places += p.brackets[2 * kind] + p.brackets[2 * kind + 1];
            if (places > 65536)
                break;
        }
        holding.resize(listed);
        EXPECT_EQ(said.at, holding);
        const std::vector<marks_record> none;
        const std::vector<marks_record>& marks = e.marks.count(kind) ? e.marks.at(kind) : none;
        ASSERT_EQ(marks.size(), holding.size()) << kind;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            EXPECT_EQ(marks[i].at, holding[i]);
            EXPECT_EQ(marks[i].positions, brackets_of(e.pieces[e.piece_at.at(holding[i])].text, kind));
        }
    }
    EXPECT_EQ(e.marks.size(), static_cast<std::size_t>(std::count_if(
        e.holders.begin(), e.holders.end(), [](const auto& h) { return !h.second.at.empty(); })));

    // Each examined line's brackets of each kind, counted or passed over,
    // the counted ones making its share of the balance.
    for (const auto& [echo_number, kinds] : e.counted)
        EXPECT_TRUE(echo_number >= 1 && echo_number <= static_cast<int>(run.examined.size())) << echo_number;
    for (const auto& [echo_number, kinds] : e.uncounted)
        EXPECT_TRUE(echo_number >= 1 && echo_number <= static_cast<int>(run.examined.size())) << echo_number;
    for (std::size_t i = 0; i < run.examined.size() && i < e.examined_at.size(); ++i) {
        int echo_number = static_cast<int>(i + 1);
        const std::string& text = run.examined[i];
        const std::string& record_text = e.pieces[e.piece_at[e.examined_at[i]]].text;
        // The scanned text is the piece's up to where it ends, a "//" cut to a '\n'.
        auto end = e.scanned_end.find(echo_number);
        if (end != e.scanned_end.end()) {
            auto [at, why] = end->second;
            EXPECT_EQ(text, record_text.substr(0, at) + (why == 0 ? "\n" : "")) << echo_number;
            EXPECT_EQ(record_text.substr(at, why == 0 ? 2 : 1), why == 0 ? "//" : std::string(1, '\0'));
        } else {
            EXPECT_EQ(text.substr(0, record_text.size()), record_text) << echo_number;
            EXPECT_LE(text.size(), record_text.size() + 1) << echo_number;
        }
        for (const auto& by_counter : {e.matched, e.reached})
            if (by_counter.count(echo_number))
                for (const auto& [name, places] : by_counter.at(echo_number))
                    for (auto [from, to] : places) {
                        EXPECT_TRUE(0 <= from && from < to && to <= static_cast<int>(text.size())) << name;
                    }
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(testing::Message() << "line " << echo_number << " kind " << kind);
            std::vector<int> counted = e.counted[echo_number][kind];
            std::vector<int> passed = e.uncounted[echo_number][kind];
            std::vector<int> both = counted;
            both.insert(both.end(), passed.begin(), passed.end());
            std::sort(both.begin(), both.end());
            EXPECT_EQ(both, brackets_of(text, kind));
            int balance = 0;
            for (int at : both) {
                EXPECT_EQ(record_text.at(at), text[at]);
                if (std::find(counted.begin(), counted.end(), at) != counted.end())
                    balance += text[at] == "{}()[]"[2 * kind] ? 1 : -1;
            }
            const char* const balances[] = {"curly_balance", "curve_balance", "long_balance"};
            EXPECT_EQ(balance, e.figure(e.shares[echo_number], balances[kind]));
        }
    }
    EXPECT_EQ(accepted, t.lines);
    EXPECT_EQ(static_cast<int>(e.shares.size()), std::min(t.lines, window_entries));
}

std::string file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(explain, accounts_for_the_example_and_the_fixtures)
{
    for (const char* name : {"small_program.c", "every_counter.c"})
        expect_accounted_for(file(std::string(FIXTURES_DIR) + "/" + name));
    expect_accounted_for(file(EXAMPLES_DIR "/test program1.cpp"));
}

class explain_edges : public testing::TestWithParam<std::string> {};

TEST_P(explain_edges, accounts_for_every_piece)
{
    expect_accounted_for(GetParam());
}

INSTANTIATE_TEST_SUITE_P(inputs, explain_edges, testing::Values(
    std::string(), "no final newline", "a\r\nb\r\n\r\n", std::string("ab\0cd\nint\0 y;\n", 15),
    "\n\n\n", " \n", "x\n", "  int a;\n", std::string(998, 'a') + "\n",
    std::string(999, 'a') + "\n", std::string(1000, 'a') + " (\n",
    std::string(2500, '(') + "\n// x\n"));

TEST(explain, accounts_for_generated_inputs)
{
    const char* const parts[] = {"int ", "float ", "char ", "void ", "printf(", "fscanf(",
                                 "gets(", "puts(", "{", "}", "(", ")", "[", "]", ";", ",",
                                 "//", " ", "x", "\n", "\r\n", "\"", "  "};
    std::mt19937 random(2026);
    for (int run = 0; run < 3000; ++run) {
        std::string input;
        int length = static_cast<int>(random() % 60);
        for (int k = 0; k < length; ++k)
            input += parts[random() % std::size(parts)];
        SCOPED_TRACE(input);
        expect_accounted_for(input);
    }
}

struct hand_case {
    const char* line;
    std::map<std::string, int> share;  // the figures it changes; all others 0
    by_kind counted;                   // where its brackets are, by kind
    by_kind uncounted;
};

// Named by its line, so that each case has a name of its own in every build.
void PrintTo(const hand_case& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.line)); }

class explain_lines : public testing::TestWithParam<hand_case> {};

// Worked out by hand from the matching rules.
TEST_P(explain_lines, share_of_one_line)
{
    explanation e = explained(GetParam().line);
    ASSERT_EQ(e.shares.count(1), 1u);
    for (const std::string& name : e.names) {
        auto expected = GetParam().share.find(name);
        EXPECT_EQ(e.figure(e.shares[1], name), expected == GetParam().share.end() ? 0 : expected->second)
            << name;
    }
    EXPECT_EQ(e.counted[1], GetParam().counted);
    EXPECT_EQ(e.uncounted[1], GetParam().uncounted);
}

INSTANTIATE_TEST_SUITE_P(hand_made, explain_lines, testing::Values(
    // The declaration hides the prototype's brackets; the second pass finds its '('.
    hand_case{"int f(int a);\n", {{"lines", 1}, {"int_declared", 1}, {"int_functions", 1}}, {},
              {{1, {5, 11}}}},
    // The call in a declaration is not counted, its comma is.
    hand_case{"int n = scanf(\"%d\", &x);\n",
              {{"lines", 1}, {"int_declared", 2}, {"int_functions", 1}, {"variables_used", 1},
               {"int_variables", 1}}, {}, {{1, {13, 22}}}},
    hand_case{"fscanf(f, \"%d\", &x);\n",
              {{"lines", 1}, {"fscanf_calls", 1}, {"scanf_calls", 1}, {"built_in_functions", 2}},
              {{1, {6, 18}}}, {}},
    hand_case{"puts(\"{[(\");\n",
              {{"lines", 1}, {"puts_calls", 1}, {"curly_balance", 1}, {"curve_balance", 1},
               {"long_balance", 1}}, {{0, {6}}, {1, {4, 8, 10}}, {2, {7}}}, {}},
    hand_case{"}]);\n", {{"lines", 1}, {"curly_balance", -1}, {"curve_balance", -1}, {"long_balance", -1}},
              {{0, {0}}, {1, {2}}, {2, {1}}}, {}},
    // The reader cuts at the first "//", in quotes or not: the ')' behind it is not the line's.
    hand_case{"printf(\"//\");\n",
              {{"lines", 1}, {"printf_calls", 1}, {"built_in_functions", 1}, {"curve_balance", 1}},
              {{1, {6}}}, {}},
    hand_case{"float g(void) {\n",
              {{"lines", 1}, {"float_functions", 1}, {"float_declared", 1}}, {},
              {{0, {14}}, {1, {7, 12}}}},
    // Two commas, three ints; the declaration runs to its ';'.
    hand_case{"int a[3] = {1, 2, 3};\n",
              {{"lines", 1}, {"int_declared", 3}, {"variables_used", 3}, {"int_variables", 3}}, {},
              {{0, {11, 19}}, {2, {5, 7}}}},
    // Counted up to the declaration, passed over in it.
    hand_case{"f(x); int g(y);\n", {{"lines", 1}, {"int_declared", 1}, {"int_functions", 1}},
              {{1, {1, 3}}}, {{1, {11, 13}}}},
    hand_case{"a[i] = b(c); char s[2] = {1};\n",
              {{"lines", 1}, {"char_declared", 1}, {"variables_used", 1}},
              {{1, {8, 10}}, {2, {1, 3}}}, {{0, {25, 27}}, {2, {19, 21}}}},
    // Only long brackets are passed over; then only a closer.
    hand_case{"char s[8];\n", {{"lines", 1}, {"char_declared", 1}, {"variables_used", 1}}, {}, {{2, {6, 8}}}},
    hand_case{"char c = ')';\n", {{"lines", 1}, {"char_declared", 1}, {"variables_used", 1}}, {}, {{1, {10}}}},
    // An opener passed over and a closer counted: the balances of the two cancel out.
    hand_case{"int a = (1; b);\n",
              {{"lines", 1}, {"int_declared", 1}, {"int_functions", 1}, {"curve_balance", -1}},
              {{1, {13}}}, {{1, {8}}}}));

using spans = std::vector<std::pair<int, int>>;
struct match_case {
    std::string line;
    std::map<std::string, spans> matched;  // by counter: the text that changed it
    std::map<std::string, spans> reached;  // by counter: each declaration's reach
    std::map<int, std::pair<int, int>> scanned_end;
};

void PrintTo(const match_case& c, std::ostream* os) { *os << testing::PrintToString(c.line); }

class explain_matches : public testing::TestWithParam<match_case> {};

// Worked out by hand from the matching rules, a place counted from 0.
TEST_P(explain_matches, the_text_that_changed_each_counter)
{
    explanation e = explained(GetParam().line);
    EXPECT_EQ(e.matched[1], GetParam().matched);
    EXPECT_EQ(e.reached[1], GetParam().reached);
    EXPECT_EQ(e.scanned_end, GetParam().scanned_end);
}

INSTANTIATE_TEST_SUITE_P(hand_made, explain_matches, testing::Values(
    // The keyword and two commas, up to the ';' at 20.
    match_case{"int a[3] = {1, 2, 3};\n", {{"int_declared", {{0, 4}, {13, 14}, {16, 17}}}},
               {{"int_declared", {{0, 20}}}}, {}},
    // No ';': the declaration reaches the line's end, its '\n' at 37 included.
    match_case{"float average(float total, int count)\n",
               {{"float_functions", {{0, 6}, {13, 14}}}, {"float_declared", {{0, 6}, {25, 26}}}},
               {{"float_declared", {{0, 38}}}}, {}},
    match_case{"if (fscanf(in, \"%d\", &m) == 1)\n", {{"fscanf_calls", {{4, 11}}}, {"scanf_calls", {{5, 11}}}},
               {}, {}},
    match_case{"fgets(s, 9, in); fputs(s, out);\n",
               {{"fgets_calls", {{0, 6}}}, {"gets_calls", {{1, 6}}}, {"fputs_calls", {{17, 23}}},
                {"puts_calls", {{18, 23}}}}, {}, {}},
    match_case{"int main() {\n", {{"int_declared", {{0, 4}}}, {"int_functions", {{0, 4}, {8, 9}}}},
               {{"int_declared", {{0, 13}}}}, {}},
    // Both "void " find the line's first '('.
    match_case{"void f(void *p)\n", {{"void_functions", {{0, 5}, {6, 7}, {7, 12}}}}, {}, {}},
    // The second "int " lies before the '(' that the first one counted.
    match_case{"int a, int b(\n", {{"int_declared", {{0, 4}, {5, 6}}}, {"int_functions", {{0, 4}, {12, 13}}}},
               {{"int_declared", {{0, 14}}}}, {}},
    match_case{"char *s = \"int (\";\n",
               {{"char_declared", {{0, 5}}}, {"int_functions", {{11, 15}, {15, 16}}}},
               {{"char_declared", {{0, 17}}}}, {}},
    // What the reader cut is not scanned: from the "//" at 5, or the NUL at 8.
    match_case{"x=1; // int y;\n", {}, {}, {{1, {5, 0}}}},
    match_case{std::string("puts(a);\0 printf(b);\n", 21), {{"puts_calls", {{0, 5}}}}, {}, {{1, {8, 1}}}}));

TEST(explain, a_declaration_passes_over_its_brackets_and_the_next_line_counts_its_own)
{
    const std::string input = "int a[3] = {1, 2, 3};\nf(x);\n";
    expect_accounted_for(input);
    explanation e = explained(input);
    EXPECT_EQ(e.counted.count(1), 0u);
    EXPECT_EQ(e.uncounted[1], (by_kind{{0, {11, 19}}, {2, {5, 7}}}));
    EXPECT_EQ(e.counted[2], (by_kind{{1, {1, 3}}}));
    EXPECT_EQ(e.uncounted.count(2), 0u);
    for (const char* balance : {"curly_balance", "curve_balance", "long_balance"})
        EXPECT_EQ(e.figure(e.total, balance), 0) << balance;

    // The report: a heading of 3 + 38 + 1 + 41 bytes, then "\n\t" and the
    // lines' label, 21 bytes, two tabs and eight spaces before its 2; the
    // built-in total's line is a tab, 32 bytes and a tab before its 0; the
    // variables' a tab, 30 bytes and two tabs before its 3. The functions'
    // heading is 2 + 50 + 1 + 53 bytes, with no line under it, the brackets'
    // 2 + 49 + 1 + 52, and the curly line's words 35 bytes behind a tab.
    std::vector<std::string> names;
    for (const report_line& r : e.report_lines)
        names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"lines", "built_in_functions", "variables_used", "curly_balance",
                                               "curve_balance", "long_balance", "float_variables",
                                               "int_variables", "char_declared"}));
    ASSERT_GE(e.report_lines.size(), 4u);
    const long long expected[4][4] = {
        {84, 117, 116, 117}, {118, 153, 152, 153}, {154, 188, 187, 188}, {399, 435, 400, 435}};
    for (int i = 0; i < 4; ++i) {
        const report_line& r = e.report_lines[i];
        EXPECT_EQ((std::vector<long long>{r.line_from, r.line_to, r.shown_from, r.shown_to}),
                  std::vector<long long>(expected[i], expected[i] + 4))
            << r.name;
    }
}

TEST(explain, a_dropped_line_holding_two_kinds_is_listed_for_each)
{
    // "x;" has a record of 23 bytes of fields, a tab, its 2 bytes and a
    // newline; the dropped line's starts at 27.
    explanation e = explained("x;\n  a[f(x)];\n");
    EXPECT_EQ(e.holders[0].count, 0);
    EXPECT_EQ(e.holders[0].opened + e.holders[0].closed, 0);
    EXPECT_TRUE(e.holders[0].at.empty());
    for (int kind : {1, 2}) {
        EXPECT_EQ(e.holders[kind].count, 1) << kind;
        EXPECT_EQ(e.holders[kind].opened, 1) << kind;
        EXPECT_EQ(e.holders[kind].closed, 1) << kind;
        EXPECT_EQ(e.holders[kind].at, (std::vector<long long>{27})) << kind;
        ASSERT_EQ(e.marks[kind].size(), 1u) << kind;
        EXPECT_EQ(e.marks[kind][0].at, 27) << kind;
    }
    EXPECT_EQ(e.marks[1][0].positions, (std::vector<int>{5, 7}));
    EXPECT_EQ(e.marks[2][0].positions, (std::vector<int>{3, 8}));
    EXPECT_EQ(e.marks.count(0), 0u);
}

TEST(explain, holders_past_the_budget_are_counted_and_not_listed)
{
    // The first piece is listed, as the budget is not yet passed; the
    // other two are only counted.
    explanation e = explained("  {\n  {\n  (\n", 0);
    ASSERT_EQ(e.pieces.size(), 1u);
    EXPECT_EQ(e.unlisted, 2);
    EXPECT_EQ(e.holders[0].count, 2);
    EXPECT_EQ(e.holders[0].opened, 2);
    EXPECT_EQ(e.holders[0].closed, 0);
    EXPECT_EQ(e.holders[0].at, (std::vector<long long>{0}));
    EXPECT_EQ(e.holders[1].count, 1);
    EXPECT_EQ(e.holders[1].opened, 1);
    EXPECT_EQ(e.holders[1].closed, 0);
    EXPECT_TRUE(e.holders[1].at.empty());
    EXPECT_EQ(e.holders[2].count, 0);
    ASSERT_EQ(e.marks[0].size(), 1u);
    EXPECT_EQ(e.marks[0][0].at, 0);
    EXPECT_EQ(e.marks[0][0].positions, (std::vector<int>{2}));
    EXPECT_EQ(e.marks.count(1), 0u);
}

TEST(explain, lists_the_first_1000_holders_of_a_kind)
{
    std::string input;
    for (int k = 0; k < 1500; ++k)
        input += "  {}\n";
    input += "  [\n";
    expect_accounted_for(input);
    explanation e = explained(input);
    EXPECT_EQ(e.holders[0].count, 1500);
    EXPECT_EQ(e.holders[0].opened, 1500);
    EXPECT_EQ(e.holders[0].closed, 1500);
    ASSERT_EQ(e.holders[0].at.size(), 1000u);
    ASSERT_EQ(e.marks[0].size(), 1000u);
    EXPECT_EQ(e.marks[0].back().at, e.holders[0].at.back());
    EXPECT_EQ(e.marks[0].back().positions, (std::vector<int>{2, 3}));
    // The one long bracket, after them all, is the first of its kind.
    EXPECT_EQ(e.holders[2].count, 1);
    ASSERT_EQ(e.marks[2].size(), 1u);
    EXPECT_EQ(e.marks[2][0].positions, (std::vector<int>{2}));
    EXPECT_EQ(e.pieces[e.piece_at[e.marks[2][0].at]].line, 1501);
}

TEST(explain, lists_1000_of_1001_holders_and_counts_the_last)
{
    // The 1,001st holder is the first that the list has no room for.
    std::string input;
    for (int k = 0; k < 1001; ++k)
        input += "  (\n";
    explanation e = explained(input);
    EXPECT_EQ(e.holders[1].count, 1001);
    EXPECT_EQ(e.holders[1].opened, 1001);
    ASSERT_EQ(e.holders[1].at.size(), 1000u);
    ASSERT_EQ(e.marks[1].size(), 1000u);
    // Each record is "p 2 1 K 0 0 0 0 1 0 0 0", a tab, "  (" and a newline:
    // 28 bytes for lines 1 to 9, 29 from line 10, 30 from line 100.
    EXPECT_EQ(e.holders[1].at.back(), 9 * 28 + 90 * 29 + 900 * 30);
    EXPECT_EQ(e.pieces[e.piece_at.at(e.holders[1].at.back())].line, 1000);
    EXPECT_EQ(e.marks[1].back().positions, (std::vector<int>{2}));
}

TEST(explain, lists_holders_only_while_their_places_fit)
{
    // 100 dropped lines of two spaces and 996 "(": 65 of them hold 64,740
    // places, a 66th would pass 65,536. A later line with one "(" is
    // counted, not listed.
    std::string input;
    for (int k = 0; k < 100; ++k)
        input += "  " + std::string(996, '(') + "\n";
    input += "  (\n";
    expect_accounted_for(input);
    explanation e = explained(input);
    EXPECT_EQ(e.holders[1].count, 101);
    EXPECT_EQ(e.holders[1].opened, 100 * 996 + 1);
    EXPECT_EQ(e.holders[1].at.size(), 65u);
    EXPECT_EQ(e.marks[1].size(), 65u);
}

TEST(explain, lists_a_holder_whose_places_fill_the_pool_exactly)
{
    // 65 dropped lines of 996 "(" hold 64,740 places; a 66th of 796 brings
    // them to 65,536, which fit. A last line of one more is counted only.
    std::string input;
    for (int k = 0; k < 65; ++k)
        input += "  " + std::string(996, '(') + "\n";
    input += "  " + std::string(796, '(') + "\n  (\n";
    explanation e = explained(input);
    EXPECT_EQ(e.holders[1].count, 67);
    EXPECT_EQ(e.holders[1].at.size(), 66u);
    ASSERT_EQ(e.marks[1].size(), 66u);
    EXPECT_EQ(e.marks[1].back().positions.size(), 796u);
}

TEST(explain, says_what_each_figure_is_made_of_and_why_pieces_are_dropped)
{
    explanation e = explained("x;\n");
    EXPECT_EQ(e.names, (std::vector<std::string>{
                           "lines", "built_in_functions", "variables_used", "void_functions", "int_functions",
                           "float_functions", "printf_calls", "scanf_calls", "fscanf_calls", "fgets_calls",
                           "fputs_calls", "puts_calls", "gets_calls", "curly_balance", "curve_balance",
                           "long_balance", "float_variables", "int_variables", "char_declared",
                           "float_declared", "int_declared"}));
    // The totals' parts, by the report's rules: places in the names, each
    // added (1) or taken off (-1).
    std::map<std::string, std::vector<int>> parts = {
        {"built_in_functions", {6, 1, 7, 1, 8, 1, 9, 1, 10, 1}},
        {"variables_used", {19, 1, 20, 1, 18, 1, 4, -1, 5, -1}},
        {"float_variables", {19, 1, 5, -1}},
        {"int_variables", {20, 1, 4, -1}},
    };
    EXPECT_EQ(e.coefficients, parts);
    ASSERT_EQ(e.facts.size(), e.names.size());
    const figure_record& curve = e.facts.at("curve_balance");
    EXPECT_EQ(curve.bracket_kind, 1);
    ASSERT_GE(curve.texts.size(), 4u);
    EXPECT_EQ(curve.texts[0], "curve brackets");
    EXPECT_EQ(curve.texts[2], "()");
    EXPECT_EQ(e.facts.at("curly_balance").texts[2], "{}");
    EXPECT_EQ(e.facts.at("scanf_calls").texts[0], "Total number of \"scanf\" function");
    EXPECT_EQ(e.facts.at("printf_calls").bracket_kind, -1);
    // The report shows the two declaration counts only within its totals.
    for (const char* hidden : {"float_declared", "int_declared"}) {
        EXPECT_EQ(e.facts.at(hidden).texts.at(0), "") << hidden;
        EXPECT_EQ(e.facts.at(hidden).declaration, 1) << hidden;
    }
    EXPECT_EQ(e.facts.at("char_declared").declaration, 1);
    EXPECT_EQ(e.facts.at("int_functions").declaration, 0);
    // Declarations hide text from the first walk, not from the lines or
    // the second walk's "int " functions.
    for (const auto& [name, f] : e.facts)
        EXPECT_EQ(f.first_pass, name != "lines" && name != "int_functions") << name;
    EXPECT_EQ(e.reasons, (std::map<int, std::string>{
                             {1, "an empty line"}, {2, "its second character is a space"}, {3, "it starts with //"}}));
    // Only a line whose second character is a space is kept by another start.
    EXPECT_EQ(e.keep, (std::map<int, std::string>{
                          {1, ""}, {2, "start it with a tab, in place of any spaces before its text"}, {3, ""}}));
    EXPECT_EQ(e.unseen, (std::map<int, std::string>{{0, "the program ends a line at its first \"//\""},
                                                    {1, "the program takes a line only up to its first NUL byte"}}));
    EXPECT_EQ(e.window, "Only the first 500 accepted lines are looked at for this figure; later ones count only as lines.");
    // The lines figure's rule is the reader's.
    ASSERT_GE(e.facts.at("lines").texts.size(), 4u);
    EXPECT_EQ(e.facts.at("lines").texts[3].rfind("Each accepted line counts one.", 0), 0u);
}

TEST(explain, a_long_line_is_its_pieces_and_the_501st_line_is_not_examined)
{
    explanation e = explained(std::string(1000, 'a') + "\n" + std::string(499, 'b') + std::string(499, '\n') +
                              "printf(x);\n");
    // 1000 bytes and a '\n': a piece of 999 and one of "a\n", both accepted, both line 1.
    ASSERT_GE(e.pieces.size(), 2u);
    EXPECT_EQ(e.pieces[0].text, std::string(999, 'a'));
    EXPECT_EQ(e.pieces[0].part, 1);
    EXPECT_EQ(e.pieces[1].text, "a");
    EXPECT_EQ(e.pieces[1].line, 1);
    EXPECT_EQ(e.pieces[1].part, 2);
    EXPECT_EQ(e.pieces[1].echo, 2);
    EXPECT_EQ(e.pieces[2].part, 0);
    // One line in pieces, two of them accepted: 4 lines, of which 2 read whole.
    EXPECT_EQ(e.split_lines, 1);
    EXPECT_EQ(e.split_accepted, 2);
    EXPECT_EQ(e.figure(e.total, "lines"), 4);
    // Then "b...b\n" and 498 empty lines, dropped, then the printf line.
    EXPECT_EQ(e.pieces[3].fate, 1);
    const piece_record& last = e.pieces.back();
    EXPECT_EQ(last.text, "printf(x);");
    EXPECT_EQ(last.line, 501);
    EXPECT_EQ(last.echo, 4);
    EXPECT_EQ(e.figure(e.total, "printf_calls"), 1);

    std::string many;
    for (int k = 0; k < 500; ++k)
        many += "x;\n";
    explanation past = explained(many + "printf(y);\n");
    EXPECT_EQ(past.pieces.back().echo, 501);
    EXPECT_EQ(past.shares.count(501), 0u);
    EXPECT_EQ(past.figure(past.total, "printf_calls"), 0);
    EXPECT_EQ(past.figure(past.total, "lines"), 501);
}

TEST(explain, past_its_budget_lists_only_the_examined_pieces)
{
    explanation e = explained(std::string(100, '\n') + "printf(x);\n", 50);
    // An empty line's record is 25 bytes: the fourth would start past 50.
    ASSERT_EQ(e.pieces.size(), 4u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(e.pieces[k].fate, 1);
    EXPECT_EQ(e.unlisted, 97);
    EXPECT_EQ(e.pieces[3].text, "printf(x);");
    EXPECT_EQ(e.pieces[3].line, 101);
    EXPECT_EQ(e.pieces[3].echo, 1);
    EXPECT_EQ(e.figure(e.shares[1], "printf_calls"), 1);
}

#if defined(__GLIBC__) && defined(__OPTIMIZE__) && !defined(CFACTS_EMULATED)
// A stream of count newlines, then tail, made as it is read: 2 GiB of
// newlines need no file.
struct newlines_then {
    unsigned long long count;
    std::string tail;
    std::size_t tail_at;
};

ssize_t read_newlines(void* cookie, char* buffer, std::size_t size)
{
    newlines_then* s = static_cast<newlines_then*>(cookie);
    std::size_t given = 0;
    if (s->count > 0) {
        given = static_cast<std::size_t>(std::min<unsigned long long>(s->count, size));
        std::memset(buffer, '\n', given);
        s->count -= given;
    } else {
        given = std::min(size, s->tail.size() - s->tail_at);
        std::memcpy(buffer, s->tail.data() + s->tail_at, given);
        s->tail_at += given;
    }
    return static_cast<ssize_t>(given);
}

TEST(explain, numbers_lines_past_the_largest_int)
{
    // 2^31 empty lines, then one more: its line is 2^31 + 1, past what an
    // int holds, though only one line is accepted.
    newlines_then source{1ull << 31, "x;\n", 0};
    std::FILE* in = fopencookie(&source, "r", {read_newlines, nullptr, nullptr, nullptr});
    ASSERT_TRUE(in);
    std::FILE* echo = empty_stream();
    std::FILE* out = empty_stream();
    explain(in, echo, out, 0);
    std::fclose(in);
    std::fclose(echo);
    std::string text = text_of(out);
    EXPECT_NE(text.find("\np 0 0 2147483649 0 1 0 0 0 0 0 0\tx;\n"), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find("\nd 2147483648 0 0\n"), std::string::npos);
}
#else
TEST(explain, numbers_lines_past_the_largest_int)
{
    GTEST_SKIP() << "2^31 lines take minutes unoptimised or emulated, and need glibc's fopencookie";
}
#endif
