// The page's explanation: every piece of the input accounted for, and the
// shares of the lines adding up to each figure of the report.
#include <gtest/gtest.h>

#include <algorithm>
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
    int fate, held, line, part, echo;
    std::vector<int> brackets;  // { } ( ) [ ] of a dropped piece
    std::string text;
};

struct explanation {
    std::vector<std::string> names;
    std::vector<piece_record> pieces;
    std::map<int, std::vector<int>> shares;     // by echo number
    std::map<int, std::vector<int>> uncounted;  // by echo number
    std::vector<int> total;
    std::map<std::string, std::vector<int>> coefficients;
    long long unlisted = 0;
    std::vector<long long> dropped;                      // by reason
    std::vector<long long> examined_at;                  // by echo number, from 1
    std::map<int, std::vector<long long>> holders;      // by kind: the count, then where
    long long summary_at = -1;
    std::map<long long, std::size_t> piece_at;           // a piece's record, by where it starts
    long long first_summary_record = -1;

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
    std::fclose(echo);
    std::string text = text_of(out);
    explanation e;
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
        } else if (kind == "s" || kind == "u") {
            int echo_number;
            fields >> echo_number;
            (kind == "s" ? e.shares : e.uncounted)[echo_number] = numbers(fields);
        } else if (kind == "x") {
            fields >> e.unlisted;
        } else if (kind == "d") {
            e.dropped = numbers<long long>(fields);
        } else if (kind == "a") {
            e.examined_at = numbers<long long>(fields);
        } else if (kind == "b") {
            int bracket_kind;
            fields >> bracket_kind;
            e.holders[bracket_kind] = numbers<long long>(fields);
        } else if (kind == "z") {
            fields >> e.summary_at;
        } else if (kind == "t") {
            e.total = numbers(fields);
        } else if (kind == "c") {
            std::string name;
            fields >> name;
            e.coefficients[name] = numbers(fields);
        } else {
            ADD_FAILURE() << "unknown record: " << record;
        }
    }
    return e;
}

// What the program itself finds: its reader and scanner on the whole input.
tally program_tally(const std::string& input)
{
    static s2 table[table_entries];
    for (s2& entry : table)
        entry = s2{};
    tally t{};
    std::FILE* in = stream_of(input);
    std::FILE* echo = empty_stream();
    read_lines(in, echo, table, &t.lines);
    std::fclose(in);
    std::fclose(echo);
    chk(table, &t.int_functions, &t.curve_balance, &t.printf_calls, &t.scanf_calls,
        &t.fputs_calls, &t.fgets_calls, &t.float_functions, &t.fscanf_calls, &t.curly_balance,
        &t.long_balance, &t.float_declared, &t.int_declared, &t.char_declared, &t.puts_calls,
        &t.gets_calls, &t.void_functions);
    return t;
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
    tally t = program_tally(input);
    ASSERT_EQ(e.names.size(), e.total.size());
    // The report's figures, as the program finds them.
    std::vector<std::pair<std::string, int>> figures;
    for (const named_counter& c : named_counters)
        figures.emplace_back(c.name, t.*c.counter);
    figures.insert(figures.end(), {{"built_in_functions", built_in_functions(&t)},
                                   {"variables_used", variables_used(&t)},
                                   {"float_variables", float_variables(&t)},
                                   {"int_variables", int_variables(&t)}});
    for (const auto& [name, value] : figures) {
        EXPECT_EQ(e.figure(e.total, name), value) << name;
        int sum = 0;
        for (const auto& [echo_number, share] : e.shares)
            sum += e.figure(share, name);
        if (name != "lines") {  // lines past the examined ones count too
            EXPECT_EQ(sum, value) << name;
        }
    }

    // Every byte of the input is in a piece, in order; the accepted ones are
    // numbered from 1; each dropped one shows its reason.
    std::string rebuilt;
    int accepted = 0;
    int line = 1;
    for (const piece_record& p : e.pieces) {
        EXPECT_EQ(p.line, line);
        const std::string& s = p.text;
        bool ends_line = &p == &e.pieces.back() ? rebuilt.size() + s.size() < with_lf(input).size()
                                                : e.pieces[&p - &e.pieces[0] + 1].part == 0;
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
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<long long> holding;
        for (const auto& [where, index] : e.piece_at) {
            const piece_record& p = e.pieces[index];
            if (p.fate != 0 && (p.brackets[2 * kind] || p.brackets[2 * kind + 1]))
                holding.push_back(where);
        }
        std::vector<long long> said = e.holders[kind];
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said[0], static_cast<long long>(holding.size()));
        if (holding.size() > 1000)
            holding.resize(1000);
        EXPECT_EQ(std::vector<long long>(said.begin() + 1, said.end()), holding);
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
    std::vector<int> uncounted;
};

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
    EXPECT_EQ(e.uncounted[1], GetParam().uncounted);
}

INSTANTIATE_TEST_SUITE_P(hand_made, explain_lines, testing::Values(
    // The declaration hides the prototype's brackets; the second pass finds its '('.
    hand_case{"int f(int a);\n", {{"lines", 1}, {"int_declared", 1}, {"int_functions", 1}}, {5, 11}},
    // The call in a declaration is not counted, its comma is.
    hand_case{"int n = scanf(\"%d\", &x);\n",
              {{"lines", 1}, {"int_declared", 2}, {"int_functions", 1}, {"variables_used", 1},
               {"int_variables", 1}}, {13, 22}},
    hand_case{"fscanf(f, \"%d\", &x);\n",
              {{"lines", 1}, {"fscanf_calls", 1}, {"scanf_calls", 1}, {"built_in_functions", 2}}, {}},
    hand_case{"puts(\"{[(\");\n",
              {{"lines", 1}, {"puts_calls", 1}, {"curly_balance", 1}, {"curve_balance", 1},
               {"long_balance", 1}}, {}},
    // The reader cuts at the first "//", in quotes or not.
    hand_case{"printf(\"//\");\n",
              {{"lines", 1}, {"printf_calls", 1}, {"built_in_functions", 1}, {"curve_balance", 1}}, {}},
    hand_case{"float g(void) {\n",
              {{"lines", 1}, {"float_functions", 1}, {"float_declared", 1}},
              {7, 12, 14}}));

TEST(explain, a_long_line_is_its_pieces_and_the_501st_line_is_not_examined)
{
    explanation e = explained(std::string(1000, 'a') + "\n" + std::string(499, 'b') + std::string(499, '\n') +
                              "printf(x);\n");
    // 1000 bytes and a '\n': a piece of 999 and one of "a\n", both accepted, both line 1.
    ASSERT_GE(e.pieces.size(), 2u);
    EXPECT_EQ(e.pieces[0].text, std::string(999, 'a'));
    EXPECT_EQ(e.pieces[1].text, "a");
    EXPECT_EQ(e.pieces[1].line, 1);
    EXPECT_EQ(e.pieces[1].part, 1);
    EXPECT_EQ(e.pieces[1].echo, 2);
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
