// A tally written as "name=value" for its non-zero counters, in the order of
// the struct, and read back from the same form: test tables stay readable.
#ifndef CFACTS_TALLY_TEXT_H
#define CFACTS_TALLY_TEXT_H

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "cfacts.h"

struct named_counter {
    const char* name;
    int tally::*counter;
};

// The order here is the order of the text that tally_text writes. A counter left out would be
// dropped from that text without notice, and tally_from_text would reject its name.
const named_counter named_counters[] = {
    {"lines", &tally::lines},
    {"void_functions", &tally::void_functions},
    {"int_functions", &tally::int_functions},
    {"float_functions", &tally::float_functions},
    {"printf_calls", &tally::printf_calls},
    {"scanf_calls", &tally::scanf_calls},
    {"fscanf_calls", &tally::fscanf_calls},
    {"fgets_calls", &tally::fgets_calls},
    {"fputs_calls", &tally::fputs_calls},
    {"puts_calls", &tally::puts_calls},
    {"gets_calls", &tally::gets_calls},
    {"curly_balance", &tally::curly_balance},
    {"curve_balance", &tally::curve_balance},
    {"long_balance", &tally::long_balance},
    {"float_declared", &tally::float_declared},
    {"int_declared", &tally::int_declared},
    {"char_declared", &tally::char_declared},
};

// An all-zero tally gives an empty string. Negative values are kept, as in "curly_balance=-2".
inline std::string tally_text(const tally& t)
{
    std::string text;
    for (const named_counter& c : named_counters) {
        if (t.*c.counter == 0)
            continue;
        if (!text.empty())
            text += ' ';
        text += c.name + std::string("=") + std::to_string(t.*c.counter);
    }
    return text;
}

// Counters not named stay 0, and a name given twice keeps its last value. For "curly_balance=-2",
// equals is 13 and atoi reads "-2"; text that is not a number reads as 0.
inline tally tally_from_text(const std::string& text)
{
    tally t{};
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        std::size_t equals = word.find('=');
        bool known = false;
        for (const named_counter& c : named_counters) {
            // Without a '=', equals is npos and compare takes the whole word, so a bare "lines"
            // would match. The size test turns it down, and the word ends in the exception.
            if (word.compare(0, equals, c.name) == 0 && std::string(c.name).size() == equals) {
                t.*c.counter = std::atoi(word.c_str() + equals + 1);
                known = true;
            }
        }
        if (!known)
            throw std::invalid_argument("no counter " + word);
    }
    return t;
}

#endif
