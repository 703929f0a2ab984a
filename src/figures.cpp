// The figures of the report, each with its names, what it is made of and
// its rule in words.
#include "figures.h"

#include <initializer_list>

namespace {

#define DECLARATION_REACH                                                                     \
    "declaration reaches from its \"int \", \"float \" or \"char \" to the next \";\" on its line, " \
    "or to the end of the line when no \";\" follows."
constexpr char reach[] = "A " DECLARATION_REACH;
constexpr char passed_over[] = "Nothing in a declaration counts here: a " DECLARATION_REACH;
constexpr char balance_meaning[] =
    "Above zero, that many closing brackets are missing; below zero, that many opening brackets are "
    "missing, which the report says without the minus sign; at zero, they are perfectly closed.";

constexpr figure_facts counter(const char* key, const char* name, const char* title, figure_kind kind,
                               int tally::*member, std::initializer_list<const char*> rule,
                               const char* brackets = nullptr, bool declaration = false,
                               bool first_pass = true)
{
    figure_facts facts{key, name, title, kind, member, {}, 0, brackets, declaration, first_pass, {}};
    int paragraph = 0;
    for (const char* words : rule)
        facts.rule[paragraph++] = words;
    return facts;
}

constexpr figure_facts total(const char* key, const char* name, const char* title,
                             std::initializer_list<figure_part> parts, const char* rule)
{
    figure_facts facts{key, name, title, kind_total, nullptr, {}, 0, nullptr, false, true, {rule}};
    for (figure_part part : parts)
        facts.parts[facts.part_count++] = part;
    return facts;
}

constexpr figure_facts call(const char* key, const char* name, const char* title, int tally::*member,
                            const char* rule)
{
    return counter(key, name, title, kind_count, member, {rule, passed_over});
}

constexpr figure_facts list[figure_count] = {
    counter("lines", "Total num of lines", "lines", kind_lines, &tally::lines, {}, nullptr, false, false),
    total("built_in_functions", "Total built in functions used", "built-in function calls",
          {{figure_printf_calls, 1}, {figure_scanf_calls, 1}, {figure_fscanf_calls, 1},
           {figure_fgets_calls, 1}, {figure_fputs_calls, 1}},
          "The sum of five counts: \"printf(\", \"scanf(\", \"fscanf(\", \"fgets(\" and \"fputs(\". "
          "\"puts(\" and \"gets(\" have lines of their own in the report, but are not in this sum."),
    total("variables_used", "Total num of variables used", "variables",
          {{figure_float_declared, 1}, {figure_int_declared, 1}, {figure_char_declared, 1},
           {figure_int_functions, -1}, {figure_float_functions, -1}},
          "The char, float and int declarations, less the \"integer\" and \"float\" functions, whose "
          "\"int \" and \"float \" were counted as declarations too. It can be 0 or below."),
    counter("void_functions", "Total number of \"void\" fuctions", "\"void\" functions", kind_count,
            &tally::void_functions,
            {"Each \"void \" (with its space) counts one when its line holds a \"(\" anywhere, before "
             "or after it; the first \"(\" of the line is shown with it.",
             passed_over}),
    counter("int_functions", "Total number of \"integer\" fuctions", "\"integer\" functions", kind_count,
            &tally::int_functions,
            {"Each \"int \" (with its space) counts one when a \"(\" follows it on its line, and the "
             "search for the next \"int \" goes on after that \"(\": an \"int \" before it is not "
             "counted again.",
             "This count is made in a walk of the lines of its own, which passes over nothing, "
             "declarations included; an \"int \" inside a longer word, as in \"print (\", counts too."},
            nullptr, false, false),
    counter("float_functions", "Total number of \"float\" fuctions", "\"float\" functions", kind_count,
            &tally::float_functions,
            {"Each \"float \" (with its space) counts one when its line holds a \"(\" anywhere, before "
             "or after it; the first \"(\" of the line is shown with it. It is counted as a float "
             "declaration too, which the float variables take off again.",
             passed_over}),
    call("printf_calls", "Total number of \"printf\" function", "\"printf\" calls", &tally::printf_calls,
         "Each \"printf(\" counts one, with no space before its \"(\", also at the end of a longer "
         "name: \"fprintf(\" and \"sprintf(\" count too."),
    call("scanf_calls", "Total number of \"scanf\" function", "\"scanf\" calls", &tally::scanf_calls,
         "Each \"scanf(\" counts one, with no space before its \"(\", also at the end of a longer "
         "name: the \"scanf(\" inside each \"fscanf(\" counts here too."),
    call("fscanf_calls", "Total number of \"fscanf\" function", "\"fscanf\" calls", &tally::fscanf_calls,
         "Each \"fscanf(\" counts one, with no space before its \"(\", also at the end of a longer "
         "name. The \"scanf(\" inside it counts under \"scanf\" too."),
    call("fgets_calls", "Total number of \"fgets\" function", "\"fgets\" calls", &tally::fgets_calls,
         "Each \"fgets(\" counts one, with no space before its \"(\", also at the end of a longer "
         "name. The \"gets(\" inside it counts under \"gets\" too."),
    call("fputs_calls", "Total number of \"fputs\" function", "\"fputs\" calls", &tally::fputs_calls,
         "Each \"fputs(\" counts one, with no space before its \"(\", also at the end of a longer "
         "name. The \"puts(\" inside it counts under \"puts\" too."),
    call("puts_calls", "Total number of \"puts\" function", "\"puts\" calls", &tally::puts_calls,
         "Each \"puts(\" counts one, with no space before its \"(\", also at the end of a longer "
         "name: the \"puts(\" inside each \"fputs(\" counts here too."),
    call("gets_calls", "Total number of \"gets\" function", "\"gets\" calls", &tally::gets_calls,
         "Each \"gets(\" counts one, with no space before its \"(\", also at the end of a longer "
         "name: the \"gets(\" inside each \"fgets(\" counts here too."),
    counter("curly_balance", "curly brackets", "curly brackets", kind_balance, &tally::curly_balance,
            {"Each \"{\" adds one and each \"}\" takes one away.", passed_over, balance_meaning}, "{}"),
    counter("curve_balance", "curve brackets", "curve brackets", kind_balance, &tally::curve_balance,
            {"Each \"(\" adds one and each \")\" takes one away.", passed_over, balance_meaning}, "()"),
    counter("long_balance", "long brackets", "long brackets", kind_balance, &tally::long_balance,
            {"Each \"[\" adds one and each \"]\" takes one away.", passed_over, balance_meaning}, "[]"),
    total("float_variables", "the num of floats variables used are", "float variables",
          {{figure_float_declared, 1}, {figure_float_functions, -1}},
          "The float declarations less the \"float\" functions. The report prints it when any float "
          "declaration was counted, so it can print 0; with none it says \"no float variables used\"."),
    total("int_variables", "the num of int variables used are", "int variables",
          {{figure_int_declared, 1}, {figure_int_functions, -1}},
          "The int declarations less the \"integer\" functions. The report prints it only when it is "
          "above zero; at zero or below it says \"no int variables used\"."),
    counter("char_declared", "the num of char variables used are", "char declarations", kind_count,
            &tally::char_declared,
            {"Each \"char \" (with its space) counts one, and so does each \",\" in its declaration.",
             reach, "When there is none, the report says \"no char variables used\"."},
            nullptr, true),
    counter("float_declared", nullptr, "float declarations", kind_count, &tally::float_declared,
            {"Each \"float \" (with its space) counts one, and so does each \",\" in its declaration.",
             reach},
            nullptr, true),
    counter("int_declared", nullptr, "int declarations", kind_count, &tally::int_declared,
            {"Each \"int \" (with its space) counts one, and so does each \",\" in its declaration; an "
             "\"int \" inside a longer word, as in \"uint x;\", counts too.",
             reach},
            nullptr, true),
};

}  // namespace

const figure_facts& facts_of(figure_id figure) { return list[figure]; }

const char* const reading_rule[most_rule_paragraphs + 1] = {
    "Each accepted line counts one. A line is dropped, and not counted, when it is empty, when its second "
    "character is a space, or when it starts with \"//\".",
    "A line of more than 999 bytes is read in pieces of 999 bytes, the last shorter, each accepted or dropped "
    "and counted as a line of its own; they are named after the line from the first: 8.1, 8.2.",
    "Only the first 500 accepted lines are examined for the other figures; those after them count here alone.",
    nullptr,
};

int figure_value(const tally* t, figure_id figure)
{
    const figure_facts& facts = list[figure];
    if (facts.counter)
        return t->*facts.counter;
    int value = 0;
    for (int i = 0; i < facts.part_count; ++i)
        value += facts.parts[i].sign * figure_value(t, facts.parts[i].figure);
    return value;
}

figure_id figure_of_counter(const tally* t, const int* member)
{
    for (int k = 0; k < figure_count; ++k)
        if (list[k].counter && &(t->*list[k].counter) == member)
            return static_cast<figure_id>(k);
    return figure_none;
}
