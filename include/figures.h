// The report's figures, listed once: what each is called, what it is made
// of and its rule in words. The report, the explanation, the page and the
// terminal tools all take them from here.
#ifndef CFACTS_FIGURES_H
#define CFACTS_FIGURES_H

#include "cfacts.h"

// The figures in the report's order, then the two counters that the report
// shows only as parts of its totals.
enum figure_id : int {
    figure_none = -1,  // a heading of the report
    figure_lines,
    figure_built_in_functions,
    figure_variables_used,
    figure_void_functions,
    figure_int_functions,
    figure_float_functions,
    figure_printf_calls,
    figure_scanf_calls,
    figure_fscanf_calls,
    figure_fgets_calls,
    figure_fputs_calls,
    figure_puts_calls,
    figure_gets_calls,
    figure_curly_balance,
    figure_curve_balance,
    figure_long_balance,
    figure_float_variables,
    figure_int_variables,
    figure_char_declared,
    figure_float_declared,
    figure_int_declared,
};
constexpr int report_figures = figure_char_declared + 1;  // the figures the report shows
constexpr int figure_count = figure_int_declared + 1;

enum figure_kind {
    kind_lines,    // the accepted lines
    kind_count,    // matches of the scanner
    kind_balance,  // openers less closers of one kind of bracket
    kind_total,    // other figures added up, some taken off
};

// A figure in a total, added (+1) or taken off (-1).
struct figure_part {
    figure_id figure;
    int sign;
};

constexpr int most_parts = 5;
constexpr int most_rule_paragraphs = 3;

struct figure_facts {
    const char* key;    // a short name, for records, options and JSON
    const char* name;   // the report's words for it, as a column's heading; null when not shown
    const char* title;  // what a sentence calls it
    figure_kind kind;
    int tally::*counter;  // the counter it is; null for a total
    figure_part parts[most_parts];  // a total's, the added ones first
    int part_count;
    const char* brackets;  // a balance's opener and closer, else null
    bool declaration;      // its matches are declarations, which reach to a ';'
    // Counted by the scanner's first walk, from which declarations hide
    // what they reach over.
    bool first_pass;
    const char* rule[most_rule_paragraphs];  // a paragraph each; null after the last
};

const figure_facts& facts_of(figure_id figure);

// Said of any figure but the lines when accepted lines are past the
// scanner's window.
extern const char window_rule[];

// The figure as the report works it out: a balance signed, a total below 0
// where the report says "no int variables used".
int figure_value(const tally* t, figure_id figure);

// The figure whose counter is member of t, or figure_none.
figure_id figure_of_counter(const tally* t, const int* member);

#endif
