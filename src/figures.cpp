// The figures of the report, each with its names, what it is made of and
// its rule in words.
#include "figures.h"

#include <initializer_list>

namespace {

// Every sentence here must hold on every input: tests/rule_words_test.cpp
// holds each one to what the reader, the scanner and the report do.
constexpr char skipped[] =
    "Declarations are skipped. A declaration runs from an \"int \", \"float \" or \"char \" to the next \";\" "
    "on its line, or to the line's end; nothing in it after that keyword counts here. An \"int \" inside a "
    "longer word starts one too, as in \"uint x;\" or \"print (x)\".";
// Shared by the char, float and int declaration counters, where the commas inside a declaration
// add to the figure. The counters that pass over declarations take the text above instead, and the
// "integer" functions take neither, since that count looks inside declarations as well. A change
// to the wording shows in all three rules.
constexpr char reach[] =
    "A declaration runs from its keyword to the next \";\" on its line, or to the line's end. Every \",\" in "
    "it counts, in brackets or quotes too; nothing else in it counts here, not another \"int \", \"float \" or "
    "\"char \" either.";
// Closes the rules of the three bracket balances. Only the sum is kept, not the order: ")(" gives
// -1 + 1 = 0 and reads as closed, while "(()" gives 1 + 1 - 1 = 1, one closing bracket missing.
constexpr char balance_meaning[] =
    "Above zero the report says that many closing brackets are missing; below zero, that many opening ones, "
    "without the minus sign. At zero it says they are perfectly closed, even when a closing bracket comes "
    "before its opening one.";

// The pieces are joined by the compiler as adjacent string literals, so the argument must itself
// be a literal; a constexpr array such as the ones above would not compile here. It carries its
// own "(", and the text ends in a space because each use puts a further sentence straight after
// it: both become one paragraph, not two.
#define CALL_RULE(call) \
    "Each \"" call "\" counts one, unless it is inside a declaration. There must be no space before its \"(\". "

// Makes the facts of a figure that is read from one field of a tally. Being constexpr, it runs
// while the list is compiled, so a rule with more paragraphs than the facts have room for fails to
// build instead of writing past the array. The initializer_list itself ends with the call, but
// only its pointers are kept, and they point at text that lasts the whole run. The defaults suit
// most counters; a declaration counter passes true for declaration.
constexpr figure_facts counter(const char* key, const char* name, const char* title, figure_kind kind,
                               int tally::*member, std::initializer_list<const char*> rule,
                               const char* brackets = nullptr, bool declaration = false,
                               bool first_pass = true)
{
    // The values are matched to the members by position, so a member added or moved in
    // figure_facts has to be followed here. The empty braces leave every part and paragraph
    // zeroed: a slot of rule that is not filled below stays null, which print_facts takes as
    // nothing to write.
    figure_facts facts{key, name, title, kind, member, {}, 0, brackets, declaration, first_pass, {}};
    int paragraph = 0;
    for (const char* words : rule)
        facts.rule[paragraph++] = words;
    return facts;
}

// Makes the facts of a figure that has no field of its own but is worked out from others. Each
// part names a figure and the sign it is taken with. A total must not have itself among its parts,
// directly or through another total, because figure_value follows the parts by calling itself and
// would not come back.
constexpr figure_facts total(const char* key, const char* name, const char* title,
                             std::initializer_list<figure_part> parts, std::initializer_list<const char*> rule)
{
    // The null member is what marks a total for figure_value and figure_of_counter; the kind is
    // what print_facts goes by when it writes the parts. The two have to agree.
    figure_facts facts = counter(key, name, title, kind_total, nullptr, rule);
    // part_count starts at 0 and serves as the next free slot, so it ends as the number of parts
    // and their order stays as given, which is also the order print_facts writes them in.
    for (figure_part part : parts)
        facts.parts[facts.part_count++] = part;
    return facts;
}

// The call counters differ only in their names, field and first paragraph. The note on
// declarations is added here as the second one, so a rule passed in should not repeat it.
constexpr figure_facts call(const char* key, const char* name, const char* title, int tally::*member,
                            const char* rule)
{
    return counter(key, name, title, kind_count, member, {rule, skipped});
}

// Indexed by figure_id, so the entries must stand in the order of that enum: a swap would still
// compile and give each of the two figures the other's name, rule and value. The order also
// reaches the output, since put_figures writes values by it and check_file takes the first
// report_figures entries for a row. An entry too many does not compile, but one too few leaves a
// last entry with null names, and print_facts measures the key without a test. The null names near
// the end are allowed: they are written as empty fields.
constexpr figure_facts list[figure_count] = {
    counter("lines", "Total num of lines", "lines", kind_lines, &tally::lines,
            {"Each accepted line counts one. A line is dropped, and not counted, when it is empty, when it starts "
             "with \"//\", or when its second character is a space. That is its second byte: in UTF-8 \"\xc3\xa9\" "
             "is two bytes, so \"\xc3\xa9 = 1;\" is kept.",
             "The program reads at most 999 bytes at a time, a line end counting as one byte. A longer line is "
             "read in pieces, and each piece is a line of its own: accepted and counted, or dropped. Pieces are "
             "named after their line: 8.1, 8.2.",
             "Only the first 500 accepted lines are looked at for the other figures: an accepted line after them "
             "counts as a line, and nowhere else."},
            nullptr, false, false),
    total("built_in_functions", "Total built in functions used", "built-in function calls",
          {{figure_printf_calls, 1}, {figure_scanf_calls, 1}, {figure_fscanf_calls, 1},
           {figure_fgets_calls, 1}, {figure_fputs_calls, 1}},
          {"The sum of five counts: \"printf(\", \"scanf(\", \"fscanf(\", \"fgets(\" and \"fputs(\". The report "
           "shows \"puts(\" and \"gets(\" on lines of their own, when it finds any, but leaves them out of this "
           "sum."}),
    total("variables_used", "Total num of variables used", "variables",
          {{figure_float_declared, 1}, {figure_int_declared, 1}, {figure_char_declared, 1},
           {figure_int_functions, -1}, {figure_float_functions, -1}},
          {"The char, float and int declarations, less the \"integer\" and \"float\" functions. It can be 0 or "
           "below. A declaration counts its keyword and each \",\" in it: int add(int a, int b) is two int "
           "declarations and one \"integer\" function, so one variable.",
           "Each \"float\" function is a float declaration too, so taking it off undoes that. An \"integer\" "
           "function is counted apart: its \"int \" is an int declaration too, unless it stands inside another "
           "declaration. In char *msg = \"Print (y/n)? \"; the \"int (\" counts as an \"integer\" function, but "
           "not as an int declaration."}),
    counter("void_functions", "Total number of \"void\" fuctions", "\"void\" functions", kind_count,
            &tally::void_functions,
            {"Each \"void \" (with its space) counts one when its line holds a \"(\" anywhere, before or after "
             "it, inside a declaration too; the first \"(\" of the line is shown with it. A \"void \" inside a "
             "declaration does not count.",
             skipped}),
    counter("int_functions", "Total number of \"integer\" fuctions", "\"integer\" functions", kind_count,
            &tally::int_functions,
            {"The program looks for an \"int \" (with its space), then for the next \"(\" after it on its line, "
             "past any \";\". If there is one, it counts one, and the \"(\" is shown with it; the next \"int \" is "
             "looked for after that \"(\". So in \"int a, int b(\" only the first \"int \" counts.",
             "This count skips no declarations: in char *msg = \"Print (y/n)? \"; the \"int (\" inside the quotes "
             "counts. An \"int \" inside a longer word counts too, as in \"print (x)\"."},
            nullptr, false, false),
    counter("float_functions", "Total number of \"float\" fuctions", "\"float\" functions", kind_count,
            &tally::float_functions,
            {"Each \"float \" (with its space) counts one when its line holds a \"(\" anywhere, before or after "
             "it, inside a declaration too; the first \"(\" of the line is shown with it. A \"float \" inside "
             "another declaration does not count. Each one is a float declaration too, which the float "
             "variables take off again.",
             skipped}),
    call("printf_calls", "Total number of \"printf\" function", "\"printf\" calls", &tally::printf_calls,
         CALL_RULE("printf(") "It also counts at the end of a longer name: \"fprintf(\" and \"sprintf(\" count "
         "too."),
    call("scanf_calls", "Total number of \"scanf\" function", "\"scanf\" calls", &tally::scanf_calls,
         CALL_RULE("scanf(") "It also counts at the end of a longer name: the \"scanf(\" inside each \"fscanf(\" "
         "counts here too."),
    call("fscanf_calls", "Total number of \"fscanf\" function", "\"fscanf\" calls", &tally::fscanf_calls,
         CALL_RULE("fscanf(") "It also counts at the end of a longer name. The \"scanf(\" inside it counts under "
         "\"scanf\" too."),
    call("fgets_calls", "Total number of \"fgets\" function", "\"fgets\" calls", &tally::fgets_calls,
         CALL_RULE("fgets(") "It also counts at the end of a longer name. The \"gets(\" inside it counts under "
         "\"gets\" too."),
    call("fputs_calls", "Total number of \"fputs\" function", "\"fputs\" calls", &tally::fputs_calls,
         CALL_RULE("fputs(") "It also counts at the end of a longer name. The \"puts(\" inside it counts under "
         "\"puts\" too."),
    call("puts_calls", "Total number of \"puts\" function", "\"puts\" calls", &tally::puts_calls,
         CALL_RULE("puts(") "It also counts at the end of a longer name: the \"puts(\" inside each \"fputs(\" "
         "counts here too."),
    call("gets_calls", "Total number of \"gets\" function", "\"gets\" calls", &tally::gets_calls,
         CALL_RULE("gets(") "It also counts at the end of a longer name: the \"gets(\" inside each \"fgets(\" "
         "counts here too."),
    counter("curly_balance", "curly brackets", "curly brackets", kind_balance, &tally::curly_balance,
            {"Each \"{\" adds one and each \"}\" takes one away, unless it is inside a declaration.", skipped,
             balance_meaning},
            "{}"),
    counter("curve_balance", "curve brackets", "curve brackets", kind_balance, &tally::curve_balance,
            {"Each \"(\" adds one and each \")\" takes one away, unless it is inside a declaration.", skipped,
             balance_meaning},
            "()"),
    counter("long_balance", "long brackets", "long brackets", kind_balance, &tally::long_balance,
            {"Each \"[\" adds one and each \"]\" takes one away, unless it is inside a declaration.", skipped,
             balance_meaning},
            "[]"),
    total("float_variables", "the num of floats variables used are", "float variables",
          {{figure_float_declared, 1}, {figure_float_functions, -1}},
          {"The float declarations less the \"float\" functions. A declaration counts its keyword and each \",\" "
           "in it: float mean(float a, float b) is two float declarations and one \"float\" function, so one "
           "float variable. The report prints it when any float declaration was counted, so it can print 0; with "
           "none it says \"no float variables used\"."}),
    total("int_variables", "the num of int variables used are", "int variables",
          {{figure_int_declared, 1}, {figure_int_functions, -1}},
          {"The int declarations less the \"integer\" functions. A declaration counts its keyword and each \",\" in "
           "it: int add(int a, int b) is two int declarations and one \"integer\" function, so one int variable. "
           "The report prints it only when it is above zero; at zero or below it says \"no int variables used\"."}),
    counter("char_declared", "the num of char variables used are", "char declarations", kind_count,
            &tally::char_declared,
            {"Each \"char \" (with its space) counts one, unless it is inside another declaration, and so does "
             "each \",\" in its declaration.",
             reach, "When there is none, the report says \"no char variables used\"."},
            nullptr, true),
    counter("float_declared", nullptr, "float declarations", kind_count, &tally::float_declared,
            {"Each \"float \" (with its space) counts one, unless it is inside another declaration, and so does "
             "each \",\" in its declaration.",
             reach},
            nullptr, true),
    counter("int_declared", nullptr, "int declarations", kind_count, &tally::int_declared,
            {"Each \"int \" (with its space) counts one, unless it is inside another declaration, and so does "
             "each \",\" in its declaration. An \"int \" inside a longer word counts too, as in \"uint x;\" or "
             "\"print (x)\".",
             reach},
            nullptr, true),
};

}  // namespace

// The reference is to the constant list, so it stays good for the whole run and needs no copy. The
// index is not checked: a caller that may hold figure_none has to turn it away first, as
// record_report_line does.
const figure_facts& facts_of(figure_id figure) { return list[figure]; }

// Written once by print_facts instead of in every rule. The rule for lines words the limit for
// itself, as lines past it still count there, so a change to the 500 touches both sentences. A
// const array is private to its file unless declared extern beforehand, which explain.cpp needs to
// reach it.
const char window_rule[] =
    "Only the first 500 accepted lines are looked at for this figure; later ones count only as lines.";

// Works on a whole tally or on one line's share alike, as it only adds and subtracts fields. A
// single "fscanf(" puts 1 in both scanf_calls and fscanf_calls, so built_in_functions comes to 2;
// a single "fputs(" comes to 1, because puts_calls is not among the parts.
int figure_value(const tally* t, figure_id figure)
{
    const figure_facts& facts = list[figure];
    // A null member pointer is distinct from a pointer to the first field of tally, so this test
    // does not mistake a counter at offset zero for a total.
    if (facts.counter)
        return t->*facts.counter;
    int value = 0;
    // The parts in the list are all counters, so the calls go one level deep. The result may be
    // negative: with no int declared and one "integer" function found inside quotes, int_variables
    // is 0 - 1 = -1.
    for (int i = 0; i < facts.part_count; ++i)
        value += facts.parts[i].sign * figure_value(t, facts.parts[i].figure);
    return value;
}

// The way back from a field to its figure, by address and not by value. member must point into
// this very tally: the same field of a copy matches nothing. No two entries share a field, so at
// most one can match.
figure_id figure_of_counter(const tally* t, const int* member)
{
    // Totals are passed over by the first test, which has to come before the second: applying a
    // null member pointer to t is undefined.
    for (int k = 0; k < figure_count; ++k)
        if (list[k].counter && &(t->*list[k].counter) == member)
            return static_cast<figure_id>(k);
    return figure_none;
}
